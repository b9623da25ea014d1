#pragma once
// The clips the tool makes: every story entry of a language but the idle one, in its
// speaker's voice, and the companion's lines in the narrator's, each into the pack.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Speech.h"
#include "Stamp.h"
#include "Voices.h"

namespace voice {

// The story entry that is never spoken (the reader's idle entry).
inline constexpr std::string_view kIdleId = "chapter_index";
// The silence between a card's title and its subtitle, in seconds.
inline constexpr double kCardPause = 0.6;

struct Clip {
  std::string language;  // "EN", "ES"
  std::string id;
  std::string text;
  VoiceSettings voice;
  bool card = false;            // "title*subtitle", voiced as title, pause, subtitle
  bool keyframes = false;       // a story entry without authored keyframes: they are made and checked
  std::filesystem::path file;   // the .ogg in the pack
  std::filesystem::path stamp;  // its stamp in the stamps folder
  std::string key;              // what it is made from (StampKey)
};

// The clips of one language's story text (the authored {"segments": [...]} document):
// "Audios/<code>/Story/<id>.ogg" under pack, stamps at the same path under stamps.
std::vector<Clip> StoryClips(const std::string& code, const nlohmann::ordered_json& story, const LanguageVoices& voices,
                             const std::filesystem::path& pack, const std::filesystem::path& stamps);
// The companion's lines of one language ("EN" or "ES"): "Sounds/<code><folder><id>.ogg".
std::vector<Clip> CompanionClips(const std::string& code, const LanguageVoices& voices,
                                 const std::filesystem::path& pack, const std::filesystem::path& stamps);

// Whether the pack holds the clip and its stamp has the clip's key: nothing it is made from changed.
bool UpToDate(const Clip& clip);

// Synthesises the clip, makes and checks its keyframes, writes the .ogg and then the stamp.
// False, with the reason in error, when synthesis fails, the clip is silent, its
// keyframes fail the checks or a file cannot be written; nothing is written then.
bool MakeClip(const Clip& clip, Synthesiser& synthesiser, std::string& error);

// The story text with the keyframes of the clips added: authored keyframe lists stay as
// they are, every other entry but the idle one gets its clip's. False, with the id in
// error, when a clip's stamp is missing or does not match.
bool AddKeyframes(nlohmann::ordered_json& story, const std::vector<Clip>& clips, std::string& error);

}  // namespace voice
