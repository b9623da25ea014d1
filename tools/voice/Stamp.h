#pragma once
// A clip's stamp, kept in the build tree: what the clip was made from (text, voice, the
// tool's and the synthesiser's versions) and the keyframes it gave. A clip whose stamp
// matches is not synthesised again, and its keyframes come from the stamp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Keyframes.h"
#include "Voices.h"

namespace voice {

// Raised whenever a change of the tool changes the clips it makes or tightens their checks.
inline constexpr std::string_view kToolVersion = "1";

struct Stamp {
  std::string key;
  std::vector<Keyframe> keyframes;
};

// Everything a clip is made from, in one text: two clips with the same key are the same.
std::string StampKey(std::string_view text, const VoiceSettings& voice, bool card, std::string_view synthesiserVersion);

// The stamp in file; nullopt when there is none or it cannot be read.
std::optional<Stamp> ReadStamp(const std::filesystem::path& file);
// Writes the stamp to file (its folder made first). False, with the reason in error.
bool WriteStamp(const std::filesystem::path& file, const Stamp& stamp, std::string& error);

}  // namespace voice
