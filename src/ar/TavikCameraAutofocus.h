#pragma once
// Keeps the AR camera in continuous autofocus: when the tracker's capture has started, and
// whenever it resumes from a pause, the camera is set to autofocus (where it offers it).
// On the AR camera's object. Main thread only.

#include "platform/engine/Component.h"
#include "platform/tracking/TrackingService.h"

class TavikCameraAutofocus : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikCameraAutofocus, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikCameraAutofocus>&) {}

  // Registers for the tracker's notifications.
  void OnStart() override;
  void OnDestroy() override;
  // Started and Resumed set autofocus; the others are let pass.
  void OnTrackerEvent(platform::TrackingService::Event e);

 private:
  int listener_ = 0;  // not copied: this instance's registration with the tracker
};
