#pragma once
// The time of each frame of the window. On the real clock a frame lasts as long as the
// previous one took, capped so that a stall (a dragged window, a breakpoint) does not
// come back as one huge step; on the simulated clock (scripted sessions) every frame
// lasts the same fixed time, so that a session gives the same frames on every run.

namespace platform {

class FrameClock {
 public:
  static constexpr double kMaxStep = 0.1;  // seconds: the longest step the engine is given

  // step: the fixed frame time, also the first frame's on the real clock.
  FrameClock(double step, bool simulated) : step_(step), simulated_(simulated) {}

  // The time of the frame that starts at now (seconds on any steady clock).
  double Next(double now);
  bool Simulated() const { return simulated_; }
  double Step() const { return step_; }

 private:
  double step_;
  bool simulated_;
  bool started_ = false;
  double last_ = 0;
};

}  // namespace platform
