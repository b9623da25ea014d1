/*
 * Parses the voice settings into a map by language, picks one by text id and renders it as text.
 * ParseVoices reaches from_json through the JSON library's conversions, so a missing or mistyped
 * setting throws there and is caught in ParseVoices.
 */
#include "Voices.h"

#include <nlohmann/json.hpp>

namespace voice {

using nlohmann::json;

void from_json(const json& j, VoiceSettings& v) {
  j.at("voice").get_to(v.voice);
  // Only the variant may be absent; it is then empty and EspeakName adds no "+".
  v.variant = j.value("variant", std::string());
  j.at("rate").get_to(v.rate);
  j.at("pitch").get_to(v.pitch);
  j.at("range").get_to(v.range);
}

std::string EspeakName(const VoiceSettings& v) { return v.variant.empty() ? v.voice : v.voice + "+" + v.variant; }

std::string Describe(const VoiceSettings& v) {
  return EspeakName(v) + " rate " + std::to_string(v.rate) + " pitch " + std::to_string(v.pitch) + " range " +
         std::to_string(v.range);
}

const VoiceSettings& LanguageVoices::ForId(std::string_view id) const {
  // The first match wins. ParseVoices fills the list in sorted key order, so "_old_wolf" is tried
  // before "_wolf".
  for (const auto& [suffix, settings] : speakers)
    if (id.ends_with(suffix)) return settings;
  return narrator;
}

bool ParseVoices(std::string_view text, std::map<std::string, LanguageVoices>& voices, std::string& error) {
  voices.clear();
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "is not a JSON object";
    return false;
  }
  try {
    for (const auto& [code, entry] : doc.items()) {
      LanguageVoices& language = voices[code];
      entry.at("narrator").get_to(language.narrator);
      if (auto s = entry.find("speakers"); s != entry.end())
        for (const auto& [suffix, settings] : s->items())
          language.speakers.emplace_back(suffix, settings.get<VoiceSettings>());
    }
  } catch (const json::exception& e) {
    // Drops languages already read, so a failure leaves no partial map.
    voices.clear();
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace voice
