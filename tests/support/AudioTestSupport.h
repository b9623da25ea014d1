#pragma once
// Small helpers of the audio tests: clips made in memory, a source on a fresh object,
// and the headless device's captured output.

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/engine/Engine.h"

namespace audio_test {

using platform::AudioClip;

// A clip of the given seconds whose every sample of channel c is values[c].
inline std::shared_ptr<AudioClip> Constant(double seconds, int frequency, std::vector<float> values) {
  const int channels = static_cast<int>(values.size());
  const auto frames = static_cast<size_t>(std::llround(seconds * frequency));
  std::vector<float> data(frames * values.size());
  for (size_t i = 0; i < data.size(); ++i) data[i] = values[i % values.size()];
  return std::make_shared<AudioClip>("constant", channels, frequency, std::move(data));
}

// A sine of hz at amplitude amp, the same in every channel.
inline std::shared_ptr<AudioClip> Sine(double seconds, int frequency, int channels, double hz, float amp = 0.5f) {
  const auto frames = static_cast<size_t>(std::llround(seconds * frequency));
  std::vector<float> data(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      data[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / frequency));
  return std::make_shared<AudioClip>("sine", channels, frequency, std::move(data));
}

// A clip of the given seconds of a quiet constant, named so that log lines tell it apart.
inline std::shared_ptr<AudioClip> Named(const std::string& name, double seconds, int rate = 8000) {
  return std::make_shared<AudioClip>(name, 1, rate,
                                     std::vector<float>(static_cast<size_t>(std::llround(seconds * rate)), 0.05f));
}

// A source with playOnAwake off on a new object.
inline platform::AudioSource* NewSource(platform::Engine& e, std::shared_ptr<AudioClip> clip, const std::string& name = "speaker") {
  platform::Object* o = e.CreateObject(name);
  auto* s = o->AddComponent<platform::AudioSource>();
  s->playOnAwake = false;
  s->clip = std::move(clip);
  return s;
}

inline platform::HeadlessAudioDevice& Headless(platform::Engine& e) {
  return dynamic_cast<platform::HeadlessAudioDevice&>(e.GetService<platform::Audio>().Device());
}

// Left (channel 0) or right (1) samples of a stereo capture.
inline std::vector<float> Channel(const std::vector<float>& stereo, int c) {
  std::vector<float> out;
  for (size_t i = static_cast<size_t>(c); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// Frequency of a signal by its rising zero crossings, in Hz at rate.
inline double ZeroCrossingHz(const std::vector<float>& x, int rate) {
  int first = -1, last = -1, count = 0;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++count;
    }
  return count < 2 ? 0 : (count - 1) * static_cast<double>(rate) / (last - first);
}

// How many errors were logged.
inline int Errors(const platform::LogCapture& log) {
  int n = 0;
  for (const auto& entry : log.Entries()) n += entry.level == platform::LogLevel::Error;
  return n;
}

}  // namespace audio_test
