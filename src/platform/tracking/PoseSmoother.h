#pragma once
// Smoothing of the cube's pose from frame to frame: a dead-band low-pass. A change under
// kStillMm and kStillDegrees (the jitter of a cube held still) is blended in by kBlend;
// a larger one is a real movement and is taken at once, so the figures never lag behind
// a turning cube. Main thread.

#include <optional>

#include "platform/tracking/CubePose.h"

namespace platform {

class PoseSmoother {
 public:
  static constexpr double kStillMm = 3;
  static constexpr double kStillDegrees = 3;
  static constexpr double kBlend = 0.35;

  // The smoothed pose after this frame's measurement.
  const CubePose& Add(const CubePose& measured);
  void Reset() { last_.reset(); }
  const std::optional<CubePose>& Last() const { return last_; }

 private:
  std::optional<CubePose> last_;
};

}  // namespace platform
