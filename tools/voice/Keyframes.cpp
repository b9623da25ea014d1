/*
 * Turns the synthesiser's word events into highlight keyframes and checks such keyframes against
 * the sound. MakeKeyframes and CheckKeyframes both find the end of speech with LastSpeechSample,
 * whose threshold follows the clip's own peak, so loudness alone does not move it.
 */
#include "Keyframes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace voice {

namespace {

// The amplitude above which a sample is speech: kSpeechFloorDb below the clip's peak.
float SpeechFloor(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // At -40 dB the factor is 10^(-40/20) = 0.01, so a peak of 0.5 gives a floor of 0.005.
  return peak * static_cast<float>(std::pow(10.0, kSpeechFloorDb / 20));
}

double RoundTime(double t) {
  const double scale = std::pow(10.0, kTimeDecimals);
  return std::round(t * scale) / scale;
}

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", t);
  return text;
}

}  // namespace

int CodePoints(std::string_view utf8) {
  return static_cast<int>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

int64_t LastSpeechSample(std::span<const float> samples) {
  const float floor = SpeechFloor(samples);
  // n is lowered before the body runs, so the scan starts at size - 1 and ends after index 0;
  // empty input never enters it.
  for (auto n = static_cast<int64_t>(samples.size()); n-- > 0;)
    if (std::fabs(samples[static_cast<size_t>(n)]) > floor) return n;
  // Silence ends here too: its floor is 0 and the comparison above is strict.
  return -1;
}

std::vector<Keyframe> MakeKeyframes(std::span<const WordEvent> words, std::string_view text,
                                    std::span<const float> samples, int rate) {
  std::vector<Keyframe> keyframes;
  keyframes.reserve(words.size() + 1);
  for (const WordEvent& w : words)
    keyframes.push_back({RoundTime(static_cast<double>(w.sample) / rate), w.position - 1});
  // Silence gives -1, which is raised to 0 so that the end keyframe has no negative time.
  const int64_t last = std::max<int64_t>(LastSpeechSample(samples), 0);
  keyframes.push_back({RoundTime(static_cast<double>(last) / rate), CodePoints(text)});
  return keyframes;
}

std::string CheckKeyframes(std::span<const Keyframe> keyframes, std::span<const float> samples, int rate) {
  const int64_t lastSpeech = LastSpeechSample(samples);
  if (lastSpeech < 0) return "the clip is silent";
  if (keyframes.empty()) return "it has no keyframes";
  const float floor = SpeechFloor(samples);
  // At 22,050 Hz this is 2205 samples; the + 1 below also takes in the sample at the window's far
  // edge.
  const auto window = static_cast<int64_t>(std::ceil(kSpeechAfterKeyframe * rate));
  for (size_t k = 0; k < keyframes.size(); ++k) {
    const Keyframe& kf = keyframes[k];
    const std::string which =
        "keyframe " + std::to_string(k) + " (t " + Seconds(kf.t) + ", i " + std::to_string(kf.i) + ")";
    if (k > 0 && (kf.t <= keyframes[k - 1].t || kf.i <= keyframes[k - 1].i))
      return which + " does not rise from the one before (t " + Seconds(keyframes[k - 1].t) + ", i " +
             std::to_string(keyframes[k - 1].i) + ")";
    // The end keyframe is tested for order only here; its distance from the last speech is checked
    // after the loop.
    if (k + 1 == keyframes.size()) break;
    // A time beyond the clip is clamped to its end, which leaves an empty range and is reported as
    // no speech.
    const auto from = std::clamp<int64_t>(std::llround(kf.t * rate), 0, static_cast<int64_t>(samples.size()));
    const auto to = std::min<int64_t>(from + window + 1, static_cast<int64_t>(samples.size()));
    const bool speech =
        std::any_of(samples.begin() + from, samples.begin() + to, [floor](float s) { return std::fabs(s) > floor; });
    if (!speech) return which + " is followed by no speech within " + Seconds(kSpeechAfterKeyframe);
  }
  const double lastTime = static_cast<double>(lastSpeech) / rate;
  if (std::fabs(keyframes.back().t - lastTime) > kEndNearLastSpeech)
    return "the last keyframe (t " + Seconds(keyframes.back().t) + ") is over " + Seconds(kEndNearLastSpeech) +
           " from the last speech (" + Seconds(lastTime) + ")";
  return {};
}

}  // namespace voice
