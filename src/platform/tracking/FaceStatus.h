#pragma once
// Which face of the cube is "tracked". Only the visible face most frontal to the camera
// is; another takes over when it is about kHandOverDegrees more frontal, and the old
// face's loss is reported before the new face's find. A face keeps its status through
// kMissSeconds of frames in which it was not seen. Pure logic on the main thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/tracking/CubePose.h"

namespace platform {

enum class MarkerStatus { NoPose, Tracked };

const char* MarkerStatusName(MarkerStatus s);  // "no pose", "tracked"

struct StatusChange {
  const MarkerInfo* marker = nullptr;
  MarkerStatus status = MarkerStatus::NoPose;
};

class FaceStatus {
 public:
  static constexpr double kHandOverDegrees = 10;
  static constexpr double kMissSeconds = 0.2;

  explicit FaceStatus(double faceMm = 60) : faceMm_(faceMm) {}
  // One frame's result: the faces seen (steepness at the cube's pose) at the time the
  // frame was taken. Returns the changes, losses first.
  std::vector<StatusChange> Update(double time, const std::optional<CubeEstimate>& estimate);
  // Every face lost at once (the camera stopped or failed): the tracked face's loss.
  std::vector<StatusChange> LoseAll();
  const MarkerInfo* Tracked() const { return tracked_; }

 private:
  const MarkerInfo* tracked_ = nullptr;
  double faceMm_;
  double lastSeen_ = 0;
};

}  // namespace platform
