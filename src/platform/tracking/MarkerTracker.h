#pragma once
// One marker of the cube on a scene object: its name in the marker database, its status
// and the handlers told when the status changes. While the cube's pose is known the
// object follows it: it is placed at its face's centre, +Y out of the cube, +Z towards the
// top of the face's picture, at a uniform scale of the face's width (so one local unit is
// one face, and the cube's centre is at local (0, -0.5, 0)); world lengths are millimetres
// with the tracker camera at the origin.
//
// Status changes come at the start of a frame, on the main thread (TrackingService.h).

#include <functional>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/tracking/FaceStatus.h"

namespace platform {

class MarkerTracker : public Behaviour {
 public:
  TAVIK_COMPONENT(MarkerTracker, Behaviour)
  static void Describe(TypeBuilder<MarkerTracker>& t) { t.Field("markerName", &MarkerTracker::markerName); }

  std::string markerName;

  using Handler = std::function<void(MarkerTracker&, MarkerStatus)>;
  MarkerStatus Status() const { return status_; }
  // Called with every change of status; returns an id for RemoveHandler.
  int AddHandler(Handler handler);
  void RemoveHandler(int id);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class TrackingService;
  void SetStatus(MarkerStatus s);

  MarkerStatus status_ = MarkerStatus::NoPose;  // not copied: what the camera sees now
  std::map<int, Handler> handlers_;             // not copied: code, added at run time
  int nextHandler_ = 1;                         // not copied: goes with the handlers
};

}  // namespace platform
