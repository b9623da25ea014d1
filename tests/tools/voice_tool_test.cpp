// The voice tool (tools/voice) run as the build runs it, on a small story of its own: the
// suffix of an id picks its speaker's voice, the story texts reach the pack with keyframes
// (authored lists kept), an unchanged rerun synthesises nothing, a changed text makes its
// clip alone again, and a clip that cannot be made fails the run naming language and id.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioClip.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The status stays -1 when the tool could not be started or did not exit normally, which keeps
// both apart from its own exit codes 0 and 1.
struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Each test gets a fresh temporary folder holding the tool's content, pack and stamps. Runs within
// one test therefore see each other's results, while runs of different tests do not.
class VoiceTool : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavik-voice-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // the real name is known only afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    WriteVoices("es-419");
    WriteStory("EN", "The wolf ran into the forest.");
    WriteStory("ES", "El lobo corrió al bosque.");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& rel, const std::string& text) {
    fs::create_directories((dir_ / "content" / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool is started.
    std::ofstream(dir_ / "content" / rel) << text;
  }
  // The Spanish voice is a parameter so that a test can name one that does not exist. The wolf's
  // rate of 110 against the narrator's 150 is what the length comparison relies on.
  void WriteVoices(const std::string& spanish) {
    json voices;
    voices["EN"]["narrator"] = {{"voice", "en-us"}, {"rate", 150}, {"pitch", 50}, {"range", 50}};
    voices["EN"]["speakers"]["_wolf"] = {
        {"voice", "en-us"}, {"variant", "m7"}, {"rate", 110}, {"pitch", 20}, {"range", 40}};
    voices["ES"]["narrator"] = {{"voice", spanish}, {"rate", 150}, {"pitch", 50}, {"range", 50}};
    Write("Voices.json", voices.dump());
  }
  // An idle entry, a card with its authored empty list, a passage, and the same passage
  // in the wolf's voice.
  void WriteStory(const std::string& code, const std::string& passage) {
    const json story = {{"segments",
                         {{{"id", "chapter_index"}, {"text", "Idle"}},
                          {{"id", "chapter1"}, {"text", "One*Two"}, {"keyframes", json::array()}},
                          {{"id", "p1"}, {"text", passage}},
                          {{"id", "p1_wolf"}, {"text", passage}}}}};
    Write("Text Story/" + code + ".json", story.dump());
  }

  ToolRun RunTool() {
    // The quotes keep folders with spaces whole in the shell, and 2>&1 brings error messages into
    // the same captured output.
    const std::string command = std::string("'") + TAVIK_VOICE_TOOL + "' --content '" + (dir_ / "content").string() +
                                "' --pack '" + (dir_ / "pack").string() + "' --stamps '" + (dir_ / "stamps").string() +
                                "' --workers 2 2>&1";
    ToolRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    // The output is read to its end before pclose; otherwise a tool with much to say could block
    // on a full pipe while this process waits for it.
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) run.output.append(buffer, n);
    // pclose returns a wait status, from which the exit code can be taken only after a normal
    // exit.
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  fs::path Clip(const std::string& code, const std::string& id) const {
    return dir_ / "pack" / "Audios" / code / "Story" / (id + ".ogg");
  }
  json PackStory(const std::string& code) const {
    std::ifstream in(dir_ / "pack" / "Text Story" / (code + ".json"));
    return json::parse(in, nullptr, false);
  }
  std::shared_ptr<platform::AudioClip> Decode(const fs::path& file) const {
    std::string error;
    auto clip = platform::AudioClip::Decode(file, error);
    EXPECT_TRUE(clip) << file << ": " << error;
    return clip;
  }

  fs::path dir_;
};

TEST_F(VoiceTool, VoicesEachSpeakerAndAddsKeyframesToTheStoryTexts) {
  const ToolRun run = RunTool();
  ASSERT_EQ(run.status, 0) << run.output;
  const auto narrator = Decode(Clip("EN", "p1"));
  const auto wolf = Decode(Clip("EN", "p1_wolf"));
  ASSERT_TRUE(narrator && wolf);
  // The rates alone suggest a ratio of about 150 / 110 = 1.36, so 1.2 leaves room for pauses and
  // the other voice settings.
  EXPECT_GT(wolf->Length(), narrator->Length() * 1.2) << "the wolf's voice is the slower one";
  EXPECT_FALSE(fs::exists(Clip("EN", "chapter_index")));
  // A card is spoken too, even though its keyframe list is empty.
  EXPECT_TRUE(Decode(Clip("ES", "chapter1")));

  const json story = PackStory("EN");
  ASSERT_FALSE(story.is_discarded());
  const json& s = story.at("segments");
  EXPECT_FALSE(s[0].contains("keyframes")) << "the idle entry";
  EXPECT_EQ(s[1].at("keyframes"), json::array()) << "the card's authored list";
  ASSERT_EQ(s[2].at("keyframes").size(), 7u) << "six words and the end";
  EXPECT_EQ(s[2]["keyframes"][1].at("i"), 4) << "\"wolf\" starts after \"The \"";
  // The end keyframe counts all 29 characters of the sentence, including its full stop.
  EXPECT_EQ(s[2]["keyframes"][6].at("i"), 29);
}

TEST_F(VoiceTool, SynthesisesOnlyWhatChanged) {
  ASSERT_EQ(RunTool().status, 0);
  // The write time is kept because an unchanged time after a rerun shows that the clip was not
  // written again.
  const auto before = fs::last_write_time(Clip("EN", "p1"));
  const auto keyframes = PackStory("EN").at("segments")[2].at("keyframes");

  ToolRun again = RunTool();
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output, "") << "nothing to synthesise";
  EXPECT_EQ(fs::last_write_time(Clip("EN", "p1")), before);
  EXPECT_EQ(PackStory("EN").at("segments")[2].at("keyframes"), keyframes) << "the keyframes come from the stamps";

  WriteStory("ES", "El lobo corrió y corrió al bosque.");
  again = RunTool();
  ASSERT_EQ(again.status, 0) << again.output;
  // Two clips are due because the Spanish passage is used by both p1 and p1_wolf; the English ones
  // and the Spanish card are unchanged.
  EXPECT_NE(again.output.find("synthesising 2 of "), std::string::npos) << again.output;
  EXPECT_EQ(fs::last_write_time(Clip("EN", "p1")), before);
  // The new sentence has 34 code points, though its two "ó" make it 36 bytes.
  EXPECT_EQ(PackStory("ES").at("segments")[2].at("keyframes").back().at("i"), 34);
}

TEST_F(VoiceTool, AClipThatCannotBeMadeFailsTheRunNamingLanguageAndId) {
  // The voices are replaced before the first run, so no earlier Spanish clip or stamp can stand in
  // for the failed one.
  WriteVoices("no-such-voice");
  const ToolRun run = RunTool();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("ES p1: espeak-ng has no voice no-such-voice"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "pack" / "Text Story" / "ES.json")) << "no story text without its clips";
}

}  // namespace
