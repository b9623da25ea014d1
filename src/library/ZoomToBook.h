#pragma once
// A tap on a book of the library shelf zooms the camera to it (ZoomingFunctions
// ZoomToBook), switches its read button on, has the companion say that the girl likes to
// read, and selects the book's story template.
//
// A press and release of the book's collider count as a tap when their world points are
// at most the manager's touchSensitivity apart and the shelf was not dragged in between;
// while a chapter list is open (the manager's chaptersOpened) releases are ignored.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

class BookGalleryData;
class DialogueController;
class MoveBooks;
class ZoomingFunctions;

class ZoomToBook : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ZoomToBook, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ZoomToBook>& t);

  // ---- set in the scene ----
  // The collider of the book's read button; when empty, its child "button"'s at start.
  platform::Ref<platform::Collider> readBtn;

  // Not copied: found at start.
  platform::Vec2 zoommingPosition{0, 0};  // the book's x and y when it started
  platform::Ref<ZoomingFunctions> zoomingFunctions;
  platform::Ref<platform::Collider> col;
  platform::Ref<MoveBooks> moveBookScr;
  platform::Ref<BookGalleryData> bookGalleryData;
  platform::Ref<DialogueController> dialogueCtrl;

  // Not copied: the world points of the last press and release.
  platform::Vec3 downTouchPos{0, 0, 0}, upTouchPos{0, 0, 0};

  void OnStart() override;
  void OnTouchDown() override;
  void OnTouchUp() override;

 private:
  platform::Vec3 PointerWorld() const;
};
