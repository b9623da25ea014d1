#pragma once
// The highlight keyframes of a narration clip and the checks every clip must pass.
//
// A keyframe {t, i} says that t seconds into the clip the first i characters (UTF-8 code
// points) of the text are read: one at each word's start, and one at the end, when the
// last sound above the speech floor dies away, with i the whole text.
//
// Plain functions of samples and numbers: the voice tool runs them on what it synthesises,
// and the tests on the clips of the pack.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voice {

struct Keyframe {
  double t = 0;  // seconds from the clip's start
  int i = 0;     // characters read by then
};

// A word of the text as the synthesiser reports it.
struct WordEvent {
  int64_t sample = 0;  // where the word starts in the clip
  int position = 0;    // 1-based position of its first character, in code points
  int length = 0;      // its length in code points
};

// A sample is speech when it is above -40 dB of the clip's peak.
inline constexpr double kSpeechFloorDb = -40;
// A keyframe must be followed by speech within this many seconds...
inline constexpr double kSpeechAfterKeyframe = 0.100;
// ...and the last one must lie within this many seconds of the last speech.
inline constexpr double kEndNearLastSpeech = 0.150;
// Keyframe times are written to this many decimals (10 µs, under half a sample at 22,050 Hz).
inline constexpr int kTimeDecimals = 5;

// The number of code points of a UTF-8 text (continuation bytes are not counted).
int CodePoints(std::string_view utf8);

// The index of the last sample above the speech floor; -1 for silence.
int64_t LastSpeechSample(std::span<const float> samples);

// The keyframes of a clip of rate samples a second: one per word (t = its sample / rate,
// i = its position - 1) and the end (t = the last speech, i = the text's code points).
std::vector<Keyframe> MakeKeyframes(std::span<const WordEvent> words, std::string_view text,
                                    std::span<const float> samples, int rate);

// What is wrong with a clip's keyframes, as a sentence; empty when it passes: t and i rise
// from each keyframe to the next, speech follows every word's keyframe (all but the last)
// within kSpeechAfterKeyframe, and the last, the end, lies within kEndNearLastSpeech of the
// last speech. (The end marks where speech stops, so nothing need follow it: in a decoded
// clip the last sound above the floor moves by some milliseconds from the synthesised one.)
std::string CheckKeyframes(std::span<const Keyframe> keyframes, std::span<const float> samples, int rate);

}  // namespace voice
