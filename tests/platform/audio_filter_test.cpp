// Audio filters on sources: which blocks they are given, that what they write is heard,
// and that they stay alive while the mixing thread may still call them.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using audio_test::Constant;
using audio_test::Headless;
using audio_test::NewSource;

namespace {

// Notes what it is given and scales it by a gain the main thread may change.
class Recorder final : public AudioFilter {
 public:
  // Called by the mixer for each block. The counters are plain fields, so the tests read them only
  // between calls that render; only gain may change while a block is being filtered.
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    ++calls;
    total += frames;
    if (frames > longest) longest = frames;
    // firstChannels holds the count of the latest call, with 0 meaning no call yet. Any change
    // between two calls sets mixedChannels, which then stays set.
    if (channels != firstChannels && firstChannels != 0) mixedChannels = true;
    firstChannels = channels;
    // Read once per block, so the whole block is scaled by one value even if the main thread
    // stores a new one meanwhile.
    const float g = gain.load(std::memory_order_relaxed);
    for (int i = 0; i < frames * channels; ++i) data[i] *= g;
  }
  std::atomic<float> gain{1};  // shared with the main thread
  int calls = 0, longest = 0, firstChannels = 0;
  int64_t total = 0;
  bool mixedChannels = false;
};

// Adds a constant: with Recorder it shows the order filters run in.
class Offset final : public AudioFilter {
 public:
  explicit Offset(float v) : value(v) {}
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    for (int i = 0; i < frames * channels; ++i) data[i] += value;
  }
  float value;
};

// Output is interleaved stereo, so the last two values are left and right. Capture must be on and
// something rendered before this is called, or the indexes wrap below zero.
std::pair<float, float> LastFrame(Engine& e) {
  const auto& c = Headless(e).Captured();
  return {c[c.size() - 2], c[c.size() - 1]};
}

// ---- the blocks a filter is given --------------------------------------------------------

struct BlockCase {
  int rate;
  int channels;
  float pitch;
};

class AudioFilterBlocks : public ::testing::TestWithParam<BlockCase> {};

// Resampling and pitch come before the filters, mixing to stereo after them: a mono clip reaches
// the filter as one channel, already at 48 kHz.
TEST_P(AudioFilterBlocks, AFilterGetsTheClipsChannelsAtTheOutputRate) {
  const BlockCase c = GetParam();
  TestEngine e;
  // One value per channel sets the channel count. The clip lasts a second, and even at pitch 1.3
  // about 0.77 s, so it is still playing when the half second measured here is over.
  AudioSource* s = NewSource(*e, Constant(1.0, c.rate, std::vector<float>(static_cast<size_t>(c.channels), 0.25f)));
  auto f = std::make_shared<Recorder>();
  s->AddFilter(f);
  s->pitch = c.pitch;
  s->Play();
  // 30 frames of 1/60 s are half a second, or 30 * 800 = 24000 output frames.
  e.Frames(30);
  EXPECT_EQ(f->firstChannels, c.channels);
  EXPECT_FALSE(f->mixedChannels);
  EXPECT_EQ(f->total, 24000) << "half a second at 48 kHz, whatever the clip's rate and pitch";
  EXPECT_LE(f->longest, kMixerBlockFrames);
}

INSTANTIATE_TEST_SUITE_P(MonoStereo, AudioFilterBlocks,
                         ::testing::Values(BlockCase{8000, 1, 1}, BlockCase{8000, 2, 1.25f}, BlockCase{44100, 1, 0.8f},
                                           BlockCase{44100, 2, 1}, BlockCase{48000, 1, 1.3f},
                                           BlockCase{48000, 2, 0.7f}));

TEST(AudioFilter, AFilterIsGivenOnlyWhatPlays) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(0.25, 48000, {0.25f}));
  auto f = std::make_shared<Recorder>();
  s->AddFilter(f);
  // The delay of 0.5 s takes exactly the 30 frames that follow, so one call in that time would
  // mean the filter was run on silence.
  s->PlayDelayed(0.5f);
  e.Frames(30);
  EXPECT_EQ(f->calls, 0) << "not during the delay";
  // A full second, far longer than the clip, whose 0.25 s give 12000 frames; a larger total would
  // mean that silence after the end was filtered too.
  e.Frames(60);
  EXPECT_EQ(f->total, 12000) << "the quarter second of the clip, not the silence after it";
  s->pitch = 0;
  s->Play();
  e.Frames(10);
  EXPECT_EQ(f->total, 12000) << "not at pitch 0";
  s->pitch = 1;
  s->Play();
  // Six frames are 4800 of the clip's 12000, so the pause falls in the middle of the clip and not
  // after its end.
  e.Frames(6);
  s->Pause();
  const int64_t before = f->total;
  e.Frames(10);
  EXPECT_EQ(f->total, before) << "not while paused";
}

// Delays the sound by a fixed number of frames, as a corrector with latency does.
class Delay final : public AudioFilter {
 public:
  // The line starts as silence, and its length is the delay. It must be at least 1, as the
  // position is taken modulo that length.
  explicit Delay(int frames) : line(static_cast<size_t>(frames), 0.0f) {}
  // Reads channel 0 only and writes the delayed value to every channel, which is enough for the
  // mono clip used here.
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    for (int k = 0; k < frames; ++k) {
      const float in = data[k * channels];
      // The old value is taken out before the new one is stored in its place, so a sample returns
      // a full turn later: with 1000 slots, the input of frame 0 comes out at frame 1000. The
      // position lasts across calls, so block sizes don't matter.
      for (int c = 0; c < channels; ++c) data[k * channels + c] = line[at];
      line[at] = in;
      at = (at + 1) % line.size();
      ++total;
    }
  }
  // Tells the mixer how many more frames to run through the filter once the clip has ended, here
  // as many as the line still holds.
  int TailFrames() const override { return static_cast<int>(line.size()); }
  std::vector<float> line;
  size_t at = 0;
  int64_t total = 0;
};

TEST(AudioFilter, AFiltersTailIsHeardAfterTheClipEnds) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  // A quarter second of a constant, through a 1000-frame delay: without the tail the last
  // 1000 frames of the clip would never come out.
  AudioSource* s = NewSource(*e, Constant(0.25, 48000, {0.5f}));
  auto d = std::make_shared<Delay>(1000);
  s->AddFilter(d);
  s->Play();
  // 32000 output frames, well past the 13000 of clip and tail, so a tail that ran on too long
  // would show in the total.
  e.Frames(40);
  EXPECT_EQ(d->total, 12000 + 1000) << "the clip, then its tail of silence through the filter";
  const auto& out = Headless(*e).Captured();
  int64_t loud = 0;
  // Steps by two to read the left channel only. The threshold lies between silence and the clip's
  // 0.5, so each frame of the clip counts once.
  for (size_t i = 0; i < out.size(); i += 2) loud += out[i] > 0.25f;
  EXPECT_EQ(loud, 12000) << "every frame of the clip is heard once, delayed";
  EXPECT_FALSE(s->IsPlaying());
}

// ---- what a filter writes is heard ---------------------------------------------------------

TEST(AudioFilter, WhatAFilterWritesIsMixedAndItsSharedGainFollowsTheMainThread) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(1.0, 44100, {0.5f, 0.25f}));
  s->volume = 0.5f;
  auto f = std::make_shared<Recorder>();
  s->AddFilter(f);
  s->Play();
  e.Frames(2);
  // 0.5 from the clip times the source volume 0.5, with the filter's gain still 1.
  EXPECT_NEAR(LastFrame(*e).first, 0.25f, 1e-6);
  f->gain = 0.5f;
  e.Frames(1);
  // The gain now halves it again: 0.5 * 0.5 * 0.5 = 0.125 on the left and 0.25 * 0.5 * 0.5 =
  // 0.0625 on the right.
  EXPECT_NEAR(LastFrame(*e).first, 0.125f, 1e-6) << "before the source's volume";
  EXPECT_NEAR(LastFrame(*e).second, 0.0625f, 1e-6);
}

// The two filters don't commute, so the result tells their order: scaling first gives 0.5, adding
// first would give (0.5 + 0.25) * 0.5 = 0.375.
TEST(AudioFilter, FiltersRunInTheOrderTheyWereAdded) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  auto half = std::make_shared<Recorder>();
  half->gain = 0.5f;
  s->AddFilter(half);
  s->AddFilter(std::make_shared<Offset>(0.25f));
  s->Play();
  e.Frames(2);
  EXPECT_NEAR(LastFrame(*e).first, 0.5f, 1e-6) << "0.5 x 0.5 + 0.25";
}

TEST(AudioFilter, AFilterAddedOrRemovedDuringAPlayTakesEffectThen) {
  TestEngine e;
  Headless(*e).SetCapture(true);
  AudioSource* s = NewSource(*e, Constant(2.0, 48000, {0.5f}));
  s->Play();
  e.Frames(2);
  auto f = std::make_shared<Recorder>();
  // A gain of 0 makes the effect plain: the output is exactly 0 while the filter is in place and
  // returns to 0.5 once it is removed.
  f->gain = 0;
  s->AddFilter(f);
  e.Frames(1);
  EXPECT_EQ(LastFrame(*e).first, 0);
  s->RemoveFilter(f.get());
  // Taken after the removal and before the next frame, so that a single further call would be
  // noticed.
  const int calls = f->calls;
  e.Frames(1);
  EXPECT_EQ(f->calls, calls);
  EXPECT_NEAR(LastFrame(*e).first, 0.5f, 1e-6);
}

// A source takes four filters. The fifth is dropped with one log entry, and the four already there
// keep running.
TEST(AudioFilter, AFifthFilterIsRefused) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  std::vector<std::shared_ptr<Recorder>> f;
  for (int i = 0; i < 5; ++i) {
    f.push_back(std::make_shared<Recorder>());
    s->AddFilter(f.back());
  }
  EXPECT_EQ(e.Log().Count("has 4 filters already; another is not added"), 1);
  s->Play();
  e.Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_GT(f[static_cast<size_t>(i)]->calls, 0);
  EXPECT_EQ(f[4]->calls, 0);
}

// ---- a filter that throws ------------------------------------------------------------------

struct ThrowCase {
  const char* what;
  bool fromTail;         // TailFrames throws; else OnAudioFilterRead does, on its 5th call
  bool standard;         // a std::exception; else an int
  const char* logged;    // in the one error
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.what; }

// Halves the sound; at its failing call it spoils the block first, then throws.
class Thrower final : public AudioFilter {
 public:
  explicit Thrower(const ThrowCase& c) : case_(c) {}
  // The failing call overwrites the block with 9 before throwing. If the mixer passed on the block
  // as the filter left it, the 9 would be heard; the test expects the block as it was given.
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    ++calls;
    if (failed) ++callsAfterFailing;
    for (int i = 0; i < frames * channels; ++i) data[i] *= 0.5f;
    if (!case_.fromTail && calls == 5) {
      for (int i = 0; i < frames * channels; ++i) data[i] = 9;
      Throw();
    }
    // Reached only when the call did not throw, so it counts exactly the frames that should be
    // heard at half level.
    halved += frames;
  }
  // For the cases that filter well but fail when asked for the tail; the others report no tail.
  int TailFrames() const override {
    if (case_.fromTail) Throw();
    return 0;
  }
  void Throw() const {
    // Set before either throw, and mutable because TailFrames is const.
    failed = true;
    if (case_.standard) throw std::runtime_error("the grain table ran out");
    throw 42;
  }
  ThrowCase case_;
  int calls = 0, callsAfterFailing = 0;
  size_t halved = 0;  // frames it finished with
  mutable bool failed = false;
};

class AudioFilterThatThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(AudioFilterThatThrows, IsBypassedFromThenOnAndLoggedOnceWhileTheSoundGoesOn) {
  const ThrowCase c = GetParam();
  TestEngine e;
  Headless(*e).SetCapture(true);
  // With a failing tail the clip must end within the test, as the tail is asked for only then: 0.1
  // s is 4800 frames. Otherwise it lasts a second, longer than the half second rendered.
  AudioSource* s = NewSource(*e, Constant(c.fromTail ? 0.1 : 1.0, 48000, {0.5f}));
  auto thrower = std::make_shared<Thrower>(c);
  auto after = std::make_shared<Recorder>();
  // The recorder comes second, so its total shows whether the rest of the chain still gets every
  // frame once the first filter is bypassed.
  s->AddFilter(thrower);
  s->AddFilter(after);
  s->Play();
  e.Frames(30);

  EXPECT_TRUE(thrower->failed);
  EXPECT_TRUE(thrower->Bypassed());
  EXPECT_EQ(thrower->callsAfterFailing, 0) << "never called again";
  EXPECT_EQ(after->total, c.fromTail ? 4800 : 24000) << "the filters after it still run";
  EXPECT_EQ(e.Log().Count("the audio filter (anonymous namespace)::Thrower threw on the mixing thread (" +
                          std::string(c.logged) + "); the sound passes through it unchanged from now on"),
            1);
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);

  // Halved until the failing block, which passes through as it was given, as does every
  // block after it; nothing of the spoilt block is heard.
  const auto out = audio_test::Channel(Headless(*e).Captured(), 0);
  // Counts the unbroken run at half level from the start. The exact comparison is sound, as 0.5 *
  // 0.5 has an exact binary value.
  size_t halved = 0;
  while (halved < out.size() && out[halved] == 0.25f) ++halved;
  EXPECT_EQ(halved, thrower->halved);
  // Reading: four blocks of the mixer, 512 + 288 frames in each of two frames. The tail:
  // it is asked for in the block where the clip ends (the last 288 of its 4800 frames),
  // before that block is filtered.
  EXPECT_EQ(halved, c.fromTail ? 4512u : 1600u);
  // A clip that has ended is followed by silence, so only its own 4800 frames are checked; the
  // longer clip fills the capture to its end.
  const size_t heard = c.fromTail ? 4800 : out.size();
  for (size_t i = halved; i < heard; ++i)
    if (out[i] != 0.5f) {
      ADD_FAILURE() << "sample " << i << " is " << out[i] << ", not the clip's 0.5";
      break;
    }
  EXPECT_EQ(s->IsPlaying(), !c.fromTail) << "a play ends as it would have, its failed tail counting as none";
}

// The last argument names each case by its what field, which must therefore hold only letters,
// digits or underscores and be unique, as googletest demands of test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioFilterThatThrows,
    ::testing::Values(ThrowCase{"AStandardExceptionWhileFiltering", false, true, "the grain table ran out"},
                      ThrowCase{"AnythingElseWhileFiltering", false, false, "not a standard exception"},
                      ThrowCase{"AStandardExceptionTellingItsTail", true, true, "the grain table ran out"}),
    [](const ::testing::TestParamInfo<ThrowCase>& i) { return std::string(i.param.what); });

// ---- lifetime -------------------------------------------------------------------------------

// A device that renders only when told, as a sound card's thread that runs late.
class ManualDevice final : public AudioDevice {
 public:
  // Keeps the renderer and returns true in one statement through the comma operator; the error
  // text is left alone because opening cannot fail.
  bool Open(AudioRenderer& r, std::string&) override { return renderer_ = &r, true; }
  void Close() override { renderer_ = nullptr; }
  // Mixes one stretch of stereo output and throws it away; only the effect on the mixer matters.
  // It may be called only between Open and Close, when the renderer is set.
  void Render(int frames) {
    std::vector<float> buffer(static_cast<size_t>(frames) * 2);
    renderer_->Render(buffer.data(), frames);
  }

 private:
  AudioRenderer* renderer_ = nullptr;
};

// The mixer learns of a removal only when it renders, and the filter is released in an engine
// frame after that. The test drives the two steps apart with Render and Frames to check that
// neither alone is enough.
TEST(AudioFilterLife, AFilterLivesUntilTheMixerHasLetGoOfIt) {
  TestEngine e;
  auto owned = std::make_unique<ManualDevice>();
  // SetDevice takes ownership, so a plain pointer is kept to drive the device afterwards.
  ManualDevice* device = owned.get();
  e->GetService<Audio>().SetDevice(std::move(owned));
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  // Weak pointers watch the filters without keeping them alive. The block below drops the test's
  // own references, leaving only those held by the platform.
  std::weak_ptr<Recorder> removed, destroyed;
  {
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    removed = a;
    destroyed = b;
    s->AddFilter(a);
    s->AddFilter(b);
  }
  s->Play();
  // 256 frames fit in one block of the mixer, hence exactly one call.
  device->Render(256);
  EXPECT_EQ(removed.lock()->calls, 1);
  s->RemoveFilter(removed.lock().get());
  e.Frames(1);
  EXPECT_FALSE(removed.expired()) << "the mixer has not yet seen the removal";
  // The mixer sees the removal here, and the frame after it lets the filter go.
  device->Render(256);
  e.Frames(1);
  EXPECT_TRUE(removed.expired());

  // The same two steps hold when the whole source goes: its voice keeps the filter until the mixer
  // has rendered once more.
  e->Destroy(s->GetObject());
  e.Frames(1);
  EXPECT_FALSE(destroyed.expired()) << "the source is gone, but the voice may still call its filter";
  device->Render(256);
  e.Frames(1);
  EXPECT_TRUE(destroyed.expired());
}

TEST(AudioFilterLife, AClipReplacedOrStoppedLivesUntilTheMixerHasLetGoOfIt) {
  TestEngine e;
  auto owned = std::make_unique<ManualDevice>();
  ManualDevice* device = owned.get();
  e->GetService<Audio>().SetDevice(std::move(owned));
  AudioSource* s = NewSource(*e, Constant(1.0, 48000, {0.5f}));
  // The source's clip field is the only owner at this point, so whatever keeps the clip alive
  // later is the play and not the test.
  std::weak_ptr<AudioClip> first = s->clip;
  s->Play();
  device->Render(256);
  s->clip = Constant(1.0, 48000, {0.25f});
  std::weak_ptr<AudioClip> second = s->clip;
  s->Play();
  // Clearing the field does not end the play begun above: the second clip lives on through that
  // play until Stop.
  s->clip = nullptr;
  e.Frames(1);
  EXPECT_FALSE(first.expired());
  // The mixer turns from the first clip to the second here, so after the next frame the first is
  // gone while the second remains.
  device->Render(256);
  e.Frames(1);
  EXPECT_TRUE(first.expired());
  // Stopping alone does not free the clip either; it takes the render and the frame that follow.
  s->Stop();
  e.Frames(1);
  EXPECT_FALSE(second.expired());
  device->Render(256);
  e.Frames(1);
  EXPECT_TRUE(second.expired());
}

}  // namespace
