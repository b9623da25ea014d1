// Lip sync: the loudness envelope of a clip and the three mouth drivers that read it, a
// flat mouth (Speak), a jaw joint (SpeakJoint) and the companion's blend shape
// (Speak_Companion_3D).
//
// Most tests play one known voice: a second of silence, a second of a loud tone, a second
// of the same tone at half the amplitude, so that the envelope is 0, 1 and 0.5.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ar/Speak.h"
#include "ar/SpeakJoint.h"
#include "ar/Speak_Companion_3D.h"
#include "ar/VoiceSeq.h"
#include "parts/ArTestPack.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestEngine.h"

using namespace platform;
using ar_test::TestPack;

namespace {

// The known voice, interleaved. In stereo the loud tone is on the left only and the soft
// one on the right only, so that only the loudest channel of each frame gives the same
// envelope as in mono. The tone is a square wave: its every sample is as loud as the tone.
std::vector<float> KnownVoice(int rate, int channels) {
  // The size is in samples, frames times channels, and all of it starts at zero, so the first
  // second and the unused channel of a stereo clip need no writing.
  std::vector<float> data(static_cast<size_t>(3 * rate * channels), 0.0f);
  // Integer division: 22050 / 400 gives 55, so that tone is slightly above 200 Hz, which the
  // envelope doesn't notice. A rate below 400 would give 0 here and a division by zero in the
  // loop.
  const int half = rate / 400;  // a 200 Hz square wave
  for (int i = rate; i < 3 * rate; ++i) {
    const float sign = (i / half) % 2 ? -1.0f : 1.0f;
    const bool loud = i < 2 * rate;
    // The condition reads as (mono or loud) ? 0 : 1. A driver that read the left channel alone
    // would find the third second silent, and one that averaged the channels would halve both
    // tones.
    const int channel = channels == 1 || loud ? 0 : 1;
    // The peak is 0.5, so once the envelope is scaled to its loudest value the tones become 0.5 /
    // 0.5 = 1 and 0.25 / 0.5 = 0.5.
    data[static_cast<size_t>(i * channels + channel)] = sign * (loud ? 0.5f : 0.25f);
  }
  return data;
}

std::shared_ptr<AudioClip> KnownClip(int rate, int channels) {
  return std::make_shared<AudioClip>("known", channels, rate, KnownVoice(rate, channels));
}

std::shared_ptr<AudioClip> SilentClip(double seconds) {
  return std::make_shared<AudioClip>("silence", 1, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.0f));
}

std::shared_ptr<AudioClip> EmptyClip() { return std::make_shared<AudioClip>("empty", 1, 8000, std::vector<float>{}); }

// Runs frames until the source's clip time has reached t (or it stopped playing).
void RunToClipTime(TestEngine& e, const AudioSource& s, double t) {
  // The guard gives up after 1200 frames, so a source whose time stands still fails the caller's
  // next check instead of hanging the test. The loop stops on the first frame at or past t, so
  // callers pick times well away from the edges of a tone.
  for (int guard = 0; guard < 60 * 20 && s.IsPlaying() && s.Time() < t; ++guard) e.Frames(1);
}

// Runs frames until the source has stopped, then half a second more.
void RunPastTheEnd(TestEngine& e, const AudioSource& s) {
  for (int guard = 0; guard < 60 * 20 && s.IsPlaying(); ++guard) e.Frames(1);
  // The drivers approach their resting value over several frames, so the extra time lets the mouth
  // settle before it is measured.
  e.Seconds(0.5);
}

AudioSource* NewVoiceSource(TestEngine& e, const std::string& name) {
  AudioSource* s = e->CreateObject(name)->AddComponent<AudioSource>();
  // Playback has to begin with the test's own call; a source that started by itself would blur
  // what PlayVoiceSeq did.
  s->playOnAwake = false;
  return s;
}

}  // namespace

// ==== VoiceSeq ================================================================================

struct EnvelopeClip {
  const char* name;
  int rate;
  int channels;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same one as the struct. Without it a failing case is shown as raw bytes.
void PrintTo(const EnvelopeClip& c, std::ostream* os) { *os << c.name; }

class VoiceSeqEnvelope : public ::testing::TestWithParam<EnvelopeClip> {};

TEST_P(VoiceSeqEnvelope, IsSampledByTimeOneValuePerFrame) {
  const EnvelopeClip c = GetParam();
  VoiceSeq vs(KnownClip(c.rate, c.channels));
  // Probe times are built from the rate, so that half a frame means the same at 8000 and at 48000.
  // At 8000, (f - 0.5) / f is position 7999.5, halfway between frames 7999 and 8000.
  const double f = c.rate;
  const double n = 3 * f;  // frames
  struct Probe {
    double time;
    float value;
  };
  const Probe probes[] = {
      {0.0, 0},  {0.5, 0},   {0.99, 0},  {1.01, 1},  {1.5, 1},   {1.99, 1},  {2.01, 0.5f}, {2.5, 0.5f},
      {2.99, 0.5f},
      {(f - 0.5) / f, 0.5f},      // between the last silent frame and the first loud one
      {(2 * f - 0.5) / f, 0.75f},  // between loud and soft
      {(n - 0.5) / f, 0.25f},      // between the last frame and the first: the envelope wraps
  };
  for (const Probe& p : probes) EXPECT_NEAR(vs.GetValue(p.time), p.value, 1e-4f) << "at " << p.time << " s";
  EXPECT_TRUE(vs.loaded);
  // A stereo clip holds 6 × rate samples but 3 × rate frames. An envelope with one value per
  // sample would have twice this size and would run at half speed.
  EXPECT_EQ(vs.animation.size(), static_cast<size_t>(n)) << "one value per frame, not per sample";
}

TEST_P(VoiceSeqEnvelope, TimesBeyondTheClipAndNegativeTimesWrap) {
  const EnvelopeClip c = GetParam();
  VoiceSeq vs(KnownClip(c.rate, c.channels));
  const double f = c.rate;
  struct Probe {
    double time;
    float value;
  };
  const Probe probes[] = {
      {3.5, 0},     {4.5, 1},       {5.5, 0.5f},  {3000.5, 0},  {301.5, 1},
      {-0.5, 0.5f}, {-1.5, 1},      {-2.5, 0},    {-3.5, 0.5f}, {-1000.25, 1},
      {-0.5 / f, 0.25f},  // half a frame before the start: between the last frame and the first
      {-1.0 / f, 0.5f},   // the last frame
  };
  for (const Probe& p : probes) EXPECT_NEAR(vs.GetValue(p.time), p.value, 1e-4f) << "at " << p.time << " s";
}

// The last argument turns each case's name into the end of the test's name, so names must be
// unique and made of letters, digits and underscores. The 22050 case adds a rate that 400 doesn't
// divide.
INSTANTIATE_TEST_SUITE_P(RatesAndChannels, VoiceSeqEnvelope,
                         ::testing::Values(EnvelopeClip{"mono8k", 8000, 1}, EnvelopeClip{"stereo8k", 8000, 2},
                                           EnvelopeClip{"mono48k", 48000, 1}, EnvelopeClip{"stereo48k", 48000, 2},
                                           EnvelopeClip{"stereo22k", 22050, 2}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(VoiceSeq, TheLoudestChannelOfAFrameCountsWhateverItsSign) {
  // Frames: (-0.8, 0.1), (0.2, -0.4), (0, 0), (0.1, 0.3): loudest 0.8, 0.4, 0, 0.3.
  VoiceSeq vs(std::make_shared<AudioClip>("pairs", 2, 4, std::vector<float>{-0.8f, 0.1f, 0.2f, -0.4f, 0, 0, 0.1f, 0.3f}));
  // Each frame's loudest value is divided by the clip's peak of 0.8: 0.4 / 0.8 = 0.5 and 0.3 / 0.8
  // = 0.375. The peak itself is a negative sample, so a search for the largest signed value would
  // miss it.
  const float want[] = {1, 0.5f, 0, 0.375f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(vs.GetValue(i / 4.0), want[i], 1e-6f) << "frame " << i;
  // At 4 frames a second, 0.125 s is position 0.5, so the result is (1 + 0.5) / 2.
  EXPECT_NEAR(vs.GetValue(0.125), 0.75f, 1e-6f) << "halfway between the first two frames";
}

TEST(VoiceSeq, TheLoudestValueOfTheClipBecomesOne) {
  std::vector<float> quiet(800, 0.0f);
  // The samples change sign each time, so an envelope that averaged signed values would come out
  // near zero. The peak is 0.05, a long way from full scale, and still has to map to 1.
  for (size_t i = 400; i < 800; ++i) quiet[i] = (i % 2 ? 0.05f : -0.05f);
  VoiceSeq vs(std::make_shared<AudioClip>("quiet", 1, 800, quiet));
  EXPECT_NEAR(vs.GetValue(0.25), 0, 1e-6f);
  EXPECT_NEAR(vs.GetValue(0.75), 1, 1e-6f);
}

TEST(VoiceSeq, SilenceStaysAllZero) {
  VoiceSeq vs(SilentClip(1));
  // The peak of a silent clip is 0, and scaling by it would give NaN, which compares unequal to
  // everything. The exact comparison therefore also rules out NaN.
  for (double t : {0.0, 0.3, 0.999, 5.0, -2.0}) EXPECT_EQ(vs.GetValue(t), 0.0f) << "at " << t;
  EXPECT_TRUE(vs.loaded);
  for (float v : vs.animation) ASSERT_EQ(v, 0.0f);
}

TEST(VoiceSeq, AClipOfNoSamplesGivesZero) {
  VoiceSeq vs(EmptyClip());
  // With no frames there is no length to wrap the time by and no frame to read, so the answer has
  // to come before both steps. The huge and the negative time would show an index computed anyway.
  for (double t : {0.0, 0.5, 1.0, -1.0, 1e6}) EXPECT_EQ(vs.GetValue(t), 0.0f) << "at " << t;
  EXPECT_TRUE(vs.animation.empty());
}

TEST(VoiceSeq, ASingleFrameClipInterpolatesWithItself) {
  VoiceSeq vs(std::make_shared<AudioClip>("one", 1, 100, std::vector<float>{0.3f}));
  // The clip lasts 0.01 s, so 0.004 s is position 0.4. The next frame after frame 0 wraps to frame
  // 0 again, and the mix of 1 with 1 is 1.
  for (double t : {0.0, 0.004, 0.5, -0.123}) EXPECT_NEAR(vs.GetValue(t), 1, 1e-6f) << "at " << t;
}

TEST(VoiceSeq, BeforeTheDataIsThereItGivesZeroAndStaysUnloaded) {
  VoiceSeq vs(nullptr);
  EXPECT_FALSE(vs.loaded);
  // A query without a clip must not mark the envelope as loaded, or the clip that is set further
  // down would never be read.
  EXPECT_EQ(vs.GetValue(1.5), 0.0f);
  EXPECT_FALSE(vs.loaded);
  EXPECT_TRUE(vs.animation.empty());
  vs.clip = KnownClip(8000, 1);  // the data arrives
  EXPECT_NEAR(vs.GetValue(1.5), 1, 1e-6f);
  EXPECT_TRUE(vs.loaded);
}

TEST(VoiceSeq, TheEnvelopeIsBuiltOnceOnTheFirstQuery) {
  VoiceSeq vs(KnownClip(8000, 1));
  EXPECT_FALSE(vs.loaded);
  EXPECT_TRUE(vs.animation.empty()) << "nothing is read before it is asked for";
  vs.GetValue(0);
  ASSERT_TRUE(vs.loaded);
  // The buffer's address serves as the mark of a rebuild: a second envelope put in place of the
  // first would normally sit elsewhere. The query at 2.5 s is far from the first one, so it also
  // covers a build limited to the part asked for.
  const float* built = vs.animation.data();
  vs.GetValue(2.5);
  EXPECT_EQ(vs.animation.data(), built);
}

TEST(VoiceSeq, AClipDecodedFromAFileGivesTheSameEnvelope) {
  TestPack pack;
  // The file is written before the engine is made from the pack's configuration. The pack is also
  // declared first, so it outlives the engine that reads from it.
  pack.Write("Sounds/ES/Voice/known", 2, 48000, KnownVoice(48000, 2));
  TestEngine e(pack.Config());
  VoiceSeq vs(LoadClip(*e, "Sounds/ES/Voice/known"));
  ASSERT_TRUE(vs.clip);
  // The tolerance is wider than in the tests on clips made in memory, to leave room for small
  // changes to the samples on their way through a file.
  for (auto [t, v] : {std::pair{0.5, 0.0f}, {1.5, 1.0f}, {2.5, 0.5f}, {-0.5, 0.5f}}) EXPECT_NEAR(vs.GetValue(t), v, 1e-3f) << t;
}

// ==== the drivers at given times ==============================================================

// The mouth of each driver at four moments of the known voice: in the silence, in the
// loud tone, in the soft tone and half a second after the clip ended.
struct Moments {
  // The unit depends on the driver: 0 to 100 for the flat mouth and the companion, 0 to 1 for the
  // jaw.
  float silence, loud, soft, after;
};

struct MouthCase {
  const char* name;
  float mul;
  bool inverse;
  Moments opening;  // what the driver's own value settles at
};

void PrintTo(const MouthCase& c, std::ostream* os) { *os << c.name; }

// The cases share one voice and differ in mul and inverse; the four moments are read in clip order
// within a single playback.
class SpeakMouth : public ::testing::TestWithParam<MouthCase> {};

TEST_P(SpeakMouth, ScalesTheMouthByTheVoice) {
  const MouthCase c = GetParam();
  TestEngine e;
  Object* face = e->CreateObject("face");
  AudioSource* source = face->AddComponent<AudioSource>();
  source->playOnAwake = false;
  Speak* speak = face->AddComponent<Speak>();
  Object* mouthObject = e->CreateObject<RectTransform>("mouth");
  auto* mouth = static_cast<RectTransform*>(mouthObject->GetTransform());
  // Width and height differ from each other and from 1, so swapped axes, or a scale that ignored
  // the mouth's own size, would show. The scale is set before the first frame runs.
  mouth->SetLocalScale({2, 4, 1});
  speak->mouth = mouth;
  speak->audioToSpeak = source;
  speak->mul = c.mul;
  speak->inverse = c.inverse;

  auto voice = std::make_shared<VoiceSeq>(KnownClip(8000, 1));
  speak->PlayVoiceSeq(voice);
  EXPECT_EQ(speak->current_voice, voice);
  EXPECT_EQ(source->clip, voice->clip);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(source->outputAudioMixerGroup) << "the flat mouth leaves the routing alone";

  // Height: 4 × (s + (1 - s) × 0.5), s the opening / 100; the width keeps 2; z is 0.
  auto expectMouth = [&](float opening, const char* when) {
    // The expected size is worked out from the driver's actual opening, so the small error left by
    // the smoothing isn't counted twice. With a height of 4, an opening of 0 gives 2, 20 gives
    // 2.4, 50 gives 3 and 100 gives 4.
    SCOPED_TRACE(when);
    EXPECT_NEAR(speak->vv, opening, 1e-3f);
    const float s = speak->vv / 100;
    EXPECT_NEAR(mouth->LocalScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(mouth->LocalScale().y, 4 * (s + (1 - s) * 0.5f), 1e-4f);
    EXPECT_EQ(mouth->LocalScale().z, 0.0f);
  };
  RunToClipTime(e, *source, 0.5);
  expectMouth(c.opening.silence, "silence");
  // This is 0.6 s into the loud tone. The opening goes halfway to its target each frame, so a jump
  // of 100 falls below the 1e-3 tolerance after 17 frames.
  RunToClipTime(e, *source, 1.6);
  expectMouth(c.opening.loud, "loud");
  RunToClipTime(e, *source, 2.6);
  expectMouth(c.opening.soft, "soft");
  // Once the source stops, the target is the default value of 20, which neither mul nor inverse
  // changes. That is why the last figure is the same in all the cases.
  RunPastTheEnd(e, *source);
  expectMouth(c.opening.after, "after");
}

INSTANTIATE_TEST_SUITE_P(Settings, SpeakMouth,
                         ::testing::Values(MouthCase{"plain", 1, false, {0, 100, 50, 20}},
                                           MouthCase{"inverse", 1, true, {100, 0, 50, 20}},
                                           MouthCase{"half", 0.5f, false, {0, 50, 25, 20}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(SpeakMouth, WithDefaultsTheWidthStaysAndTheHeightRunsFromHalfToFull) {
  TestEngine e;
  Object* face = e->CreateObject("face");
  Speak* speak = face->AddComponent<Speak>();
  auto* mouth = static_cast<RectTransform*>(e->CreateObject<RectTransform>("mouth")->GetTransform());
  speak->mouth = mouth;
  for (auto [vv, y] : {std::pair{0.0f, 0.5f}, {50.0f, 0.75f}, {100.0f, 1.0f}}) {
    speak->default_value = vv;
    // A blend of 1 reaches the target in one frame, so each pass can set the opening through
    // default_value and check it at once. An opening of 50 gives 0.5 + 0.5 × 0.5 = 0.75.
    speak->blend = 1;
    e.Frames(1);
    EXPECT_NEAR(mouth->LocalScale().x, 1, 1e-6f);
    EXPECT_NEAR(mouth->LocalScale().y, y, 1e-6f);
  }
}

TEST(SpeakMouth, WithoutAVoiceTheMouthRestsAtTheDefault) {
  TestEngine e;
  Object* face = e->CreateObject("face");
  Speak* speak = face->AddComponent<Speak>();  // no source, no voice
  speak->default_value = 40;
  e.Frames(1);
  // The opening starts at 0 and covers half of the remaining distance each frame: 0, 20, 30, 35
  // and so on towards 40. No mouth is set either, so this also covers a driver with nothing to
  // scale.
  EXPECT_FLOAT_EQ(speak->vv, 20) << "halfway there in one frame";
  e.Frames(1);
  EXPECT_FLOAT_EQ(speak->vv, 30);
  e.Seconds(1);
  EXPECT_NEAR(speak->vv, 40, 1e-3f);
}

TEST(SpeakMouth, BlendIsTakenWithinZeroAndOne) {
  struct Case {
    float blend;
    float after_one_frame;
  };
  // The target is the default of 20, so a blend of 0.25 gives 5 after one frame. Without the
  // limits, -1 would give -20 and 3 would overshoot to 60.
  for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{0.25f, 5}, Case{1, 20}, Case{3, 20}}) {
    SCOPED_TRACE(c.blend);
    TestEngine e;
    Speak* speak = e->CreateObject("face")->AddComponent<Speak>();
    speak->blend = c.blend;
    e.Frames(1);
    EXPECT_FLOAT_EQ(speak->vv, c.after_one_frame);
  }
}

TEST(SpeakMouth, ASilentClipKeepsTheMouthShutWhileItPlaysAndRestsWhenItStops) {
  TestEngine e;
  AudioSource* source = NewVoiceSource(e, "face");
  Speak* speak = source->GetObject()->AddComponent<Speak>();
  speak->audioToSpeak = source;
  speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(SilentClip(1)));
  // The fifty frames must end while the one-second clip still plays, because the target changes
  // from 0 to 20 as soon as it stops. The value starts at 0 and is pulled towards 0, so the
  // comparison can be exact.
  for (int i = 0; i < 50; ++i) {
    e.Frames(1);
    ASSERT_EQ(speak->vv, 0.0f) << "frame " << i;
  }
  RunPastTheEnd(e, *source);
  EXPECT_NEAR(speak->vv, 20, 1e-3f);
}

TEST(SpeakMouth, AClipOfNoSamplesEndsAtOnceAndTheMouthRests) {
  TestEngine e;
  AudioSource* source = NewVoiceSource(e, "face");
  Speak* speak = source->GetObject()->AddComponent<Speak>();
  speak->audioToSpeak = source;
  // A clip with no length must still let the source finish; if it counted as playing, the mouth
  // would stay at 0 instead of going to the default.
  speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(EmptyClip()));
  e.Seconds(0.5);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_NEAR(speak->vv, 20, 1e-3f);
}

TEST(SpeakMouth, StopVoiceSeqStopsTheSourceAndForgetsTheVoice) {
  TestEngine e;
  AudioSource* source = NewVoiceSource(e, "face");
  Speak* speak = source->GetObject()->AddComponent<Speak>();
  speak->audioToSpeak = source;
  speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
  RunToClipTime(e, *source, 1.5);
  speak->StopVoiceSeq();
  EXPECT_FALSE(source->IsPlaying());
  // The flat mouth drops its voice on a stop, unlike the companion's driver, which keeps it. The
  // mouth comes to rest at 20 either way.
  EXPECT_FALSE(speak->current_voice);
  e.Seconds(0.5);
  EXPECT_NEAR(speak->vv, 20, 1e-3f);

  speak->audioToSpeak.Reset();
  // There is nothing to check afterwards: the test passes if the call returns without touching the
  // missing source.
  speak->StopVoiceSeq();  // without a source: nothing to stop
}

// ---- Speak_Companion_3D ----

namespace {

// A triangle with two blend shapes; the mouth is shape 1.
std::shared_ptr<Mesh> TwoShapeMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->triangles = {0, 1, 2};
  // Each shape has one offset per vertex, three here, and its index follows the order of adding:
  // blink is 0 and mouth is 1.
  mesh->AddBlendShape("blink", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  mesh->AddBlendShape("mouth", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  return mesh;
}

}  // namespace

class CompanionMouth : public ::testing::TestWithParam<MouthCase> {};

TEST_P(CompanionMouth, SetsTheBlendShapeWeightByTheVoice) {
  const MouthCase c = GetParam();
  TestEngine e;
  Object* model = e->CreateObject("companion");
  auto* skin = model->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = TwoShapeMesh();
  AudioSource* source = model->AddComponent<AudioSource>();
  source->playOnAwake = false;
  auto* speak = model->AddComponent<Speak_Companion_3D>();
  speak->audioToSpeak = source;
  speak->rendererCompanion = skin;
  // The mouth is deliberately not the first shape, so a driver that ignored the index would move
  // shape 0 and fail the check on it.
  speak->blend_shape_id = 1;
  speak->mul = c.mul;
  speak->inverse = c.inverse;

  auto voice = std::make_shared<VoiceSeq>(KnownClip(8000, 1));
  speak->PlayVoiceSeq(voice);
  EXPECT_EQ(speak->current_voice, voice);
  EXPECT_TRUE(source->IsPlaying());
  // This one is an ASSERT because the next lines go through the group, and a null one would crash
  // the test instead of failing it.
  ASSERT_TRUE(source->outputAudioMixerGroup);
  EXPECT_EQ(source->outputAudioMixerGroup->GetMixer().Name(), "Challenges");
  EXPECT_EQ(source->outputAudioMixerGroup->Name(), "Voice");

  // The cases fix the order of the steps: the voice is scaled first, inverted next and limited
  // last. For the soft tone with mul 2 and inverse, 100 - 2 × 50 = 0; inverting first would give 2
  // × (100 - 50) = 100.
  auto expectWeight = [&](float w, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), w, 1e-3f);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 0.0f) << "the other shape is left alone";
  };
  RunToClipTime(e, *source, 0.5);
  expectWeight(c.opening.silence, "silence");
  RunToClipTime(e, *source, 1.6);
  expectWeight(c.opening.loud, "loud");
  RunToClipTime(e, *source, 2.6);
  expectWeight(c.opening.soft, "soft");
  RunPastTheEnd(e, *source);
  expectWeight(c.opening.after, "after");
}

// The weight is the opening within 0 to 100: with mul 2 the opening runs past both ends.
INSTANTIATE_TEST_SUITE_P(Settings, CompanionMouth,
                         ::testing::Values(MouthCase{"plain", 1, false, {0, 100, 50, 20}},
                                           MouthCase{"inverse", 1, true, {100, 0, 50, 20}},
                                           MouthCase{"double", 2, false, {0, 100, 100, 20}},
                                           MouthCase{"double_inverse", 2, true, {100, 0, 0, 20}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(CompanionMouth, StopVoiceSeqStopsTheSourceAndKeepsTheVoice) {
  TestEngine e;
  AudioSource* source = NewVoiceSource(e, "companion");
  auto* speak = source->GetObject()->AddComponent<Speak_Companion_3D>();
  speak->audioToSpeak = source;
  auto voice = std::make_shared<VoiceSeq>(KnownClip(8000, 1));
  speak->PlayVoiceSeq(voice);
  RunToClipTime(e, *source, 1.5);
  speak->StopVoiceSeq();
  EXPECT_FALSE(source->IsPlaying());
  // The voice is still set, so the return to 20 must come from the source having stopped, not from
  // a missing voice.
  EXPECT_EQ(speak->current_voice, voice);
  e.Seconds(0.5);
  EXPECT_NEAR(speak->vv, 20, 1e-3f) << "a stopped source rests the mouth all the same";
}

TEST(CompanionMouth, WithoutARendererOnlyTheOpeningMoves) {
  TestEngine e;
  AudioSource* source = NewVoiceSource(e, "companion");
  auto* speak = source->GetObject()->AddComponent<Speak_Companion_3D>();
  speak->audioToSpeak = source;
  speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
  RunToClipTime(e, *source, 1.6);
  // The opening is computed whether or not there is a mesh to show it on; the missing renderer
  // just skips the last step.
  EXPECT_NEAR(speak->vv, 100, 1e-3f);
}

// ---- SpeakJoint ----

namespace {

struct JawRig {
  // The rig owns none of the objects it points to: they belong to the engine, which must outlive
  // it. The starting angles aren't zero, so a driver that overwrote the jaw's pose instead of
  // adding to it would be caught.
  explicit JawRig(TestEngine& e, Vec3 start = {10, 30, 0}) {
    Object* character = e->CreateObject("wolf");
    jaw = e->CreateObject("jaw", character->GetTransform());
    // The pose is set before the driver is added and before any frame runs, so these are the
    // angles that the jaw's turn is measured from.
    jaw->GetTransform()->SetLocalEulerAngles(start);
    source = character->AddComponent<AudioSource>();
    source->playOnAwake = false;
    speak = character->AddComponent<SpeakJoint>();
    speak->audioToSpeak = source;
    speak->joint = jaw;
  }
  Vec3 Angles() const { return jaw->GetTransform()->LocalEulerAngles(); }
  Object* jaw;
  AudioSource* source;
  SpeakJoint* speak;
};

// Euler angles compared on the circle: 359.9999 is 0.
void ExpectAngles(const Vec3& got, const Vec3& want, float tol = 2e-3f) {
  // The remainder brings the difference into -180 to 180, so 359.9999 against 0 counts as -0.0001
  // and not as almost a full turn.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::remainder(got[i] - want[i], 360.0f), 0.0f, tol) << "angle " << i << ": " << got[i];
}

}  // namespace

class JawMouth : public ::testing::TestWithParam<MouthCase> {};

TEST_P(JawMouth, TurnsTheJawByTheVoice) {
  const MouthCase c = GetParam();
  TestEngine e;
  JawRig rig(e);
  rig.speak->mul = c.mul;
  rig.speak->inverse = c.inverse;
  rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
  ASSERT_TRUE(rig.source->outputAudioMixerGroup);
  EXPECT_EQ(rig.source->outputAudioMixerGroup->GetMixer().Name(), "Challenges");
  EXPECT_EQ(rig.source->outputAudioMixerGroup->Name(), "Voice");

  // The opening is 0 to 1 here; the jaw turns 10 degrees about z at 1.
  auto expectJaw = [&](float opening, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(rig.speak->vv, opening, 1e-3f);
    // The first two angles must stay as they were while z follows the actual opening: 0.5 turns
    // the jaw by 5 degrees.
    ExpectAngles(rig.Angles(), {10, 30, 10 * rig.speak->vv});
  };
  RunToClipTime(e, *rig.source, 0.5);
  expectJaw(c.opening.silence, "silence");
  RunToClipTime(e, *rig.source, 1.6);
  expectJaw(c.opening.loud, "loud");
  RunToClipTime(e, *rig.source, 2.6);
  expectJaw(c.opening.soft, "soft");
  RunPastTheEnd(e, *rig.source);
  expectJaw(c.opening.after, "after");
}

// A stopped source reads 0 whatever inverse says; the opening stays within 0 to 1.
INSTANTIATE_TEST_SUITE_P(Settings, JawMouth,
                         ::testing::Values(MouthCase{"plain", 1, false, {0, 1, 0.5f, 0}},
                                           MouthCase{"inverse", 1, true, {1, 0, 0.5f, 0}},
                                           MouthCase{"double", 2, false, {0, 1, 1, 0}},
                                           MouthCase{"double_inverse", 2, true, {1, 0, 0, 0}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(JawMouth, AfterTheClipStopsTheJawReturnsHalfwayEachFrame) {
  TestEngine e;
  JawRig rig(e);
  rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
  RunToClipTime(e, *rig.source, 2.5);
  int halvings = 0;
  for (int frame = 0; frame < 120; ++frame) {
    const bool playing = rig.source->IsPlaying();  // what this frame's late step sees
    const float before = rig.speak->vv;
    e.Frames(1);
    ExpectAngles(rig.Angles(), {10, 30, 10 * rig.speak->vv});
    if (!playing) {
      // An exact comparison is sound here, since halving a float just lowers its exponent. Even
      // 120 halvings from 0.5 give 2^-121, still above the smallest normal float, 2^-126.
      ASSERT_EQ(rig.speak->vv, before / 2) << "frame " << frame;
      ++halvings;
    }
  }
  // Without this count the test would also pass if the clip never stopped and no halving was
  // checked.
  EXPECT_GT(halvings, 60);
  ExpectAngles(rig.Angles(), {10, 30, 0});
}

TEST(JawMouth, AStereoClipOpensTheJawAtItsOwnSpeed) {
  for (int rate : {8000, 48000}) {
    SCOPED_TRACE(rate);
    TestEngine e;
    JawRig rig(e);
    rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(rate, 2)));
    RunToClipTime(e, *rig.source, 0.9);
    EXPECT_NEAR(rig.speak->vv, 0, 1e-3f);
    // Counting samples as if they were frames would put the loud tone at 2 s of a stereo clip, and
    // the jaw would still be closed here.
    RunToClipTime(e, *rig.source, 1.5);
    EXPECT_NEAR(rig.speak->vv, 1, 1e-3f) << "the loud second starts at 1 s, not 2 s";
    RunToClipTime(e, *rig.source, 2.5);
    EXPECT_NEAR(rig.speak->vv, 0.5f, 1e-3f);
    for (int guard = 0; guard < 600 && rig.source->IsPlaying(); ++guard) e.Frames(1);
    // Playback began at engine time 0, so the engine's clock gives the clip's length; the
    // tolerance allows for the few frames by which the end can be noticed late.
    EXPECT_NEAR(e->GetTime().time, 3.0, 0.05) << "and the clip lasts its three seconds";
  }
}

TEST(JawMouth, TimeOffsetReadsTheVoiceAheadOrWrapsBehindTheStart) {
  struct Case {
    float offset;
    double clip_time;
    float opening;
  };
  const Case cases[] = {
      {0.5f, 0.8, 1},    // 1.3 s into the voice: loud
      {0.5f, 1.8, 0.5f}, // 2.3 s: soft
      {0.5f, 2.7, 0},    // 3.2 s wraps to 0.2 s: silent
      {-0.5f, 0.3, 0.5f},  // -0.2 s wraps to 2.8 s: soft
      {-0.5f, 1.8, 1},   // 1.3 s: loud
      {-4.0f, 1.5, 0},   // -2.5 s wraps to 0.5 s: silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " at " << c.clip_time);
    TestEngine e;
    JawRig rig(e);
    rig.speak->time_offset = c.offset;
    rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
    // The driver needs time to settle after the shifted voice changes. The tightest case is 0.5 at
    // 2.7 s: the wrap to silence comes at 2.5 s, which leaves 0.2 s, and the clip itself ends at 3
    // s.
    RunToClipTime(e, *rig.source, c.clip_time);
    EXPECT_NEAR(rig.speak->vv, c.opening, 1e-3f);
    EXPECT_TRUE(std::isfinite(rig.Angles().z));
  }
}

TEST(JawMouth, TheJawTurnsAboutTheChosenAxisPlusTheClosedAngle) {
  struct Case {
    int axis;
    float closed;
    Vec3 open;    // at the loud tone
    Vec3 closed_; // after the clip
  };
  const Case cases[] = {
      {0, 0, {20, 30, 0}, {10, 30, 0}},
      {1, 0, {10, 40, 0}, {10, 30, 0}},
      {2, 0, {10, 30, 10}, {10, 30, 0}},
      {2, 3, {10, 30, 13}, {10, 30, 3}},
      {0, -5, {15, 30, 0}, {5, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " closed " << c.closed);
    TestEngine e;
    JawRig rig(e);
    rig.speak->axis_index = c.axis;
    rig.speak->angle_closed = c.closed;
    rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
    // The chosen angle is start + closed + 10 × opening. For axis 0 with a closed angle of -5 that
    // is 10 - 5 + 10 = 15 in the loud tone and 10 - 5 = 5 at rest.
    RunToClipTime(e, *rig.source, 1.6);
    ExpectAngles(rig.Angles(), c.open);
    RunPastTheEnd(e, *rig.source);
    e.Seconds(1);
    ExpectAngles(rig.Angles(), c.closed_);
  }
}

TEST(JawMouth, ANewClipOnTheSourceIsFollowedWithoutBeingTold) {
  TestEngine e;
  JawRig rig(e);
  auto first = KnownClip(8000, 1);
  rig.source->clip = first;  // as the characters do: only the source is touched
  rig.source->Play();
  // The driver compares the source's clip with that of its current voice when a frame runs, so one
  // frame is enough for it to make a voice for the new clip and set the routing.
  e.Frames(1);
  ASSERT_TRUE(rig.speak->current_voice);
  EXPECT_EQ(rig.speak->current_voice->clip, first);
  ASSERT_TRUE(rig.source->outputAudioMixerGroup);
  EXPECT_EQ(rig.source->outputAudioMixerGroup->GetMixer().Name(), "Challenges");
  EXPECT_EQ(rig.source->outputAudioMixerGroup->Name(), "Voice");
  RunToClipTime(e, *rig.source, 1.6);
  EXPECT_NEAR(rig.speak->vv, 1, 1e-3f);

  // Holding this pointer keeps the first voice alive, so its address can't be reused and the later
  // check for a different voice means what it says.
  const auto followed = rig.speak->current_voice;
  e.Frames(3);
  EXPECT_EQ(rig.speak->current_voice, followed) << "the same clip keeps its envelope";

  auto second = SilentClip(2);
  rig.source->clip = second;
  rig.source->Play();
  // The clip is swapped while the first one is still playing, so the change has to be noticed from
  // the clip itself and not from a pause in playback.
  e.Frames(1);
  EXPECT_NE(rig.speak->current_voice, followed);
  EXPECT_EQ(rig.speak->current_voice->clip, second);
  e.Seconds(0.5);
  EXPECT_NEAR(rig.speak->vv, 0, 1e-3f);
}

TEST(JawMouth, ALoadedVoicePlaysWhenAsked) {
  TestEngine e;
  JawRig rig(e);
  auto voice = std::make_shared<VoiceSeq>(KnownClip(8000, 1));
  rig.speak->LoadVoiceSeq(voice);
  EXPECT_EQ(rig.source->clip, voice->clip);
  EXPECT_FALSE(rig.source->IsPlaying());
  EXPECT_EQ(rig.speak->current_voice, voice);
  // The source's clip is already the loaded voice's clip, so the check for a new clip must find no
  // difference and leave the voice in place.
  e.Frames(2);
  EXPECT_EQ(rig.speak->current_voice, voice) << "a loaded voice is not replaced";
  EXPECT_FALSE(rig.source->IsPlaying());

  rig.speak->PlayVoiceSeqLoaded();
  EXPECT_TRUE(rig.source->IsPlaying());
  ASSERT_TRUE(rig.source->outputAudioMixerGroup);
  EXPECT_EQ(rig.source->outputAudioMixerGroup->Name(), "Voice");
  RunToClipTime(e, *rig.source, 1.6);
  EXPECT_NEAR(rig.speak->vv, 1, 1e-3f);
}

TEST(JawMouth, WhenNotAlwaysActiveAClosedSilentJawIsLeftToTheAnimation) {
  TestEngine e;
  JawRig rig(e);
  rig.speak->always_active = false;
  rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
  // Playing, even in silence: written every frame.
  RunToClipTime(e, *rig.source, 0.5);
  rig.jaw->GetTransform()->SetLocalEulerAngles({0, 0, 45});  // the animation's pose
  e.Frames(1);
  // All three angles come back, not just z: the driver writes its whole pose over the animation's.
  ExpectAngles(rig.Angles(), {10, 30, 0});
  RunToClipTime(e, *rig.source, 1.6);
  ExpectAngles(rig.Angles(), {10, 30, 10});
  // Stopped: written while the jaw closes, then left alone.
  RunPastTheEnd(e, *rig.source);
  e.Seconds(0.5);
  // The jaw must have finished closing before the animation's pose is tried again, since it is
  // still written during that time. From 0.5 it takes nine halvings to get below 0.001.
  ASSERT_LE(rig.speak->vv, 0.001f);
  rig.jaw->GetTransform()->SetLocalEulerAngles({0, 0, 45});
  e.Frames(1);
  ExpectAngles(rig.Angles(), {0, 0, 45});
}

TEST(JawMouth, WithoutASourceTheJawRestsOrIsLeftAlone) {
  for (bool always : {true, false}) {
    SCOPED_TRACE(always);
    TestEngine e;
    JawRig rig(e);
    rig.speak->audioToSpeak.Reset();
    rig.speak->always_active = always;
    rig.speak->angle_closed = 4;
    // This frame lets the driver start while the jaw still has its own pose, before the foreign
    // one is set; the 10 and 30 expected below are from that first pose.
    e.Frames(1);
    rig.jaw->GetTransform()->SetLocalEulerAngles({0, 0, 45});
    e.Frames(1);
    EXPECT_EQ(rig.speak->vv, 0.0f);
    // With no voice the opening is 0, so an active driver writes the closed pose, z = 0 + 4, and
    // an inactive one leaves the 45 degrees in place.
    ExpectAngles(rig.Angles(), always ? Vec3(10, 30, 4) : Vec3(0, 0, 45));
  }
}

TEST(JawMouth, AClipOfNoSamplesKeepsTheJawClosed) {
  TestEngine e;
  JawRig rig(e);
  rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(EmptyClip()));
  for (int i = 0; i < 10; ++i) {
    e.Frames(1);
    // The opening must be exactly 0 from the first frame, while the source may still count as
    // playing, and a NaN from an empty envelope would fail here too.
    ASSERT_EQ(rig.speak->vv, 0.0f);
  }
  ExpectAngles(rig.Angles(), {10, 30, 0});
}

TEST(JawMouth, AnAxisOutsideXYZTurnsNothing) {
  // These are the nearest values on either side of the valid 0 to 2. The opening still follows the
  // voice; it's the turn that is dropped, and no angle outside the three may be written.
  for (int axis : {-1, 3}) {
    TestEngine e;
    JawRig rig(e);
    rig.speak->axis_index = axis;
    rig.speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(KnownClip(8000, 1)));
    RunToClipTime(e, *rig.source, 1.6);
    EXPECT_NEAR(rig.speak->vv, 1, 1e-3f);
    ExpectAngles(rig.Angles(), {10, 30, 0});
  }
}
