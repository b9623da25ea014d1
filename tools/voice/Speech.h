#pragma once
// Speech from libespeak-ng: the samples of a text in a voice and the word events that say
// where each word starts. libespeak-ng keeps its state in globals, so a process holds one
// Synthesiser at a time; the tool runs its workers as processes for that reason.

#include <string>
#include <string_view>
#include <vector>

#include "Keyframes.h"
#include "Voices.h"

namespace voice {

struct Speech {
  std::vector<short> samples;    // mono, at the synthesiser's rate
  std::vector<WordEvent> words;  // samples counted from the start of samples
};

class Synthesiser {
 public:
  // Starts libespeak-ng with the system's voice data; Ok() says whether that worked.
  Synthesiser();
  ~Synthesiser();
  Synthesiser(const Synthesiser&) = delete;
  Synthesiser& operator=(const Synthesiser&) = delete;

  bool Ok() const { return rate_ > 0; }
  // Samples per second of the speech made (22,050 for espeak-ng's voices).
  int Rate() const { return rate_; }
  // libespeak-ng's version, "1.51"; callable before a Synthesiser is made.
  static std::string Version();

  // Speaks text (UTF-8) in the voice, appending its samples and words to out; the words'
  // samples count from the start of out. False, with the reason in error, when the voice
  // cannot be selected or synthesis fails.
  bool Speak(const VoiceSettings& voice, std::string_view text, Speech& out, std::string& error);
  // Appends seconds of silence to out.
  void Pause(double seconds, Speech& out) const;

 private:
  int rate_ = 0;
};

}  // namespace voice
