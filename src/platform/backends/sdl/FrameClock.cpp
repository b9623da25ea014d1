#include "platform/backends/sdl/FrameClock.h"

#include <algorithm>

namespace platform {

double FrameClock::Next(double now) {
  if (simulated_) return step_;
  const double measured = started_ ? now - last_ : step_;
  started_ = true;
  last_ = now;
  // A clock that went backwards counts as no time at all.
  return std::clamp(measured, 0.0, kMaxStep);
}

}  // namespace platform
