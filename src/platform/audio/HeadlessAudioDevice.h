#pragma once
// The device of a run without a sound card, and the fallback when a sound card cannot be
// opened: it plays nothing, but renders the mix in step with the simulated clock, on the
// main thread, at the audio phase of every frame. Each frame gets exactly its share of
// samples (frame seconds × 48 kHz, the fraction of a sample carried to the next frame),
// so a 3.2 s clip stops playing at 3.2 s of simulated time, in every run.
//
// For tests it can keep what it rendered. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform {

class HeadlessAudioDevice final : public AudioDevice {
 public:
  bool Open(AudioRenderer& renderer, std::string& error) override;
  void Close() override { renderer_ = nullptr; }
  void Advance(double seconds) override;

  // Keeps every rendered sample from now on (interleaved stereo), or stops keeping them.
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<float>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  // Output frames rendered since the device was opened.
  int64_t FramesRendered() const { return rendered_; }

 private:
  AudioRenderer* renderer_ = nullptr;
  double carry_ = 0;  // frames due but not yet rendered, below one
  int64_t rendered_ = 0;
  bool capture_ = false;
  std::vector<float> buffer_, captured_;
};

}  // namespace platform
