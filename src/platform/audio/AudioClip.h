#pragma once
// Audio clips: sound decoded once, at load, into float samples in memory. Resources
// "Audios/..." and "Sounds/..." load as clips from the WAV, FLAC and Ogg Vorbis files of
// the pack (see AudioResources.h).
//
// A clip never changes after it is made, so the mixing thread reads its samples while
// the main thread holds it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  // The most channels a clip may have.
  static constexpr int kMaxChannels = 8;

  // A clip of the given interleaved samples (data.size() is a multiple of channels).
  // channels is 1 to kMaxChannels and frequency above 0; trailing samples of an
  // incomplete frame are dropped.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

  // Decodes a WAV, FLAC or Ogg Vorbis file. nullptr, with the reason in error, when the
  // file cannot be read or decoded. Any thread.
  static std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file, std::string& error);

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  // Sample frames per second.
  int Frequency() const { return frequency_; }
  // Length in sample frames (one sample per channel each).
  int64_t Samples() const { return samples_; }
  // Length in seconds.
  double Length() const { return static_cast<double>(samples_) / frequency_; }

  // All samples, interleaved by channel: Samples() × Channels() values in -1 to 1.
  std::span<const float> Data() const { return data_; }
  // Copies interleaved samples from frame offsetSamples on into out, as many as fit.
  // Returns false (and copies nothing) when offsetSamples is outside the clip.
  bool GetData(std::span<float> out, int64_t offsetSamples) const;

 private:
  std::string name_;
  int channels_;
  int frequency_;
  int64_t samples_;
  std::vector<float> data_;
};

}  // namespace platform
