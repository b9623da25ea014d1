#pragma once
// The library camera: the moves between the three views of the home shelf, on the main
// camera's object.
//
//   library   the whole shelf, which the child drags sideways (the shelf drag on, the
//             library icon active, the top bar and the title's text shown)
//   book      one book close up with its read button (the other books slid away and
//             their colliders off, the title as its icon)
//   chapters  the book's chapter list (the book sprite hidden, the background in the
//             book's colour, the top bar hidden but for the library button)
//
// Each move is made of timed sequences, one of each kind running at a time (a new one
// replaces the running one): the position eases towards its target and stops after a
// quarter of `timeToZoom` wherever the camera then is; the orthographic size eases and
// lands on its target once `timeToZoom` has passed; the background colour eases (factor
// 2 × frame time) and lands on its target once a step no longer brings it closer or
// leaves less than 1e-5 (the channels' differences summed). While
// `zoomLock` is set (the shelf is dragged) position and size moves are dropped.
//
// Found when the object is created: every object tagged "gallery_book" with its 2D box
// collider and MoveBooks, in the order the scene returns them; a book without one of
// them is left out, with one warning naming it. Main thread only.

#include <memory>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sequence.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

class DialogueController;
class MoveBooks;
class ReadBookButton;
class StoryGalleryController;
class TitleAdapter;

class ZoomingFunctions : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ZoomingFunctions, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ZoomingFunctions>& t);

  static constexpr const char* kBookTag = "gallery_book";
  static constexpr const char* kAlpha = "_Alpha";  // the book sprite's fade

  // ---- set in the scene ----
  platform::Vec2 libraryPosition{0, 0};  // its y is the library view's; its x follows the camera
  float bookViewYFix = 0;                // added to a book's y for the book view
  platform::Vec2 chapterPositionFix{0, 0};  // added to the read button's position for the chapter view
  float libraryViewOrthographicSize = 5;
  float bookViewOrthographicSize = 3;
  float chaptersViewOrthographicSize = 2.2f;
  float timeToZoom = 2.4f;  // time base of the position and size moves, in seconds
  std::shared_ptr<platform::Sprite> libraryActiveIcon, libraryInactiveIcon;
  platform::Ref<StoryGalleryController> storyGalleryController;  // the shelf drag

  // Not copied: found when the object is created, kept in step.
  std::vector<platform::Ref<platform::Object>> books;
  std::vector<platform::Ref<platform::BoxCollider2D>> booksColliders;
  std::vector<platform::Ref<MoveBooks>> booksMoveScr;

  // Not copied: taken at start from the settings holder and the manager.
  platform::Ref<platform::Image> libraryBtn;
  platform::Ref<platform::Animator> ui_top;
  platform::Ref<TitleAdapter> homeTitleAdapter;
  platform::Ref<DialogueController> dialogueCtrl;
  platform::Ref<platform::Camera> cam;
  platform::Ref<platform::Transform> t;

  // Not copied: the run.
  float orthographicSize = 0;  // target of the running or next size move
  platform::SequenceHandle cameraPostionRoutine, orthographicSizeInterpolation, cameraColor;
  bool galleryCanMove = true;
  bool firstTouchLibrary = false;
  bool zoomLock = false;
  platform::Ref<platform::SpriteRenderer> hiddenBook;
  platform::Ref<ReadBookButton> lastReadBookOptions;

  // ---- the views ----
  // Back to the library view; does nothing unless a book was zoomed since the last time.
  void ZoomToLibrary();
  // The book view of the book at bookPosition; the other books slide away from
  // mvBookScr's starting position and their colliders go off.
  void ZoomToBook(platform::Vec2 bookPosition, MoveBooks* mvBookScr);
  // The chapter view: bookPosition is the read button's position, color the background.
  void ZoomToChapter(platform::Vec2 bookPosition, platform::SpriteRenderer* book_sprite, platform::Color color,
                     ReadBookButton* readBookOptions);

  // ---- the steps ----
  // The shelf drag holds the camera: moves are refused, the running position move
  // stops, the books' colliders go off. unlockZoom undoes it.
  void lockZoom();
  void unlockZoom();
  const std::vector<platform::Ref<platform::Object>>& getBooks() const { return books; }
  // Every book's collider on, every book's read button ("button") collider off.
  void resetBooksBoxColliders();
  void disableBooksBoxColliders();
  // The top bar's "show" true (logs the warning "ShowUITop ()") and the title fades in.
  void ShowUITop();
  // The top bar's "show" false and the title fades out.
  void ShowLibrayOnlyUITop();
  void setCameraColor(platform::Color c);
  // Dropped while zoomLock is set; else a new position move and a size move towards
  // orthographicSize.
  void updateCameraPosition(platform::Vec2 position);
  void updateCameraZoom();

  // Collects the books.
  void OnCreate() override;
  // Logs "Start Zooming Function", takes its references, clears the manager's
  // chaptersOpened and the shelf's mouseDown (a new library starts with no list open and
  // no press), shows the library icon active and the title's text, and greets the child
  // with one of the companion's two greetings (drawn from the engine's random source).
  void OnStart() override;

 private:
  static platform::Sequence MovePosition(platform::Ref<ZoomingFunctions> self, platform::Vec3 target);
  static platform::Sequence MoveSize(platform::Ref<ZoomingFunctions> self);
  static platform::Sequence MoveColor(platform::Ref<ZoomingFunctions> self, platform::Color c);
  static platform::Sequence FadeBook(platform::Ref<ZoomingFunctions> self, platform::Ref<platform::SpriteRenderer> s,
                                     bool show);
  void SetLibraryIcon(bool active);
  void SetGalleryDrag(bool on);
  platform::SequenceHandle bookFade_;  // not copied: the book sprite's hide or show under way
};
