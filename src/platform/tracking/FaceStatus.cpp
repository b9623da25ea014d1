#include "platform/tracking/FaceStatus.h"

namespace platform {

const char* MarkerStatusName(MarkerStatus s) { return s == MarkerStatus::Tracked ? "tracked" : "no pose"; }

std::vector<StatusChange> FaceStatus::Update(double time, const std::optional<CubeEstimate>& estimate) {
  std::vector<StatusChange> changes;
  const SeenFace* best = nullptr;
  const SeenFace* current = nullptr;
  if (estimate)
    for (const SeenFace& f : estimate->faces) {
      if (!best || f.steepness < best->steepness) best = &f;
      if (f.marker == tracked_) current = &f;
    }
  if (tracked_) {
    if (current) lastSeen_ = time;
    const bool missedTooLong = !current && time - lastSeen_ > kMissSeconds + 1e-9;
    // While the tracked face is seen (or its misses are tolerated and the cube's pose is
    // known), another face must be clearly more frontal to take over.
    bool handOver = false;
    if (best && best->marker != tracked_) {
      const double mine = current ? current->steepness : FaceSteepness(estimate->pose, *tracked_, faceMm_);
      handOver = best->steepness + kHandOverDegrees < mine;
    }
    if (!missedTooLong && !handOver) return changes;
    changes.push_back({tracked_, MarkerStatus::NoPose});
    tracked_ = nullptr;
  }
  if (best) {
    tracked_ = best->marker;
    lastSeen_ = time;
    changes.push_back({tracked_, MarkerStatus::Tracked});
  }
  return changes;
}

std::vector<StatusChange> FaceStatus::LoseAll() {
  std::vector<StatusChange> changes;
  if (tracked_) changes.push_back({tracked_, MarkerStatus::NoPose});
  tracked_ = nullptr;
  return changes;
}

}  // namespace platform
