// The sound helpers: the interface sounds of the global sound manager and the pack's
// synthesised sounds behind them, the random sentences, the narrated clip sequences, the
// varied sounds and the footsteps.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "activities/forest/PAudioContext.h"
#include "activities/forest/PAudioPlay.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "scenes/Scenes.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/AudioSequence.h"
#include "ui/FootStep.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/RandomAudioPlayer.h"
#include "ui/VarSound.h"

using namespace platform;
using audio_test::NewSource;
namespace fs = std::filesystem;

namespace {

// Checks sound components by running an engine frame by frame and reading source times, clip names
// and log lines instead of listening. Small rigs build the objects with synthetic clips whose
// lengths are whole numbers of 1/60 s frames, so that a test can say in which frame a sound starts
// or ends. Random choices are checked by a twin generator, by counts over many draws or by bounds.
// The narration tests write their own sound files into a temporary pack, while the interface sound
// tests read the real one.
constexpr float kFrame = 1.0f / 60;

// A clip of the given seconds of a quiet constant, named so that log lines tell it apart.
std::shared_ptr<AudioClip> Named(const std::string& name, double seconds, int rate = 8000) {
  // Rounding matters because a product such as seconds times rate can land just below a whole
  // number, and a plain cast would then drop a sample. At the default rate 0.5 s gives 4000
  // samples.
  return std::make_shared<AudioClip>(name, 1, rate,
                                     std::vector<float>(static_cast<size_t>(std::llround(seconds * rate)), 0.05f));
}

// Every entry of the log containing text, in order.
std::vector<std::string> Lines(const LogCapture& log, const std::string& text) {
  // The texts are copied, so the result stays as it was when later frames add to the log. Matching
  // is by substring, so a longer search text narrows the result.
  std::vector<std::string> out;
  for (const LogEntry& entry : log.Entries())
    if (entry.text.find(text) != std::string::npos) out.push_back(entry.text);
  return out;
}

// ==== GlobalSoundsManager =====================================================================

// A manager with its three sources, each busy with a long clip of its own, and a distinct
// clip for every operation.
struct SoundsRig {
  explicit SoundsRig(TestEngine& e) {
    Object* o = e->CreateObject("Tavik Stories");
    sounds = o->AddComponent<GlobalSoundsManager>();
    // Walks the three source fields through pointers to members, so each gets its own component
    // with the same set-up. The 5 s clip outlasts the stretches these tests run, so a source that
    // was left alone is still in the middle of it.
    for (Ref<AudioSource> GlobalSoundsManager::*src :
         {&GlobalSoundsManager::btnAudioSrc, &GlobalSoundsManager::bookAudioSrc, &GlobalSoundsManager::effectAudioSrc}) {
      AudioSource* s = o->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->clip = Named("busy", 5);
      sounds->*src = s;
    }
    sounds->btn1Clip = Named("btn1", 0.5);
    sounds->btn2Clip = Named("btn2", 0.5);
    sounds->bookOpenClip = Named("open", 0.5);
    sounds->bookChapterChangedClip = Named("chapter", 0.5);
    sounds->bookPageChangedClips = {Named("page", 0.5)};
    sounds->unlockEffect = Named("unlock", 0.5);
  }
  // Reads the fields at the time of the call, so a source that a test has set to null comes back
  // as a null pointer.
  std::vector<AudioSource*> Sources() const {
    return {sounds->btnAudioSrc.Get(), sounds->bookAudioSrc.Get(), sounds->effectAudioSrc.Get()};
  }
  GlobalSoundsManager* sounds;
};

// One row for each operation. The pointers to members let a single test body call any operation
// and find the source it should use, without a rig existing when the table is built.
struct SoundOpCase {
  const char* op;
  void (GlobalSoundsManager::*call)();
  Ref<AudioSource> GlobalSoundsManager::*source;
  const char* clip;
  int delayFrames;  // frames before the first sample
};

// Named by its operation: googletest would print the bytes, padding included.
void PrintTo(const SoundOpCase& c, std::ostream* os) { *os << c.op; }

class GlobalSoundsOps : public ::testing::TestWithParam<SoundOpCase> {};

// Sets the three sources going for 30 frames, so each stands at 0.5 s. After the call, the
// operation's own source must be back at 0 with the new clip, while the other two still read 0.5.
TEST_P(GlobalSoundsOps, EachPutsItsClipOnItsSourceReplacingWhatPlayedAndPlaysIt) {
  const SoundOpCase c = GetParam();
  TestEngine e;
  SoundsRig rig(e);
  for (AudioSource* s : rig.Sources()) s->Play();
  e.Frames(30);
  AudioSource* mine = (rig.sounds->*c.source).Get();

  (rig.sounds->*c.call)();
  ASSERT_TRUE(mine->clip);
  EXPECT_EQ(mine->clip->Name(), c.clip);
  EXPECT_TRUE(mine->IsPlaying());
  EXPECT_EQ(mine->Time(), 0) << "the busy clip was replaced, not continued";
  for (AudioSource* other : rig.Sources()) {
    if (other == mine) continue;
    EXPECT_EQ(other->clip->Name(), "busy") << "the other sources are left alone";
    EXPECT_NEAR(other->Time(), 0.5, 1e-4);
  }

  // 0.5 s of clip after the delay: it plays exactly then and ends.
  e.Frames(c.delayFrames);
  // For the operations without a delay, zero frames have run here, and this only repeats the check
  // made right after the call.
  EXPECT_EQ(mine->Time(), 0) << "nothing heard before the delay is over";
  e.Frames(1);
  EXPECT_NEAR(mine->Time(), kFrame, 1e-5);
  // With the frame before, this makes 29 of the clip's 30 frames (0.5 s at 60 per second), so it
  // must still sound. The next frame is the thirtieth and ends it.
  e.Frames(28);
  EXPECT_TRUE(mine->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(mine->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, GlobalSoundsOps,
    ::testing::Values(
        SoundOpCase{"Btn1", &GlobalSoundsManager::PlayBtn1ClickSound, &GlobalSoundsManager::btnAudioSrc, "btn1", 0},
        SoundOpCase{"Btn2", &GlobalSoundsManager::PlayBtn2ClickSound, &GlobalSoundsManager::btnAudioSrc, "btn2", 0},
        SoundOpCase{"BookOpen", &GlobalSoundsManager::PlayBookOpenSound, &GlobalSoundsManager::bookAudioSrc, "open",
                    0},
        SoundOpCase{"Chapter", &GlobalSoundsManager::PlayBookChapterChangedSound,
                    &GlobalSoundsManager::bookAudioSrc, "chapter", 0},
        SoundOpCase{"Page", &GlobalSoundsManager::PlayBookPageChangedSound, &GlobalSoundsManager::bookAudioSrc,
                    "page", 0},
        // One second later: 60 frames of silence.
        SoundOpCase{"Unlock", &GlobalSoundsManager::PlayUnlockEffect, &GlobalSoundsManager::effectAudioSrc, "unlock",
                    60}),
    [](const ::testing::TestParamInfo<SoundOpCase>& i) { return std::string(i.param.op); });

// Scene events address an operation by its name, so renaming one in the type information would
// break them without a compile error. One operation is also called through its entry, to show that
// the entry leads to the right method.
TEST(GlobalSounds, TheOperationsAreReachableByName) {
  TestEngine e;
  SoundsRig rig(e);
  const TypeInfo& type = rig.sounds->GetType();
  for (const char* op : {"PlayBtn1ClickSound", "PlayBtn2ClickSound", "PlayBookOpenSound",
                         "PlayBookChapterChangedSound", "PlayBookPageChangedSound", "PlayUnlockEffect"})
    ASSERT_NE(type.FindOp(op), nullptr) << op;
  type.FindOp("PlayBtn2ClickSound")->call(*rig.sounds, {});
  EXPECT_EQ(rig.sounds->btnAudioSrc->clip->Name(), "btn2");
  EXPECT_TRUE(rig.sounds->btnAudioSrc->IsPlaying());
}

TEST(GlobalSounds, APageTurnDrawsEveryEntryOfItsListAndNothingElse) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->bookPageChangedClips = {Named("p0", 0.1), Named("p1", 0.1), Named("p2", 0.1)};
  std::map<std::string, int> seen;
  // An even draw gives each of the three clips about 30 of the 90 turns. Asking for more than 10
  // leaves wide room for chance, yet catches an entry that is never or hardly ever drawn.
  for (int i = 0; i < 90; ++i) {
    rig.sounds->PlayBookPageChangedSound();
    ASSERT_TRUE(rig.sounds->bookAudioSrc->IsPlaying());
    ++seen[rig.sounds->bookAudioSrc->clip->Name()];
  }
  EXPECT_EQ(seen.size(), 3u);
  for (const auto& [name, count] : seen) EXPECT_GT(count, 10) << name;
}

// With nothing to draw from, the call must return before it touches the source. After 6 frames the
// old clip stands at 0.1 s, and both its name and its time must survive the call.
TEST(GlobalSounds, AnEmptyPageListLeavesTheBookSourceAlone) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->bookPageChangedClips.clear();
  rig.sounds->bookAudioSrc->Play();
  e.Frames(6);
  rig.sounds->PlayBookPageChangedSound();
  EXPECT_EQ(rig.sounds->bookAudioSrc->clip->Name(), "busy");
  EXPECT_NEAR(rig.sounds->bookAudioSrc->Time(), 0.1, 1e-4) << "still the play under way";
}

TEST(GlobalSounds, RepeatingAnOperationRestartsItsClip) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->PlayBtn1ClickSound();
  e.Frames(12);
  EXPECT_NEAR(rig.sounds->btnAudioSrc->Time(), 0.2, 1e-4);
  rig.sounds->PlayBtn2ClickSound();  // the two clicks share one source: the second replaces the first
  EXPECT_EQ(rig.sounds->btnAudioSrc->clip->Name(), "btn2");
  EXPECT_EQ(rig.sounds->btnAudioSrc->Time(), 0);
  // An unlock asked again during its delay counts the second from the new call.
  rig.sounds->PlayUnlockEffect();
  e.Frames(30);
  rig.sounds->PlayUnlockEffect();
  // These 59 frames end 89 frames after the first call. Had the first call's delay still counted,
  // the clip would have started at frame 60, so a time of 0 shows that the second call replaced
  // it.
  e.Frames(59);
  EXPECT_EQ(rig.sounds->effectAudioSrc->Time(), 0);
  // Frame 60 ends the new delay and frame 61 plays the first part of the clip, hence two more
  // frames.
  e.Frames(2);
  EXPECT_GT(rig.sounds->effectAudioSrc->Time(), 0);
}

TEST(GlobalSounds, ASoundWithoutASourceOrClipIsSilent) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->btnAudioSrc = nullptr;
  rig.sounds->PlayBtn1ClickSound();
  rig.sounds->PlayBtn2ClickSound();
  // The book source still holds its long clip here but was never started. Finding it silent shows
  // that a missing clip does not make the operation play whatever the source already has.
  rig.sounds->bookOpenClip = nullptr;
  rig.sounds->PlayBookOpenSound();
  EXPECT_FALSE(rig.sounds->bookAudioSrc->IsPlaying());
  e.Frames(2);
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

// ---- the first scene's manager and the pack's interface sounds --------------------------------

TestEngine::Config WithScenes() {
  // Scene registration is what lets a test load a scene by its name. The tests that build their
  // own objects do without it.
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

// Loads the real first scene and checks the wiring that the rig above only imitates, so a change
// in how the scene is built shows up here even while the operation tests still pass.
TEST(GlobalSoundsScene, ThePersistentObjectCarriesTheManagerWithThreeSourcesAndThePacksSounds) {
  TestEngine e(WithScenes());
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
  Object* root = e->Find("Tavik Stories");
  ASSERT_NE(root, nullptr);
  auto* sounds = root->GetComponent<GlobalSoundsManager>();
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(GlobalSoundsManager::Instance(), sounds);
  EXPECT_EQ(root->GetComponent<TavikStoriesManager>()->globalSoundsManager.Get(), sounds);

  // A set drops duplicates, so a size of three proves that no two fields share a source. A single
  // null would still count as one entry, which is why each pointer is checked as well.
  std::set<AudioSource*> sources = {sounds->btnAudioSrc.Get(), sounds->bookAudioSrc.Get(),
                                    sounds->effectAudioSrc.Get()};
  EXPECT_EQ(sources.size(), 3u) << "three distinct sources";
  for (AudioSource* s : sources) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetObject(), root);
    EXPECT_FALSE(s->IsPlaying()) << "nothing sounds at start-up";
  }
  EXPECT_EQ(root->GetTransform()->GetChild(0)->GetObject()->Name(), "Canvas") << "the canvas stays the first child";

  // Holds the clip by reference, which works because the manager's fields outlive the list made in
  // the loop below.
  struct Expect {
    const std::shared_ptr<AudioClip>& clip;
    const char* name;
  };
  for (const Expect& x : {Expect{sounds->btn1Clip, "button_tok"}, Expect{sounds->btn2Clip, "button_tik"},
                          Expect{sounds->bookOpenClip, "book_open"},
                          Expect{sounds->bookChapterChangedClip, "chapter_change"},
                          Expect{sounds->unlockEffect, "unlock_chime"}}) {
    ASSERT_TRUE(x.clip) << x.name;
    EXPECT_EQ(x.clip->Name(), x.name);
  }
  ASSERT_EQ(sounds->bookPageChangedClips.size(), 3u);
  // The clip names count from 1 and the list from 0, so entry 0 must be page_turn_1. The order of
  // the list is checked, not only its content.
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(sounds->bookPageChangedClips[i]);
    EXPECT_EQ(sounds->bookPageChangedClips[i]->Name(), "page_turn_" + std::to_string(i + 1));
  }
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);

  // The real tok plays to its end, under a tenth of a second.
  sounds->PlayBtn1ClickSound();
  e.Frames(6);
  EXPECT_FALSE(sounds->btnAudioSrc->IsPlaying());
}

// What the synthesis step promises of each interface sound.
struct PackSoundCase {
  const char* name;
  double minSeconds, maxSeconds;
};

// Reads the clips straight from the pack, with no manager or source involved, so a failure here
// points at the sound file and not at playback.
class PackInterfaceSounds : public ::testing::TestWithParam<PackSoundCase> {};

TEST_P(PackInterfaceSounds, AreShortQuietMonoAndStartAndEndInSilence) {
  const PackSoundCase c = GetParam();
  TestEngine e;
  auto clip = LoadClip(*e, std::string("Sounds/UI/") + c.name);
  ASSERT_TRUE(clip) << c.name;
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frequency(), 48000);
  EXPECT_GE(clip->Length(), c.minSeconds);
  EXPECT_LE(clip->Length(), c.maxSeconds);

  // Peak and energy are gathered in one pass. The root mean square then divides by the sample
  // count, which equals the number of values only because the clip was just found to be mono.
  double peak = 0, energy = 0;
  for (float v : clip->Data()) peak = std::max(peak, std::abs(static_cast<double>(v))), energy += v * v;
  const double rms = std::sqrt(energy / static_cast<double>(clip->Samples()));
  EXPECT_LE(peak, 0.35) << "quiet: about -9 dB below full scale at the loudest";
  EXPECT_GE(peak, 0.1) << "but heard";
  // The peak alone could come from a single spike in near silence. The lower bound on the root
  // mean square asks for sound over the length of the clip.
  EXPECT_GE(rms, 0.01);
  // A clip that begins or ends away from zero makes the speaker jump, which is heard as a click.
  // The limit of 0.001 is 60 dB below full scale.
  EXPECT_LT(std::abs(clip->Data().front()), 1e-3) << "no click at the start";
  EXPECT_LT(std::abs(clip->Data().back()), 1e-3) << "no click at the end";
}

INSTANTIATE_TEST_SUITE_P(Pack, PackInterfaceSounds,
                         ::testing::Values(PackSoundCase{"button_tok", 0.03, 0.12},
                                           PackSoundCase{"button_tik", 0.03, 0.12},
                                           PackSoundCase{"book_open", 0.3, 1.0},
                                           PackSoundCase{"chapter_change", 0.2, 0.7},
                                           PackSoundCase{"page_turn_1", 0.15, 0.45},
                                           PackSoundCase{"page_turn_2", 0.15, 0.45},
                                           PackSoundCase{"page_turn_3", 0.15, 0.45},
                                           PackSoundCase{"unlock_chime", 0.8, 2.0}),
                         [](const ::testing::TestParamInfo<PackSoundCase>& i) { return std::string(i.param.name); });

// Zero crossings per second: the brighter a sound, the more.
double Crossings(const AudioClip& clip) {
  // Counts sign changes between neighbouring samples, with zero taken as positive, so a stretch of
  // exact silence adds none. A pure 440 Hz tone crosses twice in each cycle and gives about 880.
  int n = 0;
  auto d = clip.Data();
  for (size_t i = 1; i < d.size(); ++i) n += (d[i - 1] < 0) != (d[i] < 0);
  return n / clip.Length();
}

TEST(PackInterfaceSoundsCompared, TheTikIsBrighterThanTheTokAndThePageTurnsDiffer) {
  TestEngine e;
  auto tok = LoadClip(*e, "Sounds/UI/button_tok");
  auto tik = LoadClip(*e, "Sounds/UI/button_tik");
  ASSERT_TRUE(tok && tik);
  // Comparing rates and not raw counts keeps a longer clip from seeming brighter. The factor of
  // two asks for a clear difference to the ear.
  EXPECT_GT(Crossings(*tik), 2 * Crossings(*tok));

  std::vector<std::shared_ptr<AudioClip>> pages;
  for (int i = 1; i <= 3; ++i) pages.push_back(LoadClip(*e, "Sounds/UI/page_turn_" + std::to_string(i)));
  // Goes through the pairs 0-1, 0-2 and 1-2. Different sample counts are enough to show that no
  // two page turns are the same recording.
  for (size_t a = 0; a < 3; ++a)
    for (size_t b = a + 1; b < 3; ++b) {
      ASSERT_TRUE(pages[a] && pages[b]);
      EXPECT_NE(pages[a]->Samples(), pages[b]->Samples()) << "three envelopes, three lengths";
    }
}

// ==== RandomAudioPlayer =======================================================================

// A speaking character: a priority player with its source in a shared context, and the
// random sentence player that talks through it.
struct Talker {
  Talker(TestEngine& e, PAudioContext* ctx, const std::string& name, std::vector<std::shared_ptr<AudioClip>> clips,
         float minGap, float maxGap) {
    // Build holds the new components back until the block ends, so they start with their fields
    // already set. Without it the sentence player could draw its first countdown from the default
    // gaps instead of the ones given here.
    e->Build([&] {
      Object* o = e->CreateObject(name);
      source = o->AddComponent<AudioSource>();
      source->playOnAwake = false;
      player = o->AddComponent<PAudioPlay>();
      player->aso = source;
      player->ctx = ctx;
      rap = o->AddComponent<RandomAudioPlayer>();
      rap->aso = player;
      rap->audios = std::move(clips);
      rap->min_gap = minGap;
      rap->max_gap = maxGap;
    });
  }
  AudioSource* source = nullptr;
  PAudioPlay* player = nullptr;
  RandomAudioPlayer* rap = nullptr;
};

// Each call makes a separate context. Talkers given the same one compete by priority, while
// talkers in different contexts can speak at the same time.
PAudioContext* NewContext(TestEngine& e) { return e->CreateObject("context")->AddComponent<PAudioContext>(); }

std::vector<std::shared_ptr<AudioClip>> Sentences(int n, double seconds = 0.05) {
  std::vector<std::shared_ptr<AudioClip>> out;
  // The name carries the index in the list, so a test can read from a log line which entry was
  // drawn.
  for (int i = 0; i < n; ++i) out.push_back(Named("s" + std::to_string(i), seconds));
  return out;
}

// The single clip equals the last one from the second sentence on, so this also runs the second
// draw with an empty range. With gaps of at most 0.6 s plus a frame, 20 s hold at least 32
// sentences.
TEST(RandomAudioPlayerRules, WithOneClipItAlwaysRepeatsIt) {
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", Sentences(1), 0.3f, 0.6f);
  e.Seconds(20);
  const auto said = Lines(e.Log(), ">> PlayClip ");
  ASSERT_GE(said.size(), 30u);
  for (const std::string& line : said) EXPECT_EQ(line, ">> PlayClip s0");
  EXPECT_EQ(girl.rap->las, 0);
}

// The sentences follow the draws: a first from [0, n - 1]; when it is the last one said, a
// second from [0, n - 2] added to it modulo n. A twin of the engine's random source, seeded
// alike, makes the same draws in the same order.
class RandomAudioPlayerDraws : public ::testing::TestWithParam<int> {};

TEST_P(RandomAudioPlayerDraws, FollowTheFirstAndSecondDraw) {
  const int n = GetParam();
  TestEngine e;
  // The seed must be set before the talker exists, because the talker takes its first countdown
  // from this generator when it starts. An earlier draw on either side would shift the whole
  // sequence.
  e->GetRandom().Seed(77);
  Random twin(77);
  Talker wolf(e, NewContext(e), "wolf", Sentences(n), 0.1f, 0.3f);
  e.Seconds(40);
  const auto said = Lines(e.Log(), ">> PlayClip ");
  ASSERT_GE(said.size(), 100u);

  // This draw chooses no sentence, but the twin has to make it to stay in step. The same holds for
  // the one at the top of the loop, where leaving it out or moving it would misread the later
  // draws.
  twin.Range(0.1f, 0.3f);  // the countdown at start
  int las = -1, repeats = 0, secondDraws = 0;
  for (const std::string& line : said) {
    twin.Range(0.1f, 0.3f);  // the countdown restarts first
    int k = twin.Range(0, n);
    // With n = 3 and sentence 1 said last, a first draw of 1 leads to a second draw of 0 or 1,
    // giving 1 again or (1 + 1) % 3 = 2. A repeat is therefore less likely, not excluded.
    if (k == las) k = (k + twin.Range(0, n - 1)) % n, ++secondDraws;
    // Since las starts at -1, the first sentence can never count as a repeat.
    repeats += k == las;
    las = k;
    ASSERT_EQ(line, ">> PlayClip s" + std::to_string(k));
  }
  EXPECT_EQ(wolf.rap->las, las);
  EXPECT_GT(secondDraws, 0);
  if (n == 2) {
    EXPECT_EQ(repeats, secondDraws) << "with two the second draw is always 0: a repeat";
  }
  if (n >= 3) {
    EXPECT_LT(repeats, secondDraws) << "the second draw mostly moves away";
  }
}

INSTANTIATE_TEST_SUITE_P(ListSizes, RandomAudioPlayerDraws, ::testing::Values(1, 2, 3, 5));

// The run is long enough to hold at least three sentences even when each gap is the longest: 70 s
// against 16 s, 20 s against 1.5 s and 10 s against 2 s.
struct GapCase {
  float min_gap, max_gap;
  double run;  // seconds
};

class RandomAudioPlayerGaps : public ::testing::TestWithParam<GapCase> {};

// Steps one frame at a time and notes the time whenever the log has gained a sentence, so each
// moment is known to the frame. The countdown is checked after each step as well and must stay
// between 0 and the longest gap.
TEST_P(RandomAudioPlayerGaps, SentencesComeBetweenMinGapAndMaxGapApart) {
  const GapCase c = GetParam();
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", Sentences(3), c.min_gap, c.max_gap);
  std::vector<double> at;  // when each sentence was asked for
  size_t said = 0;
  double firstTonn = -1;
  while (e->GetTime().time < c.run) {
    e.Frames(1);
    // The first frame has already taken its 1/60 s off the countdown when it can be read, so that
    // much is added back to get the value drawn at the start.
    if (firstTonn < 0) firstTonn = girl.rap->tonn + kFrame;
    const size_t now = Lines(e.Log(), ">> PlayClip ").size();
    if (now > said) at.push_back(e->GetTime().time), said = now;
    EXPECT_LE(girl.rap->tonn, c.max_gap);
    EXPECT_GE(girl.rap->tonn, 0.0f);
  }
  EXPECT_GE(firstTonn, c.min_gap - 1e-4);
  EXPECT_LE(firstTonn, c.max_gap + 1e-4);
  ASSERT_GE(at.size(), 3u);
  EXPECT_GE(at[0], c.min_gap - 1e-4) << "not before the first countdown is over";
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], c.min_gap - 1e-4) << "sentence " << i;
    // The countdown is looked at once a frame, so a sentence can come up to one frame after its
    // gap is over. The small extra covers rounding in the sums of frame times.
    EXPECT_LE(at[i] - at[i - 1], c.max_gap + kFrame + 1e-4) << "sentence " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomAudioPlayerGaps,
                         ::testing::Values(GapCase{10, 16, 70},  // the defaults
                                           GapCase{0.5f, 1.5f, 20}, GapCase{2, 2, 10}));

// Built without an engine, so these are the values of the fields themselves, before any start-up
// code runs. The -1 matches no index, which leaves the first sentence free to be any clip.
TEST(RandomAudioPlayerRules, TheDefaultsAreTenToSixteenSecondsAndNoSentenceYet) {
  RandomAudioPlayer r;
  EXPECT_EQ(r.min_gap, 10);
  EXPECT_EQ(r.max_gap, 16);
  EXPECT_EQ(r.las, -1);
}

// Says which of the two things the sentence player needs is there; false means it is missing.
struct MissingCase {
  const char* what;
  bool player;
  bool clips;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.what; }

class RandomAudioPlayerMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(RandomAudioPlayerMissing, OnlyRestartsTheCountdown) {
  const MissingCase c = GetParam();
  TestEngine e;
  Talker girl(e, NewContext(e), "girl", c.clips ? Sentences(2) : Sentences(0), 0.5f, 1.0f);
  // Taken away after the build but before the first frame, so no sentence can have been said
  // through it.
  if (!c.player) girl.rap->aso = nullptr;
  int restarts = 0;
  float last = 1e9f;
  for (int f = 0; f < 600; ++f) {
    e.Frames(1);
    // The countdown only falls between expiries, so a rise from one frame to the next marks a
    // restart. Starting last at a huge value keeps the first frame from counting as one.
    restarts += girl.rap->tonn > last;
    last = girl.rap->tonn;
    ASSERT_GE(girl.rap->tonn, 0.0f);
  }
  // The longest gap is 1 s plus up to a frame, so 10 s hold at least nine restarts.
  EXPECT_GE(restarts, 9) << "10 s at most 1 s apart";
  EXPECT_EQ(girl.rap->las, -1);
  EXPECT_FALSE(girl.source->IsPlaying());
  EXPECT_TRUE(Lines(e.Log(), ">> PlayClip").empty());
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomAudioPlayerMissing,
                         ::testing::Values(MissingCase{"NoPlayer", false, true}, MissingCase{"NoClips", true, false},
                                           MissingCase{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.what); });

TEST(RandomAudioPlayerRules, AListFilledLaterIsUsedFromTheNextExpiryOn) {
  TestEngine e;
  Talker wolf(e, NewContext(e), "wolf", {}, 1.0f, 1.0f);
  e.Seconds(1.5);  // one expiry passed with nothing to say
  // Both gaps are 1 s, so after 1.5 s the first countdown has ended and roughly half of the second
  // is left. The check for more than 0.3 s makes sure the list is filled well before the next
  // expiry.
  const float left = wolf.rap->tonn;
  ASSERT_GT(left, 0.3f);
  wolf.rap->audios = Sentences(2);
  e.Frames(1);
  EXPECT_TRUE(Lines(e.Log(), ">> PlayClip").empty()) << "not at once";
  // Together with the frame above this runs just past the expiry, and the one after it is a whole
  // second away, so exactly one sentence may be logged.
  e.Seconds(left);
  EXPECT_EQ(Lines(e.Log(), ">> PlayClip").size(), 1u);
  EXPECT_TRUE(wolf.source->IsPlaying());
}

TEST(RandomAudioPlayerRules, TheChoiceIsRememberedEvenWhenThePlayerDropsIt) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  Talker girl(e, ctx, "girl", Sentences(3), 0.5f, 0.5f);
  // Gaps of 100 s keep the wolf from saying anything by itself during the test, so only its
  // scripted line is in play.
  Talker wolf(e, ctx, "wolf", {}, 100, 100);
  wolf.player->PlayClip(Named("greeting", 10), 2);  // a scripted line outranks every random one
  e.Seconds(0.6);
  // The search text ends in "s" to leave out the greeting, which is logged with the same prefix.
  // One line here means that the girl did ask, although the shared context let nothing sound.
  ASSERT_EQ(Lines(e.Log(), ">> PlayClip s").size(), 1u);
  EXPECT_FALSE(girl.source->IsPlaying()) << "dropped";
  EXPECT_TRUE(wolf.source->IsPlaying());
  EXPECT_GE(girl.rap->las, 0);
  EXPECT_EQ(">> PlayClip s" + std::to_string(girl.rap->las), Lines(e.Log(), ">> PlayClip s").back());
}

TEST(RandomAudioPlayerRules, ItsSentencesHaveTheLowestPriority) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  // A 5 s sentence is still running when the scripted line arrives, so its silence afterwards can
  // only come from the interruption.
  Talker girl(e, ctx, "girl", Sentences(1, 5.0), 0.1f, 0.1f);
  e.Seconds(0.2);
  ASSERT_TRUE(girl.source->IsPlaying());
  EXPECT_FLOAT_EQ(girl.player->current_priority, 0.2f);
  Talker wolf(e, ctx, "wolf", {}, 100, 100);
  wolf.player->PlayClip(Named("approach", 1), 1);
  EXPECT_FALSE(girl.source->IsPlaying()) << "any scripted line interrupts a random one";
  EXPECT_TRUE(wolf.source->IsPlaying());
}

TEST(RandomAudioPlayerRules, AnEmptyEntryIsLoggedAsNullClipAndTheFrameGoesOn) {
  TestEngine e;
  PAudioContext* ctx = NewContext(e);
  Talker wolf(e, ctx, "wolf", {nullptr}, 0.5f, 0.5f);
  // A context of her own keeps the girl's sentence independent of the wolf, so whether she speaks
  // depends only on the frame going on after the wolf's error.
  PAudioContext* other = NewContext(e);
  Talker girl(e, other, "girl", Sentences(1, 2.0), 0.5f, 0.5f);  // updated after the wolf, same frame
  e.Seconds(0.55);
  const auto errors = Lines(e.Log(), "Null Clip");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Null Clip (in RandomAudioPlayer on 'wolf')");
  // The index is stored only after the clip was handed over, so a failed attempt leaves it at -1.
  // The countdown is renewed before that, which is why the error comes once for each gap and not
  // in every frame.
  EXPECT_EQ(wolf.rap->las, -1) << "the sentence was not said";
  EXPECT_GT(wolf.rap->tonn, 0.4f) << "the countdown restarted before the attempt";
  EXPECT_FALSE(wolf.source->IsPlaying());
  EXPECT_TRUE(girl.source->IsPlaying()) << "the rest of the frame went on";
  EXPECT_EQ(girl.rap->las, 0);
  e.Seconds(0.5);
  EXPECT_EQ(Lines(e.Log(), "Null Clip").size(), 2u) << "and so did the next countdown";
}

// ==== AudioSequence ===========================================================================

// A pack of sound files in a fresh folder, removed with it.
class SoundPack {
 public:
  // The process id separates test runs that share the temporary folder and the counter separates
  // packs within one run. The folder is cleared first in case an earlier process with the same id
  // left files behind.
  SoundPack() {
    static std::atomic<int> n{0};
    root_ = fs::temp_directory_path() / ("tavik-sequence-pack-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(root_);
  }
  ~SoundPack() {
    // Passing an error code makes the removal report trouble without throwing, since an exception
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A copy would share the folder, and the first of the two to be destroyed would delete it under
  // the other.
  SoundPack(const SoundPack&) = delete;
  SoundPack& operator=(const SoundPack&) = delete;

  // Writes the resource path rel + ".wav": seconds of a quiet mono tone at 8 kHz.
  void Write(const std::string& rel, double seconds) {
    const fs::path file = root_ / (rel + ".wav");
    // The resource path may hold several folders, such as Audios/EN/Seq, and opening a file for
    // writing does not create them.
    fs::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from the function it stands in, which therefore has to return void.
    // It ends this write only, and the calling test goes on with the failure recorded.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * 8000));
    std::vector<float> data(static_cast<size_t>(frames), 0.1f);
    EXPECT_EQ(sf_writef_float(sf, data.data(), frames), frames);
    // Closing completes the file, so it has to happen before an engine loads the clip.
    sf_close(sf);
  }
  // The tests declare the pack before the engine that uses it. Locals are destroyed in reverse
  // order, so the folder outlives the engine.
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
  // The lengths are whole numbers of frames: 12 and 18 in English, 15 and 21 in Spanish. The
  // length of a loaded clip therefore tells its language, although the names are the same in both.
  pack.Write("Audios/EN/Seq/one", 0.2);
  pack.Write("Audios/EN/Seq/two", 0.3);
  pack.Write("Audios/ES/Seq/one", 0.25);
  pack.Write("Audios/ES/Seq/two", 0.35);
}

// The sequence loads its clips as it is enabled, so the paths have to be set inside the build
// block, before that happens. With ownSource false the narrator still has a source beside it, but
// the sequence is given another one to use.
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

// Pairs a language with the length that its version of the first clip must have.
struct LanguageCase {
  LANGUAGES lang;
  double oneSeconds;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << (c.lang == LANGUAGES::ES ? "ES" : "EN"); }

class AudioSequenceLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(AudioSequenceLanguages, LoadsAudiosCodePathAndLeavesAMissingOneEmpty) {
  const LanguageCase c = GetParam();
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  // The language has to be chosen before the sequence is built, since the clips are already loaded
  // when NewSequence returns.
  TavikStoriesManager::LANGUAGE_APP = c.lang;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/missing", "Seq/two"});
  ASSERT_EQ(seq->audios.size(), 3u);
  ASSERT_TRUE(seq->audios[0]);
  EXPECT_EQ(seq->audios[0]->Name(), "one");
  EXPECT_DOUBLE_EQ(seq->audios[0]->Length(), c.oneSeconds);
  // A missing file keeps its place as an empty entry, so the third path still ends up at index 2
  // and the clips stay aligned with the paths.
  EXPECT_FALSE(seq->audios[1]);
  EXPECT_TRUE(e.Log().Contains("audio clip 'Audios/" + LanguageCode(c.lang) + "/Seq/missing' is missing from the pack"));
  ASSERT_TRUE(seq->audios[2]);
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
  // Two seconds would be enough to play both clips, so an index still at -1 shows that the
  // sequence has not begun, rather than that it has already ended.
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
  // The empty entry was put on the source in place of the clip before it, so the source cannot
  // sound "one" a second time.
  EXPECT_FALSE(src->clip);
  e.Frames(1);  // and the next frame moves on
  EXPECT_EQ(seq->i, 2);
  ASSERT_TRUE(src->IsPlaying());
  EXPECT_EQ(src->clip->Name(), "two");
  e.Frames(18);  // 0.3 s
  EXPECT_FALSE(src->IsPlaying());
  // Two further seconds show that the index neither runs past the end of the list nor wraps round
  // to the first clip.
  e.Frames(120);
  EXPECT_EQ(seq->i, 2) << "silent after the last";
  EXPECT_FALSE(src->IsPlaying());
}

// Narration goes off while the first clip is under way. That clip needs 12 frames, so the 60 that
// follow leave time for a move to the second, and only the narration flag holds it back.
TEST(AudioSequencePlay, NarrationSwitchedOffHoldsTheSequenceWhereItIs) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* seq = NewSequence(e, {"Seq/one", "Seq/two"});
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
  // Both English clips together last half a second, so after a whole second the sequence has run
  // out and stands on its last index.
  e.Seconds(1);
  ASSERT_EQ(seq->i, 1);
  ASSERT_FALSE(src->IsPlaying());
  seq->SetEnabled(false);
  // Changed while the sequence is disabled, because the language is read when it is enabled. The
  // index returns to -1 at that point, and the next frame starts the first clip.
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::ES;
  seq->SetEnabled(true);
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
  // After half a second the 5 s chatter is still sounding, so the first clip must replace it and
  // not wait for it to stop. A time of one frame rules out the chatter's own position.
  e.Frames(30);
  TavikStoriesManager::NARRATION_MODE_APP = true;
  e.Frames(1);
  EXPECT_EQ(set->clip->Name(), "one");
  EXPECT_NEAR(set->Time(), kFrame, 1e-4) << "a fresh play, not the chatter's";
  EXPECT_FALSE(own->IsPlaying());
}

// An empty path list and a missing source both leave the index at -1 even with narration on, and
// neither may log an error.
TEST(AudioSequencePlay, WithNoPathsOrNoSourceNothingHappens) {
  SoundPack pack;
  WriteNarration(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::NARRATION_MODE_APP = true;
  AudioSequence* empty = NewSequence(e, {});
  AudioSequence* mute = nullptr;
  e->Build([&] {
    mute = e->CreateObject("no source")->AddComponent<AudioSequence>();
    mute->rel_pathes = {"Seq/one"};
  });
  e.Frames(30);
  EXPECT_EQ(empty->i, -1);
  EXPECT_EQ(mute->i, -1);
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

// ==== VarSound ================================================================================

struct RangeCase {
  const char* what;
  float min_vol, max_vol, min_pitch, max_pitch;
};

class VarSoundRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(VarSoundRanges, EachPlayDrawsVolumeAndPitchWithinTheRanges) {
  const RangeCase c = GetParam();
  TestEngine e;
  AudioSource* src = NewSource(*e, Named("step", 0.2));
  auto* v = src->GetObject()->AddComponent<VarSound>();
  v->min_vol = c.min_vol, v->max_vol = c.max_vol, v->min_pitch = c.min_pitch, v->max_pitch = c.max_pitch;
  // The starting extremes lie outside every range in the table, so the first draw replaces them.
  float loVol = 9, hiVol = -9, loPitch = 9, hiPitch = -9;
  for (int i = 0; i < 300; ++i) {
    // Stopping first makes the check after Play prove that this call started the source, and not
    // one before it.
    src->Stop();
    v->Play();
    ASSERT_TRUE(src->IsPlaying());
    loVol = std::min(loVol, src->volume), hiVol = std::max(hiVol, src->volume);
    loPitch = std::min(loPitch, src->pitch), hiPitch = std::max(hiPitch, src->pitch);
  }
  EXPECT_GE(loVol, c.min_vol);
  EXPECT_LE(hiVol, c.max_vol);
  EXPECT_GE(loPitch, c.min_pitch);
  EXPECT_LE(hiPitch, c.max_pitch);
  // 300 draws cover nearly all of each range.
  EXPECT_LE(loVol, c.min_vol + 0.05f * (c.max_vol - c.min_vol) + 1e-6f);
  // At least one draw has to fall in the top twentieth of the range. For volumes from 0.5 to 0.99
  // that means 0.9655 or more. If the draws are even, 300 of them all miss it about twice in ten
  // million runs. The tiny extra covers rounding when both bounds are equal.
  EXPECT_GE(hiVol, c.max_vol - 0.05f * (c.max_vol - c.min_vol) - 1e-6f);
  EXPECT_LE(loPitch, c.min_pitch + 0.05f * (c.max_pitch - c.min_pitch) + 1e-6f);
  EXPECT_GE(hiPitch, c.max_pitch - 0.05f * (c.max_pitch - c.min_pitch) - 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, VarSoundRanges,
                         ::testing::Values(RangeCase{"Defaults", 0.5f, 0.99f, 0.8f, 1.2f},
                                           RangeCase{"Fixed", 0.3f, 0.3f, 1.5f, 1.5f},
                                           RangeCase{"Wide", 0.0f, 1.0f, 0.5f, 2.0f}),
                         [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.what); });

TEST(VarSoundPlay, TheDefaultsAreTheDocumentedRanges) {
  VarSound v;
  EXPECT_FLOAT_EQ(v.min_vol, 0.5f);
  EXPECT_FLOAT_EQ(v.max_vol, 0.99f);
  EXPECT_FLOAT_EQ(v.min_pitch, 0.8f);
  EXPECT_FLOAT_EQ(v.max_pitch, 1.2f);
}

TEST(VarSoundPlay, TheDrawnPitchSetsHowLongThePlayLasts) {
  TestEngine e;
  AudioSource* src = NewSource(*e, Named("step", 0.5));
  auto* v = src->GetObject()->AddComponent<VarSound>();
  // Equal bounds take the chance out of the pitch, so the length can be worked out: 0.5 s at
  // double speed is 15 frames, still sounding after 14 and over after one more.
  v->min_pitch = v->max_pitch = 2;
  v->Play();
  e.Frames(14);
  EXPECT_TRUE(src->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(src->IsPlaying()) << "0.5 s at pitch 2 is 0.25 s";
}

TEST(VarSoundPlay, ASetSourceIsPlayedAndWithoutAnyNothingIs) {
  TestEngine e;
  AudioSource* elsewhere = NewSource(*e, Named("step", 0.5), "elsewhere");
  auto* v = e->CreateObject("foot")->AddComponent<VarSound>();
  // The object has no source of its own and none is set, so this call has to return without doing
  // anything.
  v->Play();  // no source at all
  v->audio = elsewhere;
  v->Play();
  EXPECT_TRUE(elsewhere->IsPlaying());
}

// ==== FootStep ================================================================================

// A foot with its varied sound and source, and a ground line at height 0 under a parent
// that may be moved.
struct Foot {
  explicit Foot(TestEngine& e, bool withGround = true) {
    Object* rig = e->CreateObject("rig");
    // Ground and foot hang under the same rig, so moving the rig moves both and leaves their
    // distance as it was. Without a ground the field keeps its null and is passed on like that.
    if (withGround) ground = e->CreateObject("ground", rig->GetTransform());
    Object* o = e->CreateObject("foot", rig->GetTransform());
    source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = Named("step", 1);
    o->AddComponent<VarSound>();
    step = o->AddComponent<FootStep>();
    step->ground = ground;
  }
  // Runs a frame with the foot at height y (local to the rig); true when it sounded.
  bool At(TestEngine& e, float y) {
    // Stopping first means that sound found after the frame was started within it. The step clip
    // lasts a second, so it cannot have ended before the check.
    source->Stop();
    step->GetTransform()->SetLocalPosition({0, y, 0});
    e.Frames(1);
    return source->IsPlaying();
  }
  Object* ground = nullptr;
  AudioSource* source = nullptr;
  FootStep* step = nullptr;
};

struct StepCase {
  const char* what;
  std::vector<float> heights;  // one per frame; the ground is at 0
  std::vector<bool> sounds;    // whether that frame sounds
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class FootStepDips : public ::testing::TestWithParam<StepCase> {};

// Feeds the heights one frame at a time to the same foot, so each result depends on the frames
// before it as well as on the current height.
TEST_P(FootStepDips, SoundsOncePerDipBelowTheGround) {
  const StepCase c = GetParam();
  ASSERT_EQ(c.heights.size(), c.sounds.size());
  TestEngine e;
  Foot foot(e);
  for (size_t f = 0; f < c.heights.size(); ++f)
    EXPECT_EQ(foot.At(e, c.heights[f]), c.sounds[f]) << "frame " << f << " at height " << c.heights[f];
}

// The foot has to be seen at or above the line before a dip can sound. In the second walk the
// heights 1, -0.1, -0.5 sound only at -0.1, because the foot has not risen again by -0.5. In the
// fourth, a foot that starts at -1 is silent until it has been at 0.2 and comes down again.
INSTANTIATE_TEST_SUITE_P(
    Walks, FootStepDips,
    ::testing::Values(
        StepCase{"Walking", {1, -0.1f, 0.5f, -0.2f, 0.3f, -0.3f}, {false, true, false, true, false, true}},
        StepCase{"StayingDownSoundsOnce", {1, -0.1f, -0.5f, -0.2f, -0.9f}, {false, true, false, false, false}},
        StepCase{"TheLineItselfCountsAsUp", {0, -0.01f, 0, -0.01f}, {false, true, false, true}},
        StepCase{"StartingBelowWaitsForTheFirstRise", {-1, -0.5f, 0.2f, -0.5f}, {false, false, false, true}},
        StepCase{"HoveringAboveIsSilent", {0.5f, 0.1f, 0.01f, 2}, {false, false, false, false}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.what); });

TEST(FootStepHeights, WorldHeightsAreCompared) {
  TestEngine e;
  Foot foot(e);
  foot.ground->GetTransform()->SetLocalPosition({0, 2, 0});  // the ground line at 2
  EXPECT_FALSE(foot.At(e, 3));
  // The foot stands at 1.5, above the rig's origin but below the line at 2, so only a comparison
  // with the ground's own height lets it sound.
  EXPECT_TRUE(foot.At(e, 1.5f));
  foot.step->GetTransform()->Parent()->SetLocalPosition({0, 1, 0});  // rig up: the line moves with it
  EXPECT_FALSE(foot.At(e, 2.5f));
  // The rig adds 1 to both heights, which puts the foot at 2.9 and the line at 3. Set against the
  // old line at 2, or with its local 1.9 against a line at 3, the outcome would not come from
  // comparing like with like.
  EXPECT_TRUE(foot.At(e, 1.9f));
}

// The same rises and dips would sound twice if there were a ground to compare with.
TEST(FootStepHeights, WithoutAGroundNothingSounds) {
  TestEngine e;
  Foot foot(e, /*withGround=*/false);
  for (float y : {1.0f, -1.0f, 1.0f, -1.0f}) EXPECT_FALSE(foot.At(e, y));
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

TEST(FootStepHeights, ASetVarSoundIsTheOnePlayed) {
  TestEngine e;
  Foot foot(e);
  AudioSource* other = NewSource(*e, Named("thud", 1), "other");
  auto* otherVar = other->GetObject()->AddComponent<VarSound>();
  foot.step->audio = otherVar;
  // This frame above the line prepares the foot, so the drop in the next one counts as a dip.
  foot.At(e, 1);
  EXPECT_FALSE(foot.At(e, -1)) << "its own source stays quiet";
  EXPECT_TRUE(other->IsPlaying());
}

}  // namespace
