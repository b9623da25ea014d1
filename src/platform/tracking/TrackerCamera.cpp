/*
 * Connects a scene camera to the tracking service. OnEnable subscribes to the service's events and
 * re-emits them to the handlers, OnUpdate turns pointer, wheel and pinch input into a new pose for
 * the virtual cube, and OnLateUpdate brings the service's latest picture and field of view to the
 * view. The cube's pose lives in the VirtualCamera, so each change here reads it, alters a copy
 * and sets it back.
 */
#include "platform/tracking/TrackerCamera.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/render/CameraBackground.h"

namespace platform {

void TrackerCamera::StartCapture() {
  TrackingService& s = GetEngine().GetService<TrackingService>();
  s.Initialise();
  s.StartCapture();
  // Has no effect while the service has no camera yet, which is why the listener in OnEnable asks
  // again on Started.
  s.SetAutofocus(autofocus);
}

void TrackerCamera::StopCapture() { GetEngine().GetService<TrackingService>().StopCapture(); }

int TrackerCamera::AddHandler(std::function<void(TrackingService::Event)> handler) {
  handlers_[nextHandler_] = std::move(handler);
  return nextHandler_++;
}

void TrackerCamera::RemoveHandler(int id) { handlers_.erase(id); }

void TrackerCamera::OnEnable() {
  TrackingService& s = GetEngine().GetService<TrackingService>();
  // Subscribed once and kept while disabled; this comes before StartCapture so that Started is not
  // missed.
  if (listener_ == 0)
    listener_ = s.AddListener([this](TrackingService::Event e) {
      if (e == TrackingService::Event::Started) GetEngine().GetService<TrackingService>().SetAutofocus(autofocus);
      const auto handlers = handlers_;
      for (const auto& [id, h] : handlers) GetEngine().Dispatch(this, [&, h = h] { h(e); });
    });
  if (startOnEnable) StartCapture();
}

void TrackerCamera::OnDestroy() {
  // The view that showed the camera is gone: so is the capture.
  if (auto* s = GetEngine().FindService<TrackingService>()) {
    // Unsubscribing first keeps the Stopped event from reaching the handlers of a component being
    // destroyed.
    s->RemoveListener(listener_);
    s->StopCapture();
  }
}

void TrackerCamera::OnApplicationPause(bool paused) { GetEngine().GetService<TrackingService>().SetPaused(paused); }

void TrackerCamera::OnUpdate() { TurnVirtualCube(); }

void TrackerCamera::TurnVirtualCube() {
  VirtualCamera* cube = GetEngine().GetService<TrackingService>().Virtual();
  if (!cube || !cube->Pose()) return;
  Input& input = GetEngine().GetService<Input>();
  CubePose pose = *cube->Pose();
  if (input.WheelDelta() != 0) {  // each step away from the user brings it a tenth nearer
    // From 600 mm, two steps forward give 600 × 0.9 × 0.9 = 486 mm.
    pose.translation.z = std::clamp(pose.translation.z * std::pow(kWheelStep, static_cast<double>(input.WheelDelta())),
                                    kNearestMm, kFarthestMm);
    cube->SetPose(pose);
  }
  if (input.TouchCount() >= 2) {
    const float span = glm::length(input.GetTouch(0).position - input.GetTouch(1).position);
    if (pinchSpan_ > 0 && span > 0) {
      // The distance scales with the old span over the new: fingers spreading from 200 to 250
      // pixels bring 500 mm to 400 mm. The first frame of a pinch only records the span.
      pose.translation.z = std::clamp(pose.translation.z * pinchSpan_ / span, kNearestMm, kFarthestMm);
      cube->SetPose(pose);
    }
    pinchSpan_ = span;
    dragging_ = false;
    return;
  }
  pinchSpan_ = 0;
  if (input.PointerDownThisFrame()) {
    pressAt_ = input.PointerPosition();
    dragging_ = false;
  }
  if (!input.PointerHeld() || input.PressClaimed()) {
    dragging_ = false;
    return;
  }
  if (!dragging_ && glm::length(input.PointerPosition() - pressAt_) < kDragStartPixels) return;
  // The first step covers the whole way since the press, so the pixels spent on passing the
  // threshold still count; later steps use the frame's own movement.
  const Vec2 d = dragging_ ? input.PointerDelta() : input.PointerPosition() - pressAt_;
  dragging_ = true;
  // Left-right turns about the vertical axis, up-down about the horizontal one, through
  // the cube's centre.
  const glm::dmat3 yaw(glm::rotate(glm::dmat4(1.0), glm::radians(-static_cast<double>(d.x) * kDegreesPerPixel), glm::dvec3(0, 1, 0)));
  const glm::dmat3 pitch(glm::rotate(glm::dmat4(1.0), glm::radians(static_cast<double>(d.y) * kDegreesPerPixel), glm::dvec3(1, 0, 0)));
  // Multiplying from the left turns the cube about the camera's axes, however it already lies.
  pose.rotation = pitch * yaw * pose.rotation;
  cube->SetPose(pose);
}

void TrackerCamera::OnLateUpdate() {
  TrackingService& s = GetEngine().GetService<TrackingService>();
  const auto& picture = s.Background();
  if (!picture) return;
  auto* background = GetObject()->GetComponent<CameraBackground>();
  if (!background) background = GetObject()->AddComponent<CameraBackground>();
  background->texture = picture;
  if (auto* camera = GetObject()->GetComponent<Camera>()) {
    // The view shows the middle of the picture; its vertical angle is what is kept of it.
    const float pictureAspect = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
    const Vec4 crop = CameraBackground::Crop(pictureAspect, camera->Aspect());
    const double halfX = std::tan(glm::radians(static_cast<double>(s.FieldOfViewX()) / 2));
    // For a 4:3 picture 60 degrees wide halfX is 0.577; shown at full height, halfY is 0.433 and
    // the vertical field 46.8 degrees.
    const double halfY = halfX / pictureAspect * (crop.w - crop.y);
    camera->fieldOfView = static_cast<float>(glm::degrees(2 * std::atan(halfY)));
  }
}

}  // namespace platform
