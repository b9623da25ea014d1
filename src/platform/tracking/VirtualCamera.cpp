/*
 * Renders a frame when `now` enters a new slot of 1/30 s and returns nothing within the same slot.
 */
#include "platform/tracking/VirtualCamera.h"

#include <cmath>

namespace platform {

VirtualCamera::VirtualCamera(const MarkerDatabase& database, const CubePose& start)
    : renderer_(database), pose_(start) {}

std::optional<CameraFrame> VirtualCamera::Take(double now, std::string&) {
  if (!started_) started_ = true, start_ = now;
  // The 1e-9 keeps a time on a slot's boundary, computed as 0.9999999999, from falling into slot
  // 0.
  const long long slot = static_cast<long long>(std::floor((now - start_) * kFramesPerSecond + 1e-9));
  if (slot == lastSlot_) return std::nullopt;
  lastSlot_ = slot;
  CameraFrame frame;
  renderer_.Render(pose_, count_, frame);
  frame.time = now;
  frame.index = ++count_;
  return frame;
}

}  // namespace platform
