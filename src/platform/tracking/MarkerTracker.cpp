/*
 * Registers a marker component with the tracking service while it is enabled, and passes the
 * status the service sets on to the handlers, each through the engine's Dispatch.
 */
#include "platform/tracking/MarkerTracker.h"

#include "platform/engine/Engine.h"
#include "platform/tracking/TrackingService.h"

namespace platform {

int MarkerTracker::AddHandler(Handler handler) {
  handlers_[nextHandler_] = std::move(handler);
  return nextHandler_++;
}

void MarkerTracker::RemoveHandler(int id) { handlers_.erase(id); }

void MarkerTracker::OnEnable() { GetEngine().GetService<TrackingService>().Add(this); }

void MarkerTracker::OnDisable() {
  // FindService may yield null here, and then there is no list to leave.
  if (auto* s = GetEngine().FindService<TrackingService>()) s->Remove(this);
}

void MarkerTracker::SetStatus(MarkerStatus s) {
  if (s == status_) return;
  status_ = s;
  // A copy: a handler may add or remove handlers.
  const auto handlers = handlers_;
  for (const auto& [id, h] : handlers)
    GetEngine().Dispatch(this, [&, h = h] { h(*this, s); });
}

}  // namespace platform
