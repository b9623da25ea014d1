#include "ar/VoiceSeq.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void VoiceSeq::Build() {
  const std::span<const float> data = clip->Data();
  const auto channels = static_cast<size_t>(clip->Channels());
  const auto frames = static_cast<size_t>(clip->Samples());
  animation.assign(frames, 0.0f);
  float peak = 0;
  // Interleaved samples: one envelope value per frame, else a stereo mouth runs at half speed.
  for (size_t f = 0; f < frames; ++f) {
    float loudest = 0;
    for (size_t c = 0; c < channels; ++c) loudest = std::max(loudest, std::abs(data[f * channels + c]));
    animation[f] = loudest;
    peak = std::max(peak, loudest);
  }
  if (peak > 0)
    for (float& v : animation) v /= peak;
  loaded = true;
}

float VoiceSeq::GetValue(double time) {
  if (!loaded) {
    if (!clip) return 0;  // nothing to read yet
    Build();
  }
  const auto n = static_cast<int64_t>(animation.size());
  if (n == 0) return 0;  // a clip of no samples
  const double x = clip->Frequency() * time;
  if (!std::isfinite(x)) return 0;
  const double whole = std::floor(x);
  // A floored modulo: negative times wrap to the end of the clip, never out of range.
  const int64_t i = ((static_cast<int64_t>(std::fmod(whole, static_cast<double>(n)))) % n + n) % n;
  const int64_t j = (i + 1) % n;
  const auto frac = static_cast<float>(x - whole);
  const float a = animation[static_cast<size_t>(i)];
  const float b = animation[static_cast<size_t>(j)];
  return std::clamp(a + (b - a) * frac, 0.0f, 1.0f);
}
