#pragma once
// The tracker camera: on the object of the camera that shows the augmented view. It starts
// and stops the tracking service's capture (stopped too when the component is destroyed),
// asks for autofocus, passes on the service's notifications (started, paused, resumed...),
// pauses capture while the application is paused, and each frame puts the camera's
// picture behind the view (a CameraBackground on the same object, added when missing) with
// the camera's vertical field of view set to the part of the picture the view shows.
//
// With the virtual cube as the camera, a drag that the user interface did not claim
// turns the cube (past a few pixels, so a tap stays a tap), and the mouse wheel or a
// two-finger pinch moves it nearer or farther.

#include <functional>
#include <map>

#include "platform/engine/Component.h"
#include "platform/tracking/TrackingService.h"

namespace platform {

class TrackerCamera : public Behaviour {
 public:
  TAVIK_COMPONENT(TrackerCamera, Behaviour)
  static void Describe(TypeBuilder<TrackerCamera>& t) {
    t.Field("autofocus", &TrackerCamera::autofocus)
        .Field("startOnEnable", &TrackerCamera::startOnEnable)
        .Op("StartCapture", &TrackerCamera::StartCapture)
        .Op("StopCapture", &TrackerCamera::StopCapture);
  }

  static constexpr float kDragStartPixels = 12;  // a tap moves less than this
  static constexpr float kDegreesPerPixel = 0.4f;
  static constexpr double kNearestMm = 150, kFarthestMm = 1000;
  static constexpr double kWheelStep = 0.9;  // the distance after one step of the wheel

  bool autofocus = true;
  bool startOnEnable = false;  // initialise the service and start capture when enabled

  void StartCapture();
  void StopCapture();
  // The service's notifications; returns an id for RemoveHandler.
  int AddHandler(std::function<void(TrackingService::Event)> handler);
  void RemoveHandler(int id);

  void OnEnable() override;
  void OnDestroy() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  void TurnVirtualCube();

  std::map<int, std::function<void(TrackingService::Event)>> handlers_;  // not copied: code, added at run time
  int nextHandler_ = 1;   // not copied: goes with the handlers
  int listener_ = 0;      // not copied: this instance's subscription
  bool dragging_ = false;  // not copied: the pointer's state now
  Vec2 pressAt_{0, 0};     // not copied: the pointer's state now
  float pinchSpan_ = 0;    // not copied: the fingers' state now
};

}  // namespace platform
