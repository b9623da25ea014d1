/*
 * Plans the voice clips of a language, synthesises them and copies their keyframes back into the
 * story text. StoryClips and CompanionClips only fill in Clip records with paths, voice and key;
 * they synthesise nothing. UpToDate compares a record's key with the stamp on disk, and MakeClip
 * writes the audio and a new stamp. AddKeyframes takes the keyframes from those stamps, not from
 * the records, so the stamps must be in place before it runs.
 */
#include "Clips.h"

#include <algorithm>
#include <system_error>

#include "OggFile.h"
#include "ar/CompanionSentenceTable.h"

namespace voice {

using json = nlohmann::ordered_json;

namespace {

Clip MakeEntry(const std::string& code, std::string id, std::string text, const VoiceSettings& voice,
               const std::filesystem::path& relative, const std::filesystem::path& pack,
               const std::filesystem::path& stamps) {
  Clip clip;
  clip.language = code;
  clip.id = std::move(id);
  clip.text = std::move(text);
  clip.voice = voice;
  clip.file = pack / relative;
  clip.stamp = stamps / relative;
  // The suffix is appended, not swapped in, so the stamp of a.ogg is a.ogg.json.
  clip.stamp += ".json";
  return clip;
}

std::vector<float> ToFloat(const std::vector<short>& samples) {
  std::vector<float> out(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, within the range
  // WriteOgg takes.
  std::transform(samples.begin(), samples.end(), out.begin(), [](short s) { return static_cast<float>(s) / 32768.0f; });
  return out;
}

}  // namespace

std::vector<Clip> StoryClips(const std::string& code, const json& story, const LanguageVoices& voices,
                             const std::filesystem::path& pack, const std::filesystem::path& stamps) {
  std::vector<Clip> clips;
  for (const json& entry : story.at("segments")) {
    std::string id = entry.at("id").get<std::string>();
    if (id == kIdleId) continue;
    const std::filesystem::path relative = "Audios/" + code + "/Story/" + id + ".ogg";
    Clip clip = MakeEntry(code, id, entry.at("text").get<std::string>(), voices.ForId(id), relative, pack, stamps);
    clip.card = id.find("chapter") != std::string::npos;
    // The presence of the field decides, even if its list is empty; MakeClip then makes no
    // keyframes and only tests the clip for silence.
    clip.keyframes = !entry.contains("keyframes");
    // Comes after the card flag is set, because that flag goes into the key.
    clip.key = StampKey(clip.text, clip.voice, clip.card, Synthesiser::Version());
    clips.push_back(std::move(clip));
  }
  return clips;
}

std::vector<Clip> CompanionClips(const std::string& code, const LanguageVoices& voices,
                                 const std::filesystem::path& pack, const std::filesystem::path& stamps) {
  std::vector<Clip> clips;
  for (const CompanionSentence& s : kCompanionSentences) {
    // Any code other than ES gets the English text.
    const std::string_view text = code == "ES" ? s.es : s.en;
    const std::filesystem::path relative = "Sounds/" + code + std::string(s.folder) + std::string(s.id) + ".ogg";
    Clip clip = MakeEntry(code, std::string(s.id), std::string(text), voices.narrator, relative, pack, stamps);
    clip.key = StampKey(clip.text, clip.voice, false, Synthesiser::Version());
    clips.push_back(std::move(clip));
  }
  return clips;
}

bool UpToDate(const Clip& clip) {
  std::error_code ec;
  // An error while looking for the file counts as a missing clip, so it is reported as out of
  // date.
  if (!std::filesystem::exists(clip.file, ec)) return false;
  const std::optional<Stamp> stamp = ReadStamp(clip.stamp);
  return stamp && stamp->key == clip.key;
}

bool MakeClip(const Clip& clip, Synthesiser& synthesiser, std::string& error) {
  Speech speech;
  // For the card "Ab*Cd" star is 2: "Ab" is spoken, then the pause, then "Cd". A card without a
  // star is spoken whole, and so is any clip that is not a card.
  const size_t star = clip.card ? clip.text.find('*') : std::string::npos;
  if (star == std::string::npos) {
    if (!synthesiser.Speak(clip.voice, clip.text, speech, error)) return false;
  } else {
    if (!synthesiser.Speak(clip.voice, std::string_view(clip.text).substr(0, star), speech, error)) return false;
    synthesiser.Pause(kCardPause, speech);
    if (!synthesiser.Speak(clip.voice, std::string_view(clip.text).substr(star + 1), speech, error)) return false;
  }
  const std::vector<float> samples = ToFloat(speech.samples);
  Stamp stamp{clip.key, {}};
  if (clip.keyframes) {
    stamp.keyframes = MakeKeyframes(speech.words, clip.text, samples, synthesiser.Rate());
    error = CheckKeyframes(stamp.keyframes, samples, synthesiser.Rate());
    if (!error.empty()) return false;
  } else if (LastSpeechSample(samples) < 0) {
    error = "the clip is silent";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(clip.file.parent_path(), ec);
  // The stamp is written only once the audio is in place, because UpToDate takes a matching stamp
  // to mean the clip is current.
  return WriteOgg(clip.file, samples, synthesiser.Rate(), error) && WriteStamp(clip.stamp, stamp, error);
}

bool AddKeyframes(json& story, const std::vector<Clip>& clips, std::string& error) {
  for (json& entry : story.at("segments")) {
    const std::string id = entry.at("id").get<std::string>();
    if (id == kIdleId || entry.contains("keyframes")) continue;
    const auto clip = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.id == id; });
    const std::optional<Stamp> stamp = clip == clips.end() ? std::nullopt : ReadStamp(clip->stamp);
    // An entry with no clip has an empty stamp, so the first test also keeps clip->key from being
    // read through the end iterator.
    if (!stamp || stamp->key != clip->key) {
      error = "no clip was made for " + id;
      return false;
    }
    json keyframes = json::array();
    for (const Keyframe& k : stamp->keyframes) keyframes.push_back({{"t", k.t}, {"i", k.i}});
    entry["keyframes"] = std::move(keyframes);
  }
  return true;
}

}  // namespace voice
