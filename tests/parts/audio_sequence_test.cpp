// The narrated clip sequences: clips loaded by path in the current language, played one after the
// other while narration is on.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/AudioSequence.h"

using namespace platform;
using audio_test::Named;
using audio_test::NewSource;
namespace fs = std::filesystem;

namespace {

// The time one engine frame advances. A source started during a frame's update has played this
// long when the frame ends.
constexpr float kFrame = 1.0f / 60;

// A pack of sound files in a fresh folder, removed with it.
class SoundPack {
 public:
  // The process id and a running number make the folder unique among parallel test programs and
  // among packs within one. Removing it first clears leftovers of an earlier run that happened to
  // have the same id.
  SoundPack() {
    static std::atomic<int> n{0};
    root_ = fs::temp_directory_path() / ("tavik-sequence-pack-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(root_);
  }
  // Uses the form that reports through an error code, because an exception must not leave a
  // destructor.
  ~SoundPack() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Not copyable, since the folder is removed with its owner and a copy's end would delete it
  // under the original.
  SoundPack(const SoundPack&) = delete;
  SoundPack& operator=(const SoundPack&) = delete;

  // Writes the resource path rel + ".wav": seconds of a quiet mono tone at 8 kHz.
  void Write(const std::string& rel, double seconds) {
    const fs::path file = root_ / (rel + ".wav");
    fs::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    // Rounds instead of cutting off, so a product a hair below a whole number does not lose a
    // sample. 0.2 s gives 1600 samples, and the tests can compare lengths exactly.
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * 8000));
    std::vector<float> data(static_cast<size_t>(frames), 0.1f);
    EXPECT_EQ(sf_writef_float(sf, data.data(), frames), frames);
    sf_close(sf);
  }
  TestEngine::Config Config() const {
    TestEngine::Config c;
    c.pack = root_;
    return c;
  }

 private:
  fs::path root_;
};

// English and Spanish clips of different lengths, so that a test can tell them apart.
void WriteNarration(SoundPack& pack) {
  pack.Write("Audios/EN/Seq/one", 0.2);
  pack.Write("Audios/EN/Seq/two", 0.3);
  pack.Write("Audios/ES/Seq/one", 0.25);
  pack.Write("Audios/ES/Seq/two", 0.35);
}

// The paths are set inside the Build call, so they are in place when the sequence is enabled and
// its clips are already loaded on return. With ownSource false the object still has a source of
// its own, but aso names another, so a test can see which one is used. The engine owns the result.
AudioSequence* NewSequence(TestEngine& e, std::vector<std::string> paths, bool ownSource = true) {
  AudioSequence* seq = nullptr;
  e->Build([&] {
    Object* o = e->CreateObject("narrator");
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = false;
    seq = o->AddComponent<AudioSequence>();
    seq->rel_pathes = std::move(paths);
    if (!ownSource) seq->aso = NewSource(*e, nullptr, "elsewhere");
  });
  return seq;
}

struct LanguageCase {
  LANGUAGES lang;
  double oneSeconds;
};

// Found by the test library through the parameter's type, so a failing case is printed as EN or ES
// instead of raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << (c.lang == LANGUAGES::ES ? "ES" : "EN"); }

class AudioSequenceLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(AudioSequenceLanguages, LoadsAudiosCodePathAndLeavesAMissingOneEmpty) {
  const LanguageCase c = GetParam();
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::LANGUAGE_APP = c.lang;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/missing", "Seq/two"});
  // The missing clip keeps its place as an empty entry, so the positions still match the paths.
  ASSERT_EQ(seq->audios.size(), 3u);
  ASSERT_TRUE(seq->audios[0]);
  EXPECT_EQ(seq->audios[0]->Name(), "one");
  EXPECT_DOUBLE_EQ(seq->audios[0]->Length(), c.oneSeconds);
  EXPECT_FALSE(seq->audios[1]);
  EXPECT_TRUE(e.Log().Contains("audio clip 'Audios/" + LanguageCode(c.lang) + "/Seq/missing' is missing from the pack"));
  ASSERT_TRUE(seq->audios[2]);
  // -1 means not started. The first step then lands on index 0.
  EXPECT_EQ(seq->i, -1);
}

INSTANTIATE_TEST_SUITE_P(Both, AudioSequenceLanguages,
                         ::testing::Values(LanguageCase{LANGUAGES::EN, 0.2}, LanguageCase{LANGUAGES::ES, 0.25}));

TEST(AudioSequencePlay, WaitsForNarrationModeThenStartsFromTheFirstClipThatFrame) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/two"});
  AudioSource* src = seq->GetComponent<AudioSource>();
  // Two seconds without narration: loaded clips alone must not start the sequence.
  e.Frames(120);
  EXPECT_EQ(seq->i, -1);
  EXPECT_FALSE(src->IsPlaying());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  e.Frames(1);
  EXPECT_EQ(seq->i, 0);
  ASSERT_TRUE(src->IsPlaying());
  EXPECT_EQ(src->clip->Name(), "one");
  EXPECT_NEAR(src->Time(), kFrame, 1e-4) << "started in this frame's update";
}

TEST(AudioSequencePlay, MovesOnWhenTheSourceStopsPassesAnEmptyClipAndFallsSilentAfterTheLast) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/missing", "Seq/two"});
  AudioSource* src = seq->GetComponent<AudioSource>();
  // Frame 1 starts "one" (0.2 s: 12 frames); it ends at the end of frame 12.
  e.Frames(12);
  EXPECT_EQ(seq->i, 0);
  EXPECT_FALSE(src->IsPlaying());
  e.Frames(1);  // the empty entry: nothing plays
  EXPECT_EQ(seq->i, 1);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_FALSE(src->clip);
  e.Frames(1);  // and the next frame moves on
  EXPECT_EQ(seq->i, 2);
  ASSERT_TRUE(src->IsPlaying());
  EXPECT_EQ(src->clip->Name(), "two");
  // "two" started in frame 14 and needs 18 frames, so it ends with frame 31. The extra 120 frames
  // then show that the sequence neither wraps round nor runs past its last index.
  e.Frames(18);  // 0.3 s
  EXPECT_FALSE(src->IsPlaying());
  e.Frames(120);
  EXPECT_EQ(seq->i, 2) << "silent after the last";
  EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioSequencePlay, NarrationSwitchedOffHoldsTheSequenceWhereItIs) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/two"});
  // The clip is under way when narration goes off. It ends by itself within the 60 frames, so the
  // switch holds back the next clip and does not cut the present one.
  e.Frames(2);
  TavikStoriesManager::NARRATION_MODE_APP = false;
  e.Frames(60);
  EXPECT_EQ(seq->i, 0) << "the first clip ended, but the second waits for narration";
  TavikStoriesManager::NARRATION_MODE_APP = true;
  e.Frames(1);
  EXPECT_EQ(seq->i, 1);
}

TEST(AudioSequencePlay, EnablingAgainReloadsInTheCurrentLanguageAndStartsOver) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/two"});
  AudioSource* src = seq->GetComponent<AudioSource>();
  // 60 frames are ample for both English clips, which take 12 and 18, so the sequence has finished
  // before it is enabled again.
  e.Seconds(1);
  ASSERT_EQ(seq->i, 1);
  ASSERT_FALSE(src->IsPlaying());
  seq->SetEnabled(false);
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::ES;
  seq->SetEnabled(true);
  // Enabling resets the position at once, before any frame, and the next frame starts the first
  // clip.
  EXPECT_EQ(seq->i, -1);
  e.Frames(1);
  EXPECT_EQ(seq->i, 0);
  ASSERT_TRUE(src->IsPlaying());
  EXPECT_DOUBLE_EQ(src->clip->Length(), 0.25) << "the Spanish clip";
}

TEST(AudioSequencePlay, StartingAClipStopsWhatTheSourcePlayedAndASetSourceIsUsed) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  AudioSequence* seq = NewSequence(e, {"Seq/one"}, /*ownSource=*/false);
  AudioSource* own = seq->GetComponent<AudioSource>();
  AudioSource* set = seq->aso.Get();
  set->clip = Named("chatter", 5);
  set->Play();
  // Half a second into a 5 s clip. If the sequence merely swapped the clip and let the source run
  // on, the time read below would be above 0.5 s instead of one frame.
  e.Frames(30);
  TavikStoriesManager::NARRATION_MODE_APP = true;
  e.Frames(1);
  EXPECT_EQ(set->clip->Name(), "one");
  EXPECT_NEAR(set->Time(), kFrame, 1e-4) << "a fresh play, not the chatter's";
  EXPECT_FALSE(own->IsPlaying());
}

TEST(AudioSequencePlay, WithNoPathsOrNoSourceNothingHappens) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* empty = NewSequence(e, {});
  AudioSequence* mute = nullptr;
  // This object gets no AudioSource and no aso, so its clip has nowhere to play. The position must
  // stay at -1 and no error may be logged, just as with an empty list.
  e->Build([&] {
    mute = e->CreateObject("no source")->AddComponent<AudioSequence>();
    mute->rel_pathes = {"Seq/one"};
  });
  e.Frames(30);
  EXPECT_EQ(empty->i, -1);
  EXPECT_EQ(mute->i, -1);
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

}  // namespace
