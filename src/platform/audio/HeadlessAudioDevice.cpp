#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The frame times a clock adds up are rarely exact in binary: 0.02 s is a hair under 960
// frames. A due count this close to a whole frame is taken as that frame.
constexpr double kWholeFrameSlack = 1e-6;
constexpr int kChunkFrames = 4096;
}  // namespace

bool HeadlessAudioDevice::Open(AudioRenderer& renderer, std::string& /*error*/) {
  renderer_ = &renderer;
  carry_ = 0;
  rendered_ = 0;
  buffer_.assign(static_cast<size_t>(kChunkFrames) * kAudioOutputChannels, 0.0f);
  return true;
}

void HeadlessAudioDevice::Advance(double seconds) {
  if (!renderer_ || !(seconds > 0)) return;
  const double due = carry_ + seconds * kAudioOutputRate;
  const auto frames = static_cast<int64_t>(std::floor(due + kWholeFrameSlack));
  carry_ = std::max(0.0, due - static_cast<double>(frames));
  for (int64_t left = frames; left > 0;) {
    const int n = static_cast<int>(std::min<int64_t>(left, kChunkFrames));
    renderer_->Render(buffer_.data(), n);
    if (capture_) captured_.insert(captured_.end(), buffer_.begin(), buffer_.begin() + 2 * n);
    left -= n;
  }
  rendered_ += frames;
}

}  // namespace platform
