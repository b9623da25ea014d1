#pragma once
// The voices of the tale, as content/Voices.json gives them per language ("EN", "ES"):
// the narrator's, used for the narrator's passages and the companion, and one per speaker
// suffix of a text id ("_wolf" voices "c2_3_wolf"), each as espeak-ng settings.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace voice {

struct VoiceSettings {
  std::string voice;    // an espeak-ng voice ("en-us", "es-419")
  std::string variant;  // a variant of espeak-ng's "!v" folder ("m3", "grandma"), or empty
  int rate = 150;       // words per minute
  int pitch = 50;       // 0 to 100
  int range = 50;       // pitch range, 0 to 100
};

// The name espeak-ng selects the voice by: "en-us+m3", or the voice alone without a variant.
std::string EspeakName(const VoiceSettings& v);
// Every setting in one line, for a clip's stamp: a change of any of them makes the clip again.
std::string Describe(const VoiceSettings& v);

struct LanguageVoices {
  VoiceSettings narrator;
  std::vector<std::pair<std::string, VoiceSettings>> speakers;  // suffix and its voice

  // The voice of a text id: the speaker whose suffix ends the id, else the narrator.
  const VoiceSettings& ForId(std::string_view id) const;
};

// Reads the voices file's text into voices (by language code). False, with the reason in
// error, when it is not JSON or a voice lacks a setting or has one of the wrong type.
bool ParseVoices(std::string_view json, std::map<std::string, LanguageVoices>& voices, std::string& error);

}  // namespace voice
