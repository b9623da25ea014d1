// The global sound manager: each interface sound on its own source, replacing what it played.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/GlobalSoundsManager.h"

using namespace platform;
using audio_test::Named;
using audio_test::NewSource;

namespace {

// Calls the sound manager's operations on real audio sources and checks which clip sits on which
// source and how far it has played. A rig built on a fresh engine gives each test a manager with
// three sources and clips told apart by name. Play positions change only as frames run, so a
// position of 0 right after a call shows that a clip was restarted or is still in its delay. One
// table-driven test covers every operation, and the tests after it cover random page sounds,
// repeats, and empty or missing references.
constexpr float kFrame = 1.0f / 60;

// A manager with its three sources, each busy with a long clip of its own, and a distinct
// clip for every operation.
struct SoundsRig {
  explicit SoundsRig(TestEngine& e) {
    Object* o = e->CreateObject("Tavik Stories");
    sounds = o->AddComponent<GlobalSoundsManager>();
    // Pointers to members let one loop fill all three references, each with a separate source on
    // the same object.
    for (Ref<AudioSource> GlobalSoundsManager::*src :
         {&GlobalSoundsManager::btnAudioSrc, &GlobalSoundsManager::bookAudioSrc, &GlobalSoundsManager::effectAudioSrc}) {
      AudioSource* s = o->AddComponent<AudioSource>();
      // The sources must stay silent until a test starts them, since some tests check that nothing
      // plays.
      s->playOnAwake = false;
      // At 5 s the clip outlasts the frames any test here runs, so a busy source cannot end by
      // itself and be mistaken for a stopped one.
      s->clip = Named("busy", 5);
      sounds->*src = s;
    }
    sounds->btn1Clip = Named("btn1", 0.5);
    sounds->btn2Clip = Named("btn2", 0.5);
    sounds->bookOpenClip = Named("open", 0.5);
    sounds->bookChapterChangedClip = Named("chapter", 0.5);
    // With a single entry the random choice can only give this clip, which makes the page
    // operation predictable for the table below.
    sounds->bookPageChangedClips = {Named("page", 0.5)};
    sounds->unlockEffect = Named("unlock", 0.5);
  }
  std::vector<AudioSource*> Sources() const {
    return {sounds->btnAudioSrc.Get(), sounds->bookAudioSrc.Get(), sounds->effectAudioSrc.Get()};
  }
  GlobalSoundsManager* sounds;
};

struct SoundOpCase {
  const char* op;
  // The operation and its source are held as member pointers and applied to the rig's manager, so
  // a new operation needs only another row in the table.
  void (GlobalSoundsManager::*call)();
  Ref<AudioSource> GlobalSoundsManager::*source;
  const char* clip;
  int delayFrames;  // frames before the first sample
};

// Named by its operation: googletest would print the bytes, padding included.
void PrintTo(const SoundOpCase& c, std::ostream* os) { *os << c.op; }

class GlobalSoundsOps : public ::testing::TestWithParam<SoundOpCase> {};

TEST_P(GlobalSoundsOps, EachPutsItsClipOnItsSourceReplacingWhatPlayedAndPlaysIt) {
  const SoundOpCase c = GetParam();
  TestEngine e;
  SoundsRig rig(e);
  for (AudioSource* s : rig.Sources()) s->Play();
  // Half a second in, a clip that merely went on would stand at 0.5, clearly different from the 0
  // of a fresh start.
  e.Frames(30);
  AudioSource* mine = (rig.sounds->*c.source).Get();

  (rig.sounds->*c.call)();
  ASSERT_TRUE(mine->clip);
  EXPECT_EQ(mine->clip->Name(), c.clip);
  // This holds for the delayed unlock sound as well: a source counts as playing while it waits out
  // its delay.
  EXPECT_TRUE(mine->IsPlaying());
  EXPECT_EQ(mine->Time(), 0) << "the busy clip was replaced, not continued";
  for (AudioSource* other : rig.Sources()) {
    if (other == mine) continue;
    EXPECT_EQ(other->clip->Name(), "busy") << "the other sources are left alone";
    EXPECT_NEAR(other->Time(), 0.5, 1e-4);
  }

  // 0.5 s of clip after the delay: it plays exactly then and ends.
  e.Frames(c.delayFrames);
  EXPECT_EQ(mine->Time(), 0) << "nothing heard before the delay is over";
  e.Frames(1);
  EXPECT_NEAR(mine->Time(), kFrame, 1e-5);
  // With the frame before it this makes 29 frames, about 0.483 s of the 0.5 s clip. The 30th frame
  // reaches the end and stops the source.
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

TEST(GlobalSounds, TheOperationsAreReachableByName) {
  TestEngine e;
  SoundsRig rig(e);
  const TypeInfo& type = rig.sounds->GetType();
  for (const char* op : {"PlayBtn1ClickSound", "PlayBtn2ClickSound", "PlayBookOpenSound",
                         "PlayBookChapterChangedSound", "PlayBookPageChangedSound", "PlayUnlockEffect"})
    ASSERT_NE(type.FindOp(op), nullptr) << op;
  // Finding the name is not enough, so one operation is also called through the table, with no
  // arguments, and its effect checked.
  type.FindOp("PlayBtn2ClickSound")->call(*rig.sounds, {});
  EXPECT_EQ(rig.sounds->btnAudioSrc->clip->Name(), "btn2");
  EXPECT_TRUE(rig.sounds->btnAudioSrc->IsPlaying());
}

TEST(GlobalSounds, APageTurnDrawsEveryEntryOfItsListAndNothingElse) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->bookPageChangedClips = {Named("p0", 0.1), Named("p1", 0.1), Named("p2", 0.1)};
  std::map<std::string, int> seen;
  // Ninety even draws from three clips give about 30 each, so asking for more than 10 leaves wide
  // room for chance while still catching an entry that is hardly ever picked.
  for (int i = 0; i < 90; ++i) {
    rig.sounds->PlayBookPageChangedSound();
    ASSERT_TRUE(rig.sounds->bookAudioSrc->IsPlaying());
    ++seen[rig.sounds->bookAudioSrc->clip->Name()];
  }
  EXPECT_EQ(seen.size(), 3u);
  for (const auto& [name, count] : seen) EXPECT_GT(count, 10) << name;
}

TEST(GlobalSounds, AnEmptyPageListLeavesTheBookSourceAlone) {
  TestEngine e;
  SoundsRig rig(e);
  rig.sounds->bookPageChangedClips.clear();
  rig.sounds->bookAudioSrc->Play();
  e.Frames(6);
  // With nothing to draw from, the call must return before it touches the source; otherwise the
  // busy clip would be replaced or start again from 0.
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
  // By now 89 frames have passed since the first call. Had its delay gone on counting, the sound
  // would have begun after 60. Two frames more bring the second call to 61, just past its own
  // delay.
  e.Frames(59);
  EXPECT_EQ(rig.sounds->effectAudioSrc->Time(), 0);
  e.Frames(2);
  EXPECT_GT(rig.sounds->effectAudioSrc->Time(), 0);
}

TEST(GlobalSounds, ASoundWithoutASourceOrClipIsSilent) {
  TestEngine e;
  SoundsRig rig(e);
  // Both click operations share this source, so each of them has to cope with the missing
  // reference.
  rig.sounds->btnAudioSrc = nullptr;
  rig.sounds->PlayBtn1ClickSound();
  rig.sounds->PlayBtn2ClickSound();
  rig.sounds->bookOpenClip = nullptr;
  rig.sounds->PlayBookOpenSound();
  // The rig never started this source, so if it is playing, the operation without a clip started
  // it.
  EXPECT_FALSE(rig.sounds->bookAudioSrc->IsPlaying());
  // The frames give a late error the chance to reach the log before it is counted.
  e.Frames(2);
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

}  // namespace
