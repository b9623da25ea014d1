/*
 * Holds decoded samples as whole interleaved frames, fixed at construction and copied out by frame
 * offset.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(data)) {
  // Checked before the division below, which needs a nonzero channel count.
  if (channels_ < 1 || channels_ > kMaxChannels) throw std::invalid_argument("audio clip: bad channel count");
  if (frequency_ <= 0) throw std::invalid_argument("audio clip: bad frequency");
  // Seven stereo values give 3 frames, and the resize keeps 6.
  samples_ = static_cast<int64_t>(data_.size() / static_cast<size_t>(channels_));
  data_.resize(static_cast<size_t>(samples_) * static_cast<size_t>(channels_));
}

bool AudioClip::GetData(std::span<float> out, int64_t offsetSamples) const {
  // An offset equal to the length is valid and copies nothing; any part of out left over stays
  // untouched.
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  const auto from = data_.begin() + static_cast<std::ptrdiff_t>(offsetSamples * channels_);
  const auto count = std::min<std::ptrdiff_t>(data_.end() - from, static_cast<std::ptrdiff_t>(out.size()));
  std::copy_n(from, count, out.begin());
  return true;
}

}  // namespace platform
