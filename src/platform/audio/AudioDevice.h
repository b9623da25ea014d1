#pragma once
// The sound card side of the mixer. A device pulls mixed sound from an AudioRenderer on
// its own thread (the SDL backend's audio callback) or, with no sound card, renders in
// step with the simulated clock (HeadlessAudioDevice). Features never see which.
//
// The output format is fixed: 32-bit float, stereo, interleaved (left, right), at 48 kHz.
// A device that cannot play that format converts it; the mixer never changes rate.

#include <string>

namespace platform {

inline constexpr int kAudioOutputRate = 48000;   // frames per second
inline constexpr int kAudioOutputChannels = 2;  // left, right

// What a device pulls from: the software mixer.
class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  // Fills out with frames × kAudioOutputChannels samples. Called from one thread at a
  // time (the device's); takes no lock and allocates nothing.
  virtual void Render(float* out, int frames) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts pulling from renderer, which outlives the device's use of it. Returns false,
  // with a reason in error, when the device cannot be opened. Main thread.
  virtual bool Open(AudioRenderer& renderer, std::string& error) = 0;
  // Stops pulling; once it returns the renderer is never called again. Main thread.
  virtual void Close() = 0;
  // Called on the main thread once per frame, at the audio phase, with the frame's
  // unscaled seconds (sound follows real time, whatever the time scale). A device with
  // its own clock ignores it; the headless one renders exactly that much sound here.
  virtual void Advance(double /*seconds*/) {}
};

}  // namespace platform
