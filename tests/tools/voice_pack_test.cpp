// The voices in the resource pack of the build tree, and the checks every clip passes.
// Every story entry but the idle one has its clip in the pack, decoding as mono 22,050 Hz;
// the keyframes of the pack's story texts pass the checks against the decoded clip; the
// companion's lines are in their callers' folders.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ar/CompanionSentenceTable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioResources.h"
#include "support/TestEngine.h"
#include "voice/Keyframes.h"

namespace {

using nlohmann::json;

const std::filesystem::path kPack = TAVIK_PACK_DIR;
const std::filesystem::path kContent = TAVIK_CONTENT_DIR;
constexpr const char* kCodes[] = {"EN", "ES"};

// A file that is missing or is not JSON gives a discarded value here rather than an exception, so
// a test can check is_discarded() and name the language in its failure.
json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

// A failed decode is recorded as a non-fatal failure and returned as null, so each caller tests
// the pointer before it reads samples. The tests that walk many files can then go on to the next
// one.
std::shared_ptr<platform::AudioClip> Decode(const std::filesystem::path& file) {
  std::string error;
  auto clip = platform::AudioClip::Decode(file, error);
  EXPECT_TRUE(clip) << file << ": " << error;
  if (clip) {
    EXPECT_EQ(clip->Channels(), 1) << file;
    EXPECT_EQ(clip->Frequency(), 22050) << file;
  }
  return clip;
}

// at() throws when an entry lacks "t" or "i", which fails the running test instead of passing a
// zero on to the checks.
std::vector<voice::Keyframe> Keyframes(const json& list) {
  std::vector<voice::Keyframe> out;
  for (const json& k : list) out.push_back({k.at("t").get<double>(), k.at("i").get<int>()});
  return out;
}

TEST(VoicePack, EveryStoryClipDecodesAndItsKeyframesPassTheChecks) {
  for (const std::string code : kCodes) {
    const json authored = ReadJson(kContent / "Text Story" / (code + ".json"));
    const json packed = ReadJson(kPack / "Text Story" / (code + ".json"));
    ASSERT_FALSE(packed.is_discarded()) << code;
    // The loop below reads both lists with one index, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(packed.at("segments").size(), authored.at("segments").size()) << code;
    for (size_t n = 0; n < authored["segments"].size(); ++n) {
      const json& a = authored["segments"][n];
      const json& p = packed["segments"][n];
      const std::string id = a.at("id");
      SCOPED_TRACE(code + " " + id);
      EXPECT_EQ(p.at("id"), a.at("id"));
      EXPECT_EQ(p.at("text"), a.at("text"));
      const std::filesystem::path file = kPack / "Audios" / code / "Story" / (id + ".ogg");
      // The idle entry is never spoken: it must have neither a clip nor a "keyframes" key, not
      // even an empty list.
      if (id == "chapter_index") {
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(p.contains("keyframes"));
        continue;
      }
      const auto clip = Decode(file);
      if (!clip) continue;
      // An authored list may be empty, as a card's is, and CheckKeyframes answers an empty list
      // with "no keyframes". Authored lists are therefore compared with their source only, and the
      // clip is just required to hold speech somewhere.
      if (a.contains("keyframes")) {
        EXPECT_EQ(p.at("keyframes"), a.at("keyframes")) << "authored keyframes are kept as they are";
        EXPECT_LT(voice::LastSpeechSample(clip->Data()), clip->Samples()) << "and the clip is not silent";
        EXPECT_GE(voice::LastSpeechSample(clip->Data()), 0);
        continue;
      }
      const std::vector<voice::Keyframe> keyframes = Keyframes(p.at("keyframes"));
      EXPECT_EQ(voice::CheckKeyframes(keyframes, clip->Data(), clip->Frequency()), "");
      // This one is fatal because back() on an empty vector is undefined.
      ASSERT_GE(keyframes.size(), 2u) << "a word and the end";
      // The last keyframe counts the whole text, so its i equals the length in code points; a byte
      // count would be larger for any accented text.
      EXPECT_EQ(keyframes.back().i, voice::CodePoints(a.at("text").get<std::string>()));
    }
  }
}

TEST(VoicePack, CardsStayUnhighlightedAndTheLanguagesDiffer) {
  const json en = ReadJson(kPack / "Text Story" / "EN.json");
  const json es = ReadJson(kPack / "Text Story" / "ES.json");
  for (const json* story : {&en, &es})
    for (const json& entry : story->at("segments"))
      if (entry.at("id") == "chapter1") {
        // The key must be present with an empty list; at() throws if it is absent.
        EXPECT_EQ(entry.at("keyframes"), json::array());
      }

  const json& enFirst = en["segments"][2];  // after the idle entry and the first card
  const json& esFirst = es["segments"][2];
  // Equal ids at the same index show that one passage is compared across the two languages. The id
  // also names both clip files below, so a mismatch ends the test.
  ASSERT_EQ(enFirst.at("id"), esFirst.at("id"));
  EXPECT_NE(enFirst.at("text"), esFirst.at("text"));
  EXPECT_NE(enFirst.at("keyframes"), esFirst.at("keyframes"));
  const std::string id = enFirst.at("id");
  const auto enClip = Decode(kPack / "Audios/EN/Story" / (id + ".ogg"));
  const auto esClip = Decode(kPack / "Audios/ES/Story" / (id + ".ogg"));
  ASSERT_TRUE(enClip && esClip);
  EXPECT_NE(enClip->Samples(), esClip->Samples());
}

TEST(VoicePack, TheProgramLoadsTheClipsByTheirResourcePaths) {
  TestEngine engine;
  for (const char* path :
       {"Audios/EN/Story/c1_1", "Audios/ES/Story/chapter4", "Sounds/ES/Companion/Forest/companion_oh_you_find_house"}) {
    // These paths have neither the pack folder nor the ".ogg" ending that the other tests spell
    // out; finding the file from them is left to LoadClip, as in the program.
    const auto clip = platform::LoadClip(*engine, path);
    ASSERT_TRUE(clip) << path;
    EXPECT_GT(clip->Length(), 0.5) << path;
  }
}

// The AR screen's reminder loads its seven voices by these paths, in both languages.
TEST(VoicePack, TheReminderVoicesAreWhereTheReminderLoadsThem) {
  TestEngine engine;
  const char* const generic[] = {"Hello_Are_You_There", "Hello_Are_You_There_Lets_Explore",
                                 "Hello_Are_You_There_Lets_Learn", "Hello_Are_You_There_Lets_Play",
                                 "Hey_Do_You_Want_Play_With_Me"};
  const char* const tracking[] = {"Find_A_Cube_With_Camera", "Hi_Are_You_There_Look_Blocks_Using_Camera"};
  std::vector<std::string> paths;
  // Each path starts with a slash so that it can be appended to the language folder, giving for
  // example "Sounds/EN/Companion/Reminders/Hello_Are_You_There".
  for (const char* n : generic) paths.push_back(std::string("/Companion/Reminders/") + n);
  for (const char* n : tracking) paths.push_back(std::string("/Companion/Reminders/In Tracking/") + n);
  for (const std::string& path : paths) {
    const auto en = platform::LoadClip(*engine, "Sounds/EN" + path);
    const auto es = platform::LoadClip(*engine, "Sounds/ES" + path);
    ASSERT_TRUE(en && es) << path;
    EXPECT_GT(en->Length(), 0.8) << path;
    EXPECT_GT(es->Length(), 0.8) << path;
    // Differing sample counts show that the two languages do not share one recording.
    EXPECT_NE(en->Samples(), es->Samples()) << path;
  }
}

TEST(VoicePack, CompanionLinesAreInTheirCallersFolders) {
  for (const std::string code : kCodes)
    for (const CompanionSentence& s : kCompanionSentences) {
      // The parts are joined without separators, so a sentence's folder has to bring its own
      // slashes at both ends, as in "Sounds/ES" + "/Companion/Forest/" + id.
      const std::filesystem::path file =
          kPack / ("Sounds/" + code + std::string(s.folder) + std::string(s.id) + ".ogg");
      SCOPED_TRACE(file.string());
      const auto clip = Decode(file);
      // Decode has already recorded the failure, so a missing clip is passed over and the
      // remaining lines are still checked.
      if (clip) {
        EXPECT_GE(voice::LastSpeechSample(clip->Data()), 0);
      }
    }
}

// A clip of 2 s at 1 kHz: silent to 0.3 s, a full tone to 1.3 s, a faint one (-46 dB, below
// the speech floor) to 1.6 s, silent after.
std::vector<float> Fixture() {
  // At 1 kHz a sample's index is its time in milliseconds: the tone fills samples 300 to 1299,
  // which is why the tests expect the last speech at 1.299 s.
  std::vector<float> s(2000, 0.0f);
  for (int n = 300; n < 1300; ++n) s[static_cast<size_t>(n)] = std::sin(0.9f * static_cast<float>(n));
  for (int n = 1300; n < 1600; ++n) s[static_cast<size_t>(n)] = 0.005f;
  return s;
}

TEST(VoiceChecks, NameTheFirstFault) {
  struct Case {
    const char* what;
    std::vector<voice::Keyframe> keyframes;
    const char* fault;  // a part of the reason; empty when the keyframes pass
  };
  // Times are in seconds against speech from 0.3 to 1.299. A first word at 0.25 passes although it
  // is 50 ms early, while one at 0.1 does not. An end at 1.4 passes, but one at 1.1, 199 ms before
  // the last speech, is refused.
  const Case cases[] = {
      {"words and the end", {{0.25, 0}, {0.8, 4}, {1.299, 9}}, ""},
      {"an end after the speech has stopped", {{0.25, 0}, {0.8, 4}, {1.4, 9}}, ""},
      {"a time that stands still", {{0.3, 0}, {0.3, 4}, {1.299, 9}}, "does not rise"},
      {"a character count that goes back", {{0.3, 0}, {0.8, 4}, {0.9, 3}, {1.299, 9}}, "does not rise"},
      {"a word in silence", {{0.1, 0}, {0.8, 4}, {1.299, 9}}, "keyframe 0 (t 0.100 s, i 0) is followed by no speech"},
      {"a word over faint sound",
       {{0.3, 0}, {1.4, 4}, {1.45, 9}},
       "keyframe 1 (t 1.400 s, i 4) is followed by no speech"},
      {"an end far before the last speech", {{0.3, 0}, {0.8, 4}, {1.1, 9}}, "from the last speech (1.299 s)"},
      {"no keyframes", {}, "no keyframes"},
  };
  const std::vector<float> clip = Fixture();
  for (const Case& c : cases) {
    const std::string reason = voice::CheckKeyframes(c.keyframes, clip, 1000);
    // Passing cases need an exact comparison, because find("") succeeds in any string and would
    // accept every reason.
    if (*c.fault == '\0')
      EXPECT_EQ(reason, "") << c.what;
    else
      EXPECT_NE(reason.find(c.fault), std::string::npos) << c.what << ": " << reason;
  }
  // The keyframes rise properly here, so the silent samples are the only thing left to report.
  EXPECT_EQ(
      voice::CheckKeyframes(std::vector<voice::Keyframe>{{0.0, 0}, {0.1, 1}}, std::vector<float>(500, 0.0f), 1000),
      "the clip is silent");
}

TEST(VoiceChecks, KeyframesCountCodePointsFromEachWordStart) {
  // "¿Qué pasa?": espeak-ng reports the words at 1-based code points 2 and 6.
  const std::string text = "\xC2\xBFQu\xC3\xA9 pasa?";
  // Each event holds the time in milliseconds, the 1-based position and the length of a word.
  // Position 2 becomes i = 1, the number of code points before "Qué", and position 6 becomes i =
  // 5.
  const voice::WordEvent words[] = {{300, 2, 3}, {800, 6, 4}};
  const std::vector<voice::Keyframe> k = voice::MakeKeyframes(words, text, Fixture(), 1000);
  ASSERT_EQ(k.size(), 3u);
  EXPECT_DOUBLE_EQ(k[0].t, 0.3);
  EXPECT_EQ(k[0].i, 1);
  EXPECT_DOUBLE_EQ(k[1].t, 0.8);
  EXPECT_EQ(k[1].i, 5);
  EXPECT_DOUBLE_EQ(k[2].t, 1.299) << "the last sample above the speech floor";
  // The text has 10 code points but 12 bytes, since "¿" and "é" take two bytes each.
  EXPECT_EQ(k[2].i, 10);
  EXPECT_EQ(voice::CheckKeyframes(k, Fixture(), 1000), "");
}

}  // namespace
