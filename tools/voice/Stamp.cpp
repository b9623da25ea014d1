/*
 * Turns a clip's inputs into one comparable string and keeps that string with the clip's keyframes
 * as a small JSON object. Reading mirrors writing field by field, and a file that does not fit
 * counts as no stamp.
 */
#include "Stamp.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "OggFile.h"

namespace voice {

using nlohmann::json;

std::string StampKey(std::string_view text, const VoiceSettings& voice, bool card,
                     std::string_view synthesiserVersion) {
  // The text goes last, so a semicolon in it cannot run into a later field.
  std::ostringstream key;
  key << "tool " << kToolVersion << "; espeak-ng " << synthesiserVersion << "; vorbis " << kVorbisQuality << "; "
      << Describe(voice) << (card ? "; card" : "") << "; text " << text;
  return key.str();
}

std::optional<Stamp> ReadStamp(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  // Malformed JSON gave a discarded value above; valid JSON of another shape, say without
  // "keyframes", throws here.
  try {
    Stamp stamp;
    doc.at("key").get_to(stamp.key);
    for (const json& k : doc.at("keyframes"))
      stamp.keyframes.push_back({k.at("t").get<double>(), k.at("i").get<int>()});
    return stamp;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

bool WriteStamp(const std::filesystem::path& file, const Stamp& stamp, std::string& error) {
  json keyframes = json::array();
  for (const Keyframe& k : stamp.keyframes) keyframes.push_back({{"t", k.t}, {"i", k.i}});
  std::error_code ec;
  // A failure here surfaces below: the file does not open, so the flush check fails.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::trunc);
  out << json{{"key", stamp.key}, {"keyframes", keyframes}}.dump() << '\n';
  if (!out.flush()) {
    error = "cannot write the stamp " + file.string();
    return false;
  }
  return true;
}

}  // namespace voice
