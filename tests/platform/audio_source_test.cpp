// Audio sources in the headless backend: when a play starts, advances, holds and ends,
// measured in simulated frames of 1/60 s.

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using audio_test::Constant;
using audio_test::NewSource;

namespace {

// Runs audio sources through the engine's Audio service and mixer, then compares what the main
// thread reports (playing state, clip time, voices in use, log lines) with frame counts worked out
// from clip length, pitch and delay. Play, Pause and Stop change a source's playing state at the
// call, while its clip time moves only as a device renders and a frame takes the progress in. Most
// tests let running frames do that rendering. The AudioPlayId tests that install ManualDevice
// render by hand instead, so mixer progress and main-thread frames can be put in a chosen order.
constexpr double kFrame = 1.0 / 60;

// ---- a play lasts the clip's length divided by the pitch ------------------------------

struct LengthCase {
  int rate;
  int channels;
  float pitch;
  int lastPlayingFrame;  // the play is still on after this many frames...
  int stopFrame;         // ...and has ended after this many
};

class AudioPlayLength : public ::testing::TestWithParam<LengthCase> {};

// Frames are counted from Play, and the three Frames calls add up. For 153 and 154 they are 96, 57
// and 1, so the end is pinned down to a single frame.
TEST_P(AudioPlayLength, AClipOfThreePointTwoSecondsEndsAtLengthOverPitch) {
  const LengthCase c = GetParam();
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(3.2, c.rate, std::vector<float>(static_cast<size_t>(c.channels), 0.1f)));
  s->pitch = c.pitch;
  // The count is per channel: at 22050 Hz it is 70560 for mono and stereo alike.
  EXPECT_EQ(s->clip->Samples(), std::llround(3.2 * c.rate));
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0);

  // 96 frames are 1.6 s, before the end in every case, since the shortest play lasts 153.6 frames.
  // At pitch 1.25 the clip then stands at 2.0 s.
  e.Frames(96);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 96 * kFrame * c.pitch, 1e-4) << "time advances pitch seconds per second";

  e.Frames(c.lastPlayingFrame - 96);
  EXPECT_TRUE(s->IsPlaying()) << "after " << c.lastPlayingFrame << " frames";
  EXPECT_NEAR(s->Time(), c.lastPlayingFrame * kFrame * c.pitch, 1e-4);
  e.Frames(c.stopFrame - c.lastPlayingFrame);
  EXPECT_FALSE(s->IsPlaying()) << "after " << c.stopFrame << " frames";
  // A play that has ended reports time 0, not the clip's length.
  EXPECT_EQ(s->Time(), 0);
}

// 3.2 s is 192 frames; 3.2 / 1.25 = 2.56 s is 153.6 frames; 3.2 / 0.8 = 4 s is 240.
INSTANTIATE_TEST_SUITE_P(RatesChannelsPitches, AudioPlayLength,
                         ::testing::Values(LengthCase{8000, 1, 1.0f, 191, 192}, LengthCase{8000, 2, 1.25f, 153, 154},
                                           LengthCase{22050, 1, 1.25f, 153, 154}, LengthCase{22050, 2, 1.0f, 191, 192},
                                           LengthCase{44100, 1, 1.0f, 191, 192}, LengthCase{44100, 2, 1.25f, 153, 154},
                                           LengthCase{44100, 1, 0.8f, 239, 240}, LengthCase{48000, 1, 1.25f, 153, 154},
                                           LengthCase{48000, 2, 1.0f, 191, 192}, LengthCase{48000, 2, 0.8f, 239, 240}));

// ---- empty clips, loops, pause, delay, stop ---------------------------------------------

TEST(AudioPlay, AClipWithNoSamplesEndsAtOnceLoopingOrNot) {
  TestEngine e;
  for (bool loop : {false, true}) {
    AudioSource* s = NewSource(*e, Constant(0, 44100, {0.5f}));
    s->loop = loop;
    ASSERT_EQ(s->clip->Samples(), 0);
    // The end must show in Play itself, before any frame has run. Looping makes no difference,
    // because there is nothing to repeat.
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "loop " << loop;
    e.Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0);
  }
  // After a delay it is over as soon as the delay is.
  AudioSource* s = NewSource(*e, Constant(0, 44100, {0.5f}));
  // 0.5 s are 30 frames: the source counts as playing through frame 29, and the empty clip adds
  // nothing after frame 30.
  s->PlayDelayed(0.5f);
  e.Frames(29);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioPlay, WithoutAClipNothingPlaysAndAPlayUnderWayStops) {
  TestEngine e;
  AudioSource* s = NewSource(*e, nullptr);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  s->clip = Constant(1, 48000, {0.1f});
  s->Play();
  e.Frames(6);
  s->clip = nullptr;
  // Play with no clip acts as a stop for the play under way. The voice count is read without
  // running a frame, so the voice has to be given back within this call.
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(e->GetService<Audio>().VoicesInUse(), 0);
}

TEST(AudioPlay, ALoopNeverEndsAndItsTimeWraps) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 22050, {0.1f}));
  s->loop = true;
  s->Play();
  // 90 frames are 1.5 s, so the 1 s clip has wrapped once and stands at 0.5 s.
  e.Frames(90);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
  // No new Play is needed for the running play to take this up. Half a second is left, so it ends
  // on the 30th frame from here.
  s->loop = false;  // the play now ends at the clip's end
  e.Frames(29);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioPlay, PauseHoldsThePositionAndUnPauseGoesOnFromIt) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(2.0, 44100, {0.1f}));
  s->Play();
  e.Frames(30);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying()) << "at once";
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
  // A full second passes while paused; a play that ran on unheard would stand at 1.5 s afterwards.
  e.Frames(60);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying()) << "at once";
  e.Frames(30);
  EXPECT_NEAR(s->Time(), 1.0, 1e-4);
  // 1 s of the clip is left: 60 frames.
  e.Frames(59);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioPlay, PauseAndUnPauseOutsideAPlayDoNothing) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.1f}));
  s->UnPause();
  EXPECT_FALSE(s->IsPlaying());
  // A pause before any play is not remembered: the Play that follows must run, which the 0.5 s
  // after 30 frames shows.
  s->Pause();
  s->Play();
  s->UnPause();  // not paused: still the same play
  e.Frames(30);
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
}

TEST(AudioPlay, PlayDelayedStartsOneSecondLater) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(0.5, 48000, {0.1f}));
  s->PlayDelayed(1.0f);
  EXPECT_TRUE(s->IsPlaying()) << "a delayed play counts as playing from the call";
  e.Frames(60);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0) << "the first sample is due at exactly 1 s";
  // Frame 61 is the first to use up clip samples, one frame's worth. With the 28 that follow, 89
  // frames have run, one short of the end at 90.
  e.Frames(1);
  EXPECT_NEAR(s->Time(), kFrame, 1e-5);
  e.Frames(28);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying()) << "ended at 1 s + 0.5 s";
}

TEST(AudioPlay, PausingDuringTheDelayHoldsWhatIsLeftOfIt) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(0.5, 48000, {0.1f}));
  s->PlayDelayed(1.0f);
  e.Frames(30);
  s->Pause();
  // The pause is longer than the half second of delay still left, so a delay that kept running
  // would be over by now.
  e.Frames(120);
  s->UnPause();
  // These 30 frames use up the rest of the delay exactly, so the clip is still at 0. The next 6
  // play its first 0.1 s.
  e.Frames(30);
  EXPECT_EQ(s->Time(), 0);
  e.Frames(6);
  EXPECT_NEAR(s->Time(), 0.1, 1e-5);
}

TEST(AudioPlay, StopEndsAtOnceAndPlayStartsAgainFromTheBeginning) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(2.0, 44100, {0.1f}));
  s->Play();
  e.Frames(30);
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  // Unlike Pause, Stop gives up the position.
  EXPECT_EQ(s->Time(), 0);
  e.Frames(3);
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  e.Frames(30);
  s->Play();  // a restart while playing
  EXPECT_EQ(s->Time(), 0) << "the new play's time, never the old one's";
  e.Frames(1);
  EXPECT_NEAR(s->Time(), kFrame, 1e-5);
}

// ---- the main thread never sees a new play as ended -------------------------------------

// A device that renders only when the test says, as a sound card's thread that runs late.
class ManualDevice final : public AudioDevice {
 public:
  // Keeps only a pointer to the renderer, so Render may be called only between a successful Open
  // and Close.
  bool Open(AudioRenderer& r, std::string&) override { return renderer_ = &r, true; }
  void Close() override { renderer_ = nullptr; }
  // Turns seconds into a whole number of output frames and pulls them into a buffer of two floats
  // per frame, which is then dropped. Only the mixer's state moves on; a source's Time() follows
  // at the next engine frame.
  void Render(double seconds) {
    std::vector<float> buffer(static_cast<size_t>(std::llround(seconds * kAudioOutputRate)) * 2);
    renderer_->Render(buffer.data(), static_cast<int>(buffer.size() / 2));
  }

 private:
  AudioRenderer* renderer_ = nullptr;
};

TEST(AudioPlayId, TheMixersReportOfAnEarlierPlayDoesNotEndANewOne) {
  TestEngine e;
  auto owned = std::make_unique<ManualDevice>();
  // Taken before the move, because Audio owns the device from SetDevice on. The pointer holds as
  // long as no other device is set.
  ManualDevice* device = owned.get();
  ASSERT_TRUE(e->GetService<Audio>().SetDevice(std::move(owned)));
  AudioSource* s = NewSource(*e, Constant(0.1, 48000, {0.1f}));

  s->Play();
  device->Render(0.2);  // the mixer plays the clip to its end and reports it finished
  s->Play();            // before the main thread took the report in, it plays again
  e.Frames(1);          // the report of the first play arrives now
  EXPECT_TRUE(s->IsPlaying()) << "the finished report belongs to the first play";
  // Nothing has been rendered since the second Play, so its time is still 0 even though the mixer
  // got through the whole clip in the first.
  EXPECT_EQ(s->Time(), 0);

  // Two renders of 0.05 s make up the 0.1 s clip: the first leaves the second play halfway, the
  // second ends it.
  device->Render(0.05);
  e.Frames(1);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.05, 1e-5);
  device->Render(0.05);
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying()) << "and its own end does end it";
}

TEST(AudioPlayId, StopThenPlayBeforeTheMixerCatchesUpIsOnePlay) {
  TestEngine e;
  auto owned = std::make_unique<ManualDevice>();
  ManualDevice* device = owned.get();
  e->GetService<Audio>().SetDevice(std::move(owned));
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.1f}));
  s->Play();
  device->Render(0.5);
  e.Frames(1);
  EXPECT_NEAR(s->Time(), 0.5, 1e-5);
  // Nothing is rendered between these calls and the next frame, so the mixer has acted on neither.
  // The old position of 0.5 s must not show up as the new play's time.
  s->Stop();
  s->Play();
  e.Frames(1);  // the mixer still reports the first play at 0.5 s
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0);
}

// A player that starts its clip again whenever it finds it not playing, as a reader that
// plays segment after segment does.
class Replayer final : public Behaviour {
 public:
  TAVIK_COMPONENT(Replayer, Behaviour)
  AudioSource* source = nullptr;
  int plays = 0;
  int seenStopped = 0;
  // The update comes before the frame's audio, so a play started here already sounds in the same
  // frame. The first play covers frames 1 to 15, the second starts in frame 16 and the third in
  // frame 31.
  void OnUpdate() override {
    if (source->IsPlaying()) return;
    ++seenStopped;
    source->Play();
    ++plays;
  }
};

TEST(AudioPlayId, APlayStartedRightAfterTheLastEndedPlaysItsWholeLength) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(0.25, 48000, {0.1f}));
  auto* r = s->GetObject()->AddComponent<Replayer>();
  r->source = s;
  e.Frames(1);  // first play in frame 1
  EXPECT_EQ(r->plays, 1);
  e.Frames(14);
  EXPECT_EQ(r->plays, 1) << "a quarter second is 15 frames";
  e.Frames(1);
  EXPECT_EQ(r->plays, 2);
  e.Frames(15);
  EXPECT_EQ(r->plays, 3);
  // One for the start and one for each of the two plays that ended. A new play mistaken for an
  // ended one would push this count up.
  EXPECT_EQ(r->seenStopped, 3);
}

// ---- limits ------------------------------------------------------------------------------

TEST(AudioLimits, BeyondTheLastVoiceASourceStaysSilentAndOneErrorIsLogged) {
  TestEngine e;
  auto clip = Constant(1.0, 8000, {0.0f});
  std::vector<AudioSource*> playing;
  // Takes every voice without running a frame, so a voice must be claimed in Play itself.
  for (int i = 0; i < kMixerVoices; ++i) {
    playing.push_back(NewSource(*e, clip));
    playing.back()->Play();
  }
  AudioSource* extra = NewSource(*e, clip);
  extra->Play();
  // The second refused attempt must not log again, hence the count of 1 below.
  extra->Play();
  EXPECT_FALSE(extra->IsPlaying());
  EXPECT_EQ(e.Log().Count("audio sources play at once; the newest ones stay silent"), 1);
  playing.front()->Stop();
  extra->Play();
  EXPECT_TRUE(extra->IsPlaying()) << "a voice that was let go is free again";
}

TEST(AudioLimits, MoreCommandsInAFrameThanTheQueueHoldsAreAllCarriedOutInOrder) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.1f}));
  // With the final Play this makes twice the queue's capacity plus one command, all before a frame
  // can drain any. What does not fit has to wait in order; if the last Play were lost or overtaken
  // by a Stop, the source would end up silent.
  for (size_t i = 0; i < Mixer::kQueueCapacity; ++i) {
    s->Play();
    s->Stop();
  }
  s->Play();
  e.Frames(3);  // the queue is drained and refilled once a frame
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_GT(s->Time(), 0);
  // The 1 s clip lasts 60 frames and was already under way, so it is over by now.
  e.Frames(60);
  EXPECT_FALSE(s->IsPlaying()) << "the last command, a play, was carried out and has ended";
}

// ---- a sound card that cannot be opened ----------------------------------------------------

class BrokenDevice final : public AudioDevice {
 public:
  // The comma expression fills in the reason first and then returns false; the log line is
  // expected to carry that reason in brackets.
  bool Open(AudioRenderer&, std::string& error) override { return error = "no sound card here", false; }
  void Close() override {}
};

TEST(AudioDeviceFallback, ASoundCardThatCannotOpenLogsOnceAndSourcesKeepTime) {
  TestEngine e;
  EXPECT_FALSE(e->GetService<Audio>().SetDevice(std::make_unique<BrokenDevice>()));
  EXPECT_EQ(e.Log().Count("the sound device could not be opened (no sound card here)"), 1);
  // After the failure a headless device is in place, which is why the clip below still ends after
  // exactly 60 frames.
  EXPECT_NE(dynamic_cast<HeadlessAudioDevice*>(&e->GetService<Audio>().Device()), nullptr);
  AudioSource* s = NewSource(*e, Constant(1.0, 44100, {0.1f}));
  s->Play();
  e.Frames(30);
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);
  e.Frames(29);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);
}

// ---- pitch -------------------------------------------------------------------------------

TEST(AudioPitch, PitchZeroMakesNoProgressAndNoSound) {
  TestEngine e;
  // Capture has to be on before the frames run, so that the samples checked below are those of the
  // held play.
  audio_test::Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  s->pitch = 0;
  s->Play();
  // Two seconds, twice the clip's length at pitch 1: a play that moved at all would show it.
  e.Frames(120);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0);
  for (float x : audio_test::Headless(*e).Captured()) ASSERT_EQ(x, 0.0f);
  s->pitch = 1;
  e.Frames(30);
  EXPECT_NEAR(s->Time(), 0.5, 1e-4) << "it goes on from where it was held";
}

TEST(AudioPitch, ANegativePitchIsSetToZeroWithAWarning) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  s->pitch = -0.5f;
  s->Play();
  // The field itself is corrected inside Play, so reading it back gives 0 rather than the value
  // that was set.
  EXPECT_EQ(s->pitch, 0);
  EXPECT_EQ(e.Log().Count("is below 0; it is set to 0"), 1);
  e.Frames(30);
  EXPECT_EQ(s->Time(), 0);
  s->pitch = -2;  // while playing: found at the end of the frame
  e.Frames(2);
  EXPECT_EQ(s->pitch, 0);
  // Two frames ran but only one warning was added, since the second frame already finds the pitch
  // at 0.
  EXPECT_EQ(e.Log().Count("is below 0; it is set to 0"), 2);
  EXPECT_TRUE(s->IsPlaying());
}

TEST(AudioPitch, AChangeWhilePlayingTakesEffectAtTheEndOfTheFrame) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(4.0, 44100, {0.1f}));
  s->Play();
  e.Frames(30);
  s->pitch = 2;
  e.Frames(30);
  // 30 frames at pitch 1 give 0.5 s and 30 at pitch 2 give 1.0 s, so the new pitch covers all of
  // the later frames and leaves the earlier progress alone.
  EXPECT_NEAR(s->Time(), 1.5, 1e-4);
  // 2.5 s of clip are left: 1.25 s at pitch 2, 75 frames.
  e.Frames(74);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_FALSE(s->IsPlaying());
}

// ---- the component's life -------------------------------------------------------------------

TEST(AudioSourceLife, ASourceThatIsNotActiveDoesNotPlayAndSaysSo) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.1f}));
  s->GetObject()->SetActive(false);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(e.Log().Contains("the audio source on 'speaker' is not active and enabled; it does not play"));
}

TEST(AudioSourceLife, DisablingStopsAndPlayOnAwakePlaysEachTimeItIsEnabled) {
  TestEngine e;
  Object* o = e->CreateObject("radio");
  // Inactive before the component is added, so that clip and loop are set by the time play on
  // awake starts it.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->clip = Constant(2.0, 48000, {0.1f});
  s->loop = true;
  EXPECT_FALSE(s->IsPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->IsPlaying()) << "play on awake";
  e.Frames(30);
  s->SetEnabled(false);
  EXPECT_FALSE(s->IsPlaying());
  // Disabling gives the voice back at once, without a frame in between.
  EXPECT_EQ(e->GetService<Audio>().VoicesInUse(), 0);
  s->SetEnabled(true);
  EXPECT_TRUE(s->IsPlaying());
  e.Frames(1);
  EXPECT_NEAR(s->Time(), kFrame, 1e-5) << "from the start again";
  // With this off, enabling the source again starts nothing.
  s->playOnAwake = false;
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioSourceLife, DestroyingAPlayingSourceFreesItsVoice) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(2.0, 48000, {0.1f}));
  s->Play();
  e.Frames(2);
  EXPECT_EQ(e->GetService<Audio>().VoicesInUse(), 1);
  e->Destroy(s->GetObject());
  // The voice is checked only after frames have run, not straight after Destroy.
  e.Frames(2);
  EXPECT_EQ(e->GetService<Audio>().VoicesInUse(), 0);
}

TEST(AudioSourceLife, ACopyHasTheFieldsButNotThePlay) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(2.0, 48000, {0.1f}));
  s->volume = 0.25f;
  s->pitch = 1.25f;
  s->loop = true;
  s->mute = true;
  s->Play();
  // The original is playing at this moment, yet the copy must come out not playing. It refers to
  // the same clip as the original.
  Object* copy = e->Instantiate(*s->GetObject());
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_EQ(c->clip, s->clip);
  EXPECT_EQ(c->volume, 0.25f);
  EXPECT_EQ(c->pitch, 1.25f);
  EXPECT_TRUE(c->loop);
  EXPECT_TRUE(c->mute);
  EXPECT_FALSE(c->playOnAwake);
  EXPECT_FALSE(c->IsPlaying());
}

TEST(AudioSourceLife, TheFieldsAndOperationsAreReachableByName) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.1f}));
  const TypeInfo& t = s->GetType();
  for (const char* f : {"volume", "pitch", "loop", "playOnAwake", "mute"}) ASSERT_NE(t.FindField(f), nullptr) << f;
  ASSERT_NE(t.FindField("clip"), nullptr) << "so that copies keep it";
  // The field is listed so that copying can find it, but reading it by name gives an empty value.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t.FindField("clip")->Get(*s))) << "a clip is not a Value";
  EXPECT_TRUE(t.FindField("pitch")->Set(*s, Value(0.5f)));
  EXPECT_EQ(s->pitch, 0.5f);
  t.FindOp("Play")->call(*s, {});
  EXPECT_TRUE(s->IsPlaying());
  t.FindOp("Pause")->call(*s, {});
  EXPECT_FALSE(s->IsPlaying());
  t.FindOp("UnPause")->call(*s, {});
  EXPECT_TRUE(s->IsPlaying());
  t.FindOp("Stop")->call(*s, {});
  EXPECT_FALSE(s->IsPlaying());
  // The delay is passed as a whole number and must still work as 1 s: after 30 frames half of it
  // is left, so the source counts as playing at time 0.
  t.FindOp("PlayDelayed")->call(*s, Value(1));
  e.Frames(30);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->Time(), 0);
}

}  // namespace
