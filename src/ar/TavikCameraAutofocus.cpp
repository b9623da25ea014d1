/*
 * Listens to the tracker from OnStart to OnDestroy and turns autofocus on at each start or resume
 * of capture.
 */
#include "ar/TavikCameraAutofocus.h"

#include "platform/engine/Engine.h"

using platform::TrackingService;

void TavikCameraAutofocus::OnStart() {
  const platform::Ref<TavikCameraAutofocus> self(this);
  listener_ = GetEngine().GetService<TrackingService>().AddListener([self](TrackingService::Event e) {
    if (self) self->OnTrackerEvent(e);
  });
}

void TavikCameraAutofocus::OnDestroy() {
  // The service may be gone by now, so this uses the lookup whose result can be null.
  if (auto* s = GetEngine().FindService<TrackingService>(); s && listener_) s->RemoveListener(listener_);
  listener_ = 0;
}

void TavikCameraAutofocus::OnTrackerEvent(TrackingService::Event e) {
  if (e == TrackingService::Event::Started || e == TrackingService::Event::Resumed)
    GetEngine().GetService<TrackingService>().SetAutofocus(true);
}
