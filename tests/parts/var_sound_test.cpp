// The varied sounds (volume and pitch drawn for every play) and the footsteps that play them.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"
#include "ui/FootStep.h"
#include "ui/VarSound.h"

using namespace platform;
using audio_test::Named;
using audio_test::NewSource;

namespace {

// The field what becomes the test's name suffix through the generator below, so it may hold only
// letters, digits and underscores and must differ from case to case.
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
  // The starting values lie outside every range used here (the highest bound is 2), so the first
  // draw replaces all four.
  float loVol = 9, hiVol = -9, loPitch = 9, hiPitch = -9;
  for (int i = 0; i < 300; ++i) {
    // No frame runs in this loop, so a started clip would go on playing. Stopping it first makes
    // IsPlaying below prove that this very Play started the source.
    src->Stop();
    v->Play();
    ASSERT_TRUE(src->IsPlaying());
    loVol = std::min(loVol, src->volume), hiVol = std::max(hiVol, src->volume);
    loPitch = std::min(loPitch, src->pitch), hiPitch = std::max(hiPitch, src->pitch);
  }
  // No slack here: in the Fixed case both volume bounds are 0.3, so each draw must give exactly
  // 0.3.
  EXPECT_GE(loVol, c.min_vol);
  EXPECT_LE(hiVol, c.max_vol);
  EXPECT_GE(loPitch, c.min_pitch);
  EXPECT_LE(hiPitch, c.max_pitch);
  // 300 draws cover nearly all of each range.
  EXPECT_LE(loVol, c.min_vol + 0.05f * (c.max_vol - c.min_vol) + 1e-6f);
  // For the default volumes the width is 0.49 and a twentieth of it 0.0245, so the loudest draw
  // must reach about 0.9655. With even draws, 300 in a row miss such a band with a chance of
  // 0.95^300, about 2 in 10 million. In the Fixed case only the 1e-6 is left.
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
  // Equal bounds take the chance out of the draw, so the length can be counted in frames.
  v->min_pitch = v->max_pitch = 2;
  v->Play();
  // At 60 frames a second 0.25 s is 15 frames: after 14 about 0.233 s have passed, and the next
  // one reaches the end.
  e.Frames(14);
  EXPECT_TRUE(src->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(src->IsPlaying()) << "0.5 s at pitch 2 is 0.25 s";
}

TEST(VarSoundPlay, ASetSourceIsPlayedAndWithoutAnyNothingIs) {
  TestEngine e;
  AudioSource* elsewhere = NewSource(*e, Named("step", 0.5), "elsewhere");
  auto* v = e->CreateObject("foot")->AddComponent<VarSound>();
  // The foot has neither a source of its own nor one set, so this call passes simply by returning.
  v->Play();  // no source at all
  v->audio = elsewhere;
  v->Play();
  EXPECT_TRUE(elsewhere->IsPlaying());
}

// ---- footsteps ----

// A foot with its varied sound and source, and a ground line at height 0 under a parent
// that may be moved.
struct Foot {
  // Ground and foot are siblings under the rig, so moving the rig moves both. Neither the step's
  // audio nor the varied sound's is set: the components have to find their neighbours on the same
  // object.
  explicit Foot(TestEngine& e, bool withGround = true) {
    Object* rig = e->CreateObject("rig");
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
    // The clip lasts 1 s, far longer than a frame. Without this stop, the sound of an earlier dip
    // would still be heard and count as a new one.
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

// GoogleTest finds this by argument lookup, so it must stay in the namespace of StepCase.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

class FootStepDips : public ::testing::TestWithParam<StepCase> {};

TEST_P(FootStepDips, SoundsOncePerDipBelowTheGround) {
  const StepCase c = GetParam();
  ASSERT_EQ(c.heights.size(), c.sounds.size());
  TestEngine e;
  Foot foot(e);
  for (size_t f = 0; f < c.heights.size(); ++f)
    EXPECT_EQ(foot.At(e, c.heights[f]), c.sounds[f]) << "frame " << f << " at height " << c.heights[f];
}

// A frame sounds when it is below the line and an earlier frame was at or above it since the last
// sound. In StartingBelowWaitsForTheFirstRise, -1 and -0.5 are silent, 0.2 makes the foot ready
// and the next -0.5 sounds.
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
  EXPECT_TRUE(foot.At(e, 1.5f));
  // The line is now at world height 3. The foot at local 2.5 is at 3.5, above it, and at local 1.9
  // it is at 2.9, below. Comparing a local height with a world one would get one of these wrong.
  foot.step->GetTransform()->Parent()->SetLocalPosition({0, 1, 0});  // rig up: the line moves with it
  EXPECT_FALSE(foot.At(e, 2.5f));
  EXPECT_TRUE(foot.At(e, 1.9f));
}

TEST(FootStepHeights, WithoutAGroundNothingSounds) {
  TestEngine e;
  Foot foot(e, /*withGround=*/false);
  // With a ground at 0 the second and fourth heights would sound. The missing one must also leave
  // no error in the log.
  for (float y : {1.0f, -1.0f, 1.0f, -1.0f}) EXPECT_FALSE(foot.At(e, y));
  EXPECT_EQ(audio_test::Errors(e.Log()), 0);
}

TEST(FootStepHeights, ASetVarSoundIsTheOnePlayed) {
  TestEngine e;
  Foot foot(e);
  AudioSource* other = NewSource(*e, Named("thud", 1), "other");
  auto* otherVar = other->GetObject()->AddComponent<VarSound>();
  foot.step->audio = otherVar;
  // The foot has to be seen above the ground once, or the dip on the next line would be silent
  // whichever sound is set.
  foot.At(e, 1);
  EXPECT_FALSE(foot.At(e, -1)) << "its own source stays quiet";
  EXPECT_TRUE(other->IsPlaying());
}

}  // namespace
