#pragma once
// The pace of the window's frames on the real clock: at most a given number a second,
// where the display's refresh does not already hold the loop back (no vertical sync
// under Xvfb or on some drivers). Frames are due on a fixed grid of deadlines, one period
// apart, so that the time a sleep oversleeps is not added to every frame; a frame that
// comes at or after its deadline (the swap waited for the display, or the frame took
// long) starts at once, and after a stall of more than a period the grid starts afresh
// from then instead of rushing through the frames it missed.

namespace platform {

class FramePacer {
 public:
  // Sleeps shorter than this are not worth a wake-up: the frame starts at once.
  static constexpr double kShortestSleep = 0.0005;

  explicit FramePacer(double framesPerSecond) { SetRate(framesPerSecond); }
  // A new rate from the next deadline on; rates of 0 or less count as 60.
  void SetRate(double framesPerSecond);
  double Period() const { return period_; }

  // Called when a frame has been shown, at now (seconds on a steady clock). Returns how
  // many seconds to sleep before the next frame starts; 0 to start it at once.
  double Delay(double now);

 private:
  double period_ = 1.0 / 60;
  bool started_ = false;
  double deadline_ = 0;  // when the next frame is due
};

}  // namespace platform
