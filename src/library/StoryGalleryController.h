#pragma once
// The sideways drag of the library shelf: the child drags the main camera along x
// between two limits, the books' x range widened by `horizontalMargin` on each side.
//
// A press that stays within the manager's touchSensitivity (world units) of where it
// began is a tap: the zoom stays unlocked and a book's release may zoom. Once it has
// gone farther it is a drag until it is released: every frame the camera moves so that
// the world point under the finger stays under it (a step that would take the camera to
// a limit or beyond is not made at all), the zoom stays locked (ZoomingFunctions
// lockZoom: no camera moves, book colliders off), and a book's release during it is
// ignored (IsDragging). The release unlocks the zoom.
//
// ZoomingFunctions switches this component off during every camera move and on again
// only when the library view is reached. A shelf without books keeps the camera still.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class ZoomingFunctions;

class StoryGalleryController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoryGalleryController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoryGalleryController>& t);

  // A press on the shelf is in progress (class-wide; a tap that zooms clears it).
  static inline bool mouseDown = false;

  // ---- set in the scene ----
  platform::Ref<ZoomingFunctions> zoomingFunctions;  // the main camera's; looked up when empty
  float horizontalMargin = 2;

  // Not copied: the run.
  float leftLimit = 0, rightLimit = 0;  // the camera's allowed x range (open)
  platform::Vec3 initTouchPos{0, 0, 0}, touchPos{0, 0, 0};  // world points of the press and of the pointer now
  float diff = 0;

  // The press under way has gone farther than touchSensitivity: a drag until released.
  bool IsDragging() const { return mouseDown && dragging_; }

  // The limits from the books' x values.
  void OnStart() override;
  void OnUpdate() override;

  static void ResetClassWideState() { mouseDown = false; }

 private:
  // The world point under the pointer, on the camera's plane.
  platform::Vec3 PointerWorld() const;
  bool dragging_ = false;  // not copied: the run
};
