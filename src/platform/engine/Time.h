#pragma once
// The clock of one run. The backend advances it once per frame; nothing else reads a clock.

#include <cstdint>

namespace platform {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // the physics step

  float deltaTime = 0;   // seconds since the previous frame
  float unscaledDeltaTime = 0;  // the same in real seconds, whatever the time scale
  double time = 0;       // game seconds since the run began (scaled), at the start of this frame
  double unscaledTime = 0;  // real seconds of the run, whatever the time scale
  uint64_t frameCount = 0;
  float fixedDeltaTime = kFixedDeltaTime;
  // Time moves slower (< 1), faster (> 1) or not at all (0) for game steps and waits.
  float timeScale = 1;
};

}  // namespace platform
