/*
 * Moves the camera sideways with a drag over the shelf, inside limits measured once from the
 * books' positions at start. OnUpdate deals with press, hold and release in that order, so a press
 * and release within one frame still ends as released. The zoom lock follows the state of the
 * press.
 */
#include "library/StoryGalleryController.h"

#include <algorithm>
#include <cmath>

#include "core/TavikStoriesGlobalVariables.h"
#include "library/ZoomingFunctions.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

using platform::Vec3;

void StoryGalleryController::Describe(platform::TypeBuilder<StoryGalleryController>& t) {
  using T = StoryGalleryController;
  t.Field("zoomingFunctions", &T::zoomingFunctions).Field("horizontalMargin", &T::horizontalMargin);
}

void StoryGalleryController::OnStart() {
  if (!zoomingFunctions) {
    if (platform::Camera* main = platform::Camera::Main()) zoomingFunctions = main->GetComponent<ZoomingFunctions>();
  }
  const float camX = zoomingFunctions ? zoomingFunctions->GetTransform()->Position().x : 0;
  leftLimit = rightLimit = camX;  // no books: no step lies strictly between
  bool any = false;
  if (zoomingFunctions) {
    for (const auto& b : zoomingFunctions->getBooks()) {
      if (!b) continue;
      const float x = b->GetTransform()->Position().x;
      // The first book replaces the camera's x instead of being compared with it. Books at x 0 and
      // 12 with a margin of 2 give limits -2 and 14.
      leftLimit = any ? std::min(leftLimit, x) : x;
      rightLimit = any ? std::max(rightLimit, x) : x;
      any = true;
    }
  }
  if (any) {
    // The absolute value makes a negative margin widen the range too.
    leftLimit -= std::abs(horizontalMargin);
    rightLimit += std::abs(horizontalMargin);
  }
}

Vec3 StoryGalleryController::PointerWorld() const {
  const platform::Camera* cam = zoomingFunctions ? zoomingFunctions->cam.Get() : nullptr;
  if (!cam) cam = platform::Camera::Main();
  if (!cam) return {0, 0, 0};
  const platform::Vec2 p = GetEngine().GetService<platform::Input>().PointerPosition();
  return cam->ScreenToWorldPoint({p.x, p.y, 0});
}

void StoryGalleryController::OnUpdate() {
  ZoomingFunctions* zoom = zoomingFunctions.Get();
  if (!zoom) return;
  const platform::Input& input = GetEngine().GetService<platform::Input>();
  if (input.PointerDownThisFrame()) {
    initTouchPos = PointerWorld();
    mouseDown = true;
    dragging_ = false;
  }
  if (mouseDown) {
    touchPos = PointerWorld();
    const float sensitivity = TavikStoriesGlobalVariables::Instance()->touchSensitivity;
    // Once set, dragging_ keeps the drag going even when the pointer comes back close to where it
    // began.
    if (dragging_ || glm::distance(touchPos, initTouchPos) > sensitivity) {
      dragging_ = true;
      // initTouchPos stays fixed because the camera's move brings that point back under the
      // pointer. Pressed at x 3 with the pointer now at 5, diff is 2; a camera at 10 goes to 8,
      // and the pointer is over 3 again.
      diff = touchPos.x - initTouchPos.x;
      platform::Transform* camT = zoom->GetTransform();
      Vec3 p = camT->Position();
      if (p.x - diff > leftLimit && p.x - diff < rightLimit) {
        p.x -= diff;
        camT->SetPosition(p);
      }
      zoom->lockZoom();
    } else {
      zoom->unlockZoom();
    }
  }
  if (input.PointerUpThisFrame()) {
    mouseDown = false;
    dragging_ = false;
    zoom->unlockZoom();
  }
}
