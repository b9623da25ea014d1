// What the mixer puts out, captured from the headless device: volumes of sources, groups
// and the listener, channels, resampling; and the mixer groups with their file format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using audio_test::Constant;
using audio_test::Headless;
using audio_test::NewSource;

namespace {

// Uses EXPECT because ASSERT works only in functions that return void. On failure the error text
// is printed and null is returned, so a caller may then stop at its first use.
std::shared_ptr<AudioMixer> ParseOrFail(const char* json) {
  std::string error;
  auto m = AudioMixer::Parse(json, "test", error);
  EXPECT_TRUE(m) << error;
  return m;
}

// Master 0.5 > Voice 0.5 > Quiet 0.5; Loud 1 under Master.
constexpr const char* kNested = R"({ "groups": [
  { "name": "Master", "volume": 0.5 },
  { "name": "Voice", "volume": 0.5 },
  { "name": "Quiet", "volume": 0.5, "parent": "Voice" },
  { "name": "Loud" } ] })";

// The last frame of the capture, after any change of gain has settled.
std::pair<float, float> LastFrame(Engine& e) {
  // The capture grows over the whole test, and its last two values are the newest left and right
  // samples. Capture must be on and a frame rendered before this is called.
  const auto& c = Headless(e).Captured();
  return {c[c.size() - 2], c[c.size() - 1]};
}

// ---- volumes --------------------------------------------------------------------------

struct VolumeCase {
  const char* group;  // nullptr: no group
  float sourceVolume;
  float listener;
  bool mute;
  float expected;  // of a constant 0.5 mono clip, in both channels
};

// Named in test output by its fields, not by its bytes (padding included).
void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << (c.group ? c.group : "no group") << ", source " << c.sourceVolume << ", listener " << c.listener
      << (c.mute ? ", muted" : "");
}

class AudioVolumes : public ::testing::TestWithParam<VolumeCase> {};

// The clip has another rate than the output, but a constant stays the same when resampled, so only
// the volumes change the level. The third frame is read, by which time the gain is steady.
TEST_P(AudioVolumes, SourceGroupAndListenerVolumesMultiply) {
  const VolumeCase c = GetParam();
  TestEngine e;
  auto mixer = ParseOrFail(kNested);
  Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(1.0, 44100, {0.5f}));
  s->volume = c.sourceVolume;
  s->mute = c.mute;
  // Without a group the field stays unset, and only the source and listener volumes apply.
  if (c.group) s->outputAudioMixerGroup = mixer->FindGroup(c.group);
  e->SetListenerVolume(c.listener);
  s->Play();
  e.Frames(3);
  const auto [l, r] = LastFrame(*e);
  EXPECT_NEAR(l, c.expected, 1e-6);
  EXPECT_NEAR(r, c.expected, 1e-6);
  // Three frames of 1/60 s. The muted and zero-volume cases must reach the same time, so a silent
  // source may not be skipped.
  EXPECT_NEAR(s->Time(), 0.05, 1e-5) << "time goes on whatever the volume";
}

// Each result is the clip's 0.5 times every volume on the way out. Quiet with source 0.8 and
// listener 0.5: 0.5 * 0.8 * (0.5 * 0.5 * 0.5) * 0.5 = 0.025.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioVolumes,
    ::testing::Values(VolumeCase{nullptr, 1, 1, false, 0.5f}, VolumeCase{nullptr, 0.8f, 1, false, 0.4f},
                      VolumeCase{nullptr, 1, 0.5f, false, 0.25f}, VolumeCase{"Master", 1, 1, false, 0.25f},
                      VolumeCase{"Voice", 0.8f, 1, false, 0.1f}, VolumeCase{"Quiet", 0.8f, 1, false, 0.05f},
                      VolumeCase{"Quiet", 0.8f, 0.5f, false, 0.025f}, VolumeCase{"Loud", 1, 1, false, 0.25f},
                      VolumeCase{"Voice", 1, 1, true, 0.0f}, VolumeCase{nullptr, 1, 0, false, 0.0f},
                      VolumeCase{nullptr, 2.0f, 1, false, 0.5f} /* volume is at most 1 */));

TEST(AudioOutput, AGroupVolumeChangedWhilePlayingIsHeardFromTheEndOfTheFrame) {
  TestEngine e;
  auto mixer = ParseOrFail(kNested);
  Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  s->outputAudioMixerGroup = mixer->FindGroup("Voice");
  s->Play();
  e.Frames(2);
  // 0.5 from the clip, times 0.5 for Voice and 0.5 for Master.
  EXPECT_NEAR(LastFrame(*e).first, 0.125f, 1e-6);
  // Changes the parent and not the group the source plays through: the new volume must reach a
  // sound already playing, by way of its group's chain.
  mixer->FindGroup("Master")->SetVolume(1);
  e.Frames(1);
  // Two frames of 800 are already captured, so the third begins at output frame 1600, which is
  // index 3200 in the interleaved data.
  const auto& c = Headless(*e).Captured();
  // The change is spread over the first block of the frame, then holds.
  for (size_t i = 2 * 1600; i < 2 * 1610; i += 2) EXPECT_LT(c[i], 0.25f) << "the ramp begins at the old gain";
  EXPECT_NEAR(LastFrame(*e).first, 0.25f, 1e-6);
  // A negative volume is clamped to 0 when set. The two frames after it leave time for the ramp
  // down to end in exact silence.
  mixer->FindGroup("Voice")->SetVolume(-3);
  EXPECT_EQ(mixer->FindGroup("Voice")->Volume(), 0);
  e.Frames(2);
  EXPECT_EQ(LastFrame(*e).first, 0);
}

// A mono clip is sent to both sides at full level, not halved. Adding it to the stereo one gives
// 0.5 + 0.25 = 0.75 on the left and -0.125 + 0.25 = 0.125 on the right.
TEST(AudioOutput, MonoSoundsInBothChannelsAndStereoKeepsItsTwo) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  AudioSource* mono = NewSource(*e, Constant(1.0, 22050, {0.25f}), "mono");
  // The two clips have different rates, so each source must be resampled by its own ratio before
  // they are added.
  AudioSource* stereo = NewSource(*e, Constant(1.0, 44100, {0.5f, -0.125f}), "stereo");
  stereo->Play();
  e.Frames(2);
  EXPECT_NEAR(LastFrame(*e).first, 0.5f, 1e-6);
  EXPECT_NEAR(LastFrame(*e).second, -0.125f, 1e-6);
  mono->Play();
  e.Frames(2);
  EXPECT_NEAR(LastFrame(*e).first, 0.75f, 1e-6) << "sources add up";
  EXPECT_NEAR(LastFrame(*e).second, 0.125f, 1e-6);
}

TEST(AudioOutput, TheMixIsLimitedToPlusMinusOne) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  // Three sources of 0.5 add up to 1.5, beyond the range on either side.
  for (int i = 0; i < 3; ++i) NewSource(*e, Constant(1.0, 48000, {0.5f, -0.5f}))->Play();
  e.Frames(2);
  // Compared exactly, as a sum beyond the range is cut to the limit itself and not scaled to
  // somewhere near it.
  EXPECT_EQ(LastFrame(*e).first, 1.0f);
  EXPECT_EQ(LastFrame(*e).second, -1.0f);
}

TEST(AudioOutput, TheHeadlessDeviceRendersEachFramesShareOfSamples) {
  TestEngine e;
  HeadlessAudioDevice& d = Headless(*e);
  // 60 frames of 1/60 s are one second, 800 output frames each.
  e.Frames(60);
  EXPECT_EQ(d.FramesRendered(), 48000);
  // Cutting the share to a whole number each time could give 959 where the product falls just
  // below 960, and the loss would add up over 50 frames.
  for (int i = 0; i < 50; ++i) e->Frame(0.02);  // 960 frames each, though 0.02 is not exact in binary
  EXPECT_EQ(d.FramesRendered(), 48000 + 50 * 960);
  // Three shares of 333.33 must come to 1000; dropping each fraction would give 999.
  for (int i = 0; i < 3; ++i) e->Frame(1.0 / 144);  // 333.33 frames: the fraction is carried
  EXPECT_EQ(d.FramesRendered(), 48000 + 50 * 960 + 1000);
}

// The sound follows real time, whatever the game's time scale: a paused game's music goes
// on, a fast one's is not hurried, as on a sound card.
class AudioTimeScale : public ::testing::TestWithParam<float> {};

TEST_P(AudioTimeScale, TheSoundAdvancesByUnscaledTime) {
  TestEngine e;
  e->SetTimeScale(GetParam());
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  s->Play();
  // Counted from here, so that only the 30 frames below are measured.
  const int64_t before = Headless(*e).FramesRendered();
  e.Frames(30);
  EXPECT_EQ(Headless(*e).FramesRendered() - before, 24000) << "half a second of real time";
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
  EXPECT_TRUE(s->IsPlaying());
  // Scaled time would be 0 or 2 seconds by now, so the clip would still be playing at scale 0 and
  // would have ended at the half-second check at scale 2.
  e.Frames(30);
  EXPECT_FALSE(s->IsPlaying()) << "the one-second clip ends after a second of real time";
}

// Zero is a paused game and two a fast one; at either scale the sound must advance by the same
// amount.
INSTANTIATE_TEST_SUITE_P(PausedAndFast, AudioTimeScale, ::testing::Values(0.0f, 2.0f));

// ---- resampling: every rate plays at the right speed ----------------------------------------

struct SpeedCase {
  int rate;
  int channels;
  float pitch;
};

class AudioSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AudioSpeed, ASineComesOutAtItsFrequencyTimesThePitchWithoutSteps) {
  const SpeedCase c = GetParam();
  TestEngine e;
  Headless(*e).SetCapture(true);
  constexpr double kHz = 1000;
  // One second of clip. At pitch 1.25 it still lasts 0.8 s, so the half second captured holds no
  // silence that would spoil the measured frequency.
  AudioSource* s = NewSource(*e, audio_test::Sine(1.0, c.rate, c.channels, kHz, 0.5f));
  s->pitch = c.pitch;
  s->Play();
  e.Frames(30);
  for (int ch = 0; ch < 2; ++ch) {
    const auto x = audio_test::Channel(Headless(*e).Captured(), ch);
    // Allows 0.2 percent: at pitch 1.25 the tone must lie within 2.5 Hz of 1250.
    EXPECT_NEAR(audio_test::ZeroCrossingHz(x, kAudioOutputRate), kHz * c.pitch, kHz * c.pitch * 0.002);
    // Linear interpolation: no sample jumps more than the sine's steepest slope allows
    // (held samples of an 8 kHz clip would jump by up to 0.39).
    float jump = 0;
    for (size_t i = 1; i < x.size(); ++i) jump = std::max(jump, std::abs(x[i] - x[i - 1]));
    // The steepest change of a sine per output sample is amplitude * 2 * pi * frequency / rate: at
    // pitch 1, 0.5 * 6.283 * 1000 / 48000, about 0.065.
    const double slope = 0.5 * 2 * 3.14159265 * kHz * c.pitch / kAudioOutputRate;
    // The extra 1 percent leaves room for rounding.
    EXPECT_LE(jump, slope * 1.01) << "channel " << ch;
  }
}

// Rates below, near and at the output's, with pitches on both sides of 1, so the clip is read both
// slower and faster than one frame per output frame.
INSTANTIATE_TEST_SUITE_P(Rates, AudioSpeed,
                         ::testing::Values(SpeedCase{8000, 1, 1}, SpeedCase{8000, 2, 1.25f}, SpeedCase{22050, 1, 0.8f},
                                           SpeedCase{44100, 2, 1}, SpeedCase{44100, 1, 1.25f}, SpeedCase{48000, 1, 1},
                                           SpeedCase{48000, 2, 0.7f}));

// ---- mixers and their files ----------------------------------------------------------------

TEST(AudioMixerFile, GroupsHavePathsParentsAndVolumesThatMultiply) {
  // The first group listed is the master, and a group that names no parent goes under it: Voice
  // and Loud hang from Master directly, Quiet from Voice.
  auto m = ParseOrFail(kNested);
  ASSERT_EQ(m->GroupCount(), 4u);
  EXPECT_EQ(m->Master()->Name(), "Master");
  EXPECT_EQ(m->Master()->Parent(), nullptr);
  EXPECT_EQ(m->FindGroup("Quiet")->Path(), "Master/Voice/Quiet");
  // Parent gives a plain pointer while Master gives a shared one, hence the get().
  EXPECT_EQ(m->FindGroup("Loud")->Parent(), m->Master().get());
  // The group's own volume times those of all its ancestors, 0.5 * 0.5 * 0.5; Loud has 1 itself
  // and so gets Master's 0.5.
  EXPECT_FLOAT_EQ(m->FindGroup("Quiet")->EffectiveVolume(), 0.125f);
  EXPECT_FLOAT_EQ(m->FindGroup("Loud")->EffectiveVolume(), 0.5f);
  EXPECT_EQ(m->FindGroup("Nobody"), nullptr);
  // Matches against the whole path, not the name alone: Quiet is found because its path,
  // Master/Voice/Quiet, contains Voice.
  const auto voices = m->FindMatchingGroups("Voice");
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0]->Name(), "Voice");
  EXPECT_EQ(voices[1]->Name(), "Quiet");
}

TEST(AudioMixerFile, AGroupHandleKeepsItsMixerAlive) {
  // The only pointer to the mixer is a temporary that ends with this statement. The group must
  // keep the mixer alive, as the effective volume is worked out through its parents.
  std::shared_ptr<AudioMixerGroup> g = ParseOrFail(kNested)->FindGroup("Quiet");
  EXPECT_FLOAT_EQ(g->EffectiveVolume(), 0.125f);
  EXPECT_EQ(g->GetMixer().Name(), "test");
}

struct BadMixer {
  const char* json;
  // A part of the expected message, so the wording around it may change without breaking the test.
  const char* error;
};

class AudioMixerFileErrors : public ::testing::TestWithParam<BadMixer> {};

// The error must name the actual reason, as any refusal would give null and a file could be turned
// down for the wrong one.
TEST_P(AudioMixerFileErrors, AFileThatBreaksTheFormatIsRefusedWithItsReason) {
  std::string error;
  EXPECT_EQ(AudioMixer::Parse(GetParam().json, "bad", error), nullptr);
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The first group is the root, so it may not have a parent. Any other parent must be listed
// earlier, which also makes a cycle of parents impossible. Groups are counted from 1 in messages,
// and 1e39 is a valid JSON number but beyond a float's largest value, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioMixerFileErrors,
    ::testing::Values(BadMixer{"{ \"groups\": [", "not valid JSON"}, BadMixer{"[]", "\"groups\" must be a list"},
                      BadMixer{R"({"groups": []})", "at least one group"},
                      BadMixer{R"({"groups": [{"volume": 1}]})", "group 1 has no \"name\""},
                      BadMixer{R"({"groups": [{"name": "M"}, {"name": "M"}]})", "two groups are named \"M\""},
                      BadMixer{R"({"groups": [{"name": "M"}, {"name": "A", "volume": -1}]})", "0 or more"},
                      BadMixer{R"({"groups": [{"name": "M"}, {"name": "A", "volume": "loud"}]})", "0 or more"},
                      BadMixer{R"({"groups": [{"name": "M"}, {"name": "A", "volume": 1e39}]})", "within a float's range"},
                      BadMixer{R"({"groups": [{"name": "M", "parent": "A"}, {"name": "A"}]})", "cannot have a parent"},
                      BadMixer{R"({"groups": [{"name": "M"}, {"name": "A", "parent": "B"}, {"name": "B"}]})",
                               "not a group listed before it"}));

// Reads the engine's default pack and not one written by the test, so it checks the real mixer
// files for the groups looked up here.
TEST(AudioMixerFile, TheExperienceAndChallengesMixersOfThePack) {
  TestEngine e;
  auto experience = LoadMixer(*e, "Sounds/Mixers/Experience");
  ASSERT_TRUE(experience);
  for (const char* g : {"Environment", "Voice", "Character"}) {
    const auto found = experience->FindMatchingGroups(g);
    // Exactly one, as the search goes by path: a child group under Voice, say, would match as well
    // and make two.
    ASSERT_EQ(found.size(), 1u) << g;
    EXPECT_EQ(found[0]->Parent(), experience->Master().get());
  }
  auto challenges = LoadMixer(*e, "Sounds/Mixers/Challenges");
  ASSERT_TRUE(challenges);
  EXPECT_TRUE(challenges->FindGroup("Voice"));
  EXPECT_TRUE(challenges->FindGroup("Character")) << "the companion in the quiz routes to it";
  // Compares pointers: the second load must give the same mixer, so that a volume set through one
  // holder is heard by all.
  EXPECT_EQ(LoadMixer(*e, "Sounds/Mixers/Experience"), experience) << "loaded once, then shared";
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

TEST(AudioMixerFile, AMissingMixerIsReportedOncePerPath) {
  TestEngine e;
  EXPECT_EQ(LoadMixer(*e, "Sounds/Mixers/Nowhere"), nullptr);
  // The repeated request gives null again, without a second log entry for the same path.
  EXPECT_EQ(LoadMixer(*e, "Sounds/Mixers/Nowhere"), nullptr);
  EXPECT_EQ(e.Log().Count("audio mixer 'Sounds/Mixers/Nowhere' is missing from the pack"), 1);
}

}  // namespace
