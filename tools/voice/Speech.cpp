#include "Speech.h"

#include <espeak-ng/speak_lib.h>

#include <cmath>

namespace voice {

namespace {

// What a synthesis call collects; reached through the events' user data, so the callback
// needs no global of its own.
struct Collector {
  Speech* out = nullptr;
  int64_t start = 0;  // out's length when the call began
};

int Collect(short* wav, int count, espeak_EVENT* events) {
  Collector* collector = nullptr;
  for (espeak_EVENT* e = events; e; ++e) {
    if (e->user_data) collector = static_cast<Collector*>(e->user_data);
    if (e->type == espeakEVENT_LIST_TERMINATED) break;
    // A zero-length word event comes out of order (espeak-ng 1.51 reports some ahead of
    // the words before them); it marks no word of the text.
    if (collector && e->type == espeakEVENT_WORD && e->length > 0)
      collector->out->words.push_back({collector->start + e->sample, e->text_position, e->length});
  }
  if (collector && wav && count > 0) collector->out->samples.insert(collector->out->samples.end(), wav, wav + count);
  return 0;
}

}  // namespace

Synthesiser::Synthesiser() {
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
  if (rate <= 0) return;
  rate_ = rate;
  espeak_SetSynthCallback(Collect);
}

Synthesiser::~Synthesiser() {
  if (Ok()) espeak_Terminate();
}

std::string Synthesiser::Version() { return espeak_Info(nullptr); }

bool Synthesiser::Speak(const VoiceSettings& voice, std::string_view text, Speech& out, std::string& error) {
  if (!Ok()) {
    error = "espeak-ng did not start (is espeak-ng-data installed?)";
    return false;
  }
  const std::string name = EspeakName(voice);
  // Selecting a voice resets its parameters, so they follow it every time.
  if (espeak_SetVoiceByName(name.c_str()) != EE_OK) {
    error = "espeak-ng has no voice " + name;
    return false;
  }
  espeak_SetParameter(espeakRATE, voice.rate, 0);
  espeak_SetParameter(espeakPITCH, voice.pitch, 0);
  espeak_SetParameter(espeakRANGE, voice.range, 0);
  const std::string chars(text);
  Collector collector{&out, static_cast<int64_t>(out.samples.size())};
  const espeak_ERROR result = espeak_Synth(chars.c_str(), chars.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &collector);
  if (result != EE_OK || espeak_Synchronize() != EE_OK) {
    error = "espeak-ng failed to synthesise the text";
    return false;
  }
  return true;
}

void Synthesiser::Pause(double seconds, Speech& out) const {
  out.samples.resize(out.samples.size() + static_cast<size_t>(std::lround(seconds * rate_)), 0);
}

}  // namespace voice
