#include "platform/backends/sdl/FramePacer.h"

namespace platform {

void FramePacer::SetRate(double framesPerSecond) { period_ = framesPerSecond > 0 ? 1.0 / framesPerSecond : 1.0 / 60; }

double FramePacer::Delay(double now) {
  if (!started_) {
    started_ = true;
    deadline_ = now + period_;
    return 0;
  }
  const double early = deadline_ - now;
  // More than a period late: the grid starts again from now.
  deadline_ = early < -period_ ? now + period_ : deadline_ + period_;
  return early >= kShortestSleep ? early : 0;
}

}  // namespace platform
