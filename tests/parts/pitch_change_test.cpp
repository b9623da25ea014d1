// The narrator's pitch corrector: a source played faster or slower keeps its natural
// pitch and its new speed, without clicks or a change of loudness; scale 1 is the sound
// itself, later; the channel rule of the filter entry; the component's life on its source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "story/PitchChange.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using audio_test::Headless;
using audio_test::NewSource;

namespace {

constexpr int kRate = kAudioOutputRate;
constexpr double kPi = std::numbers::pi;

// ---- measures ------------------------------------------------------------------------------

// In place, radix 2; x.size() is a power of two.
void Fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
        wk *= w;
      }
    }
  }
}

// The share of the energy of x[from, from + 2^k) (Hann-weighted) that lies within
// ±tolerance of hz; the longest power of two that fits is used.
double EnergyShareNear(const std::vector<float>& x, size_t from, size_t to, double hz, double tolerance) {
  size_t n = 1;
  while (n * 2 <= to - from) n *= 2;
  std::vector<std::complex<double>> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = x[from + i] * 0.5 * (1 - std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n)));
  Fft(s);
  double all = 0, near = 0;
  for (size_t k = 0; k <= n / 2; ++k) {
    const double e = std::norm(s[k]);
    const double f = static_cast<double>(k) * kRate / static_cast<double>(n);
    all += e;
    if (std::abs(f - hz) <= hz * tolerance) near += e;
  }
  return all > 0 ? near / all : 0;
}

double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double{x[i]} * x[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

float LargestStep(const std::vector<float>& x, size_t from, size_t to) {
  float most = 0;
  for (size_t i = from + 1; i < to; ++i) most = std::max(most, std::abs(x[i] - x[i - 1]));
  return most;
}

// The first and last sample where the 5 ms loudness reaches half of level.
std::pair<size_t, size_t> AudibleSpan(const std::vector<float>& x, double level) {
  const size_t w = kRate / 200;
  size_t first = 0, last = 0;
  bool seen = false;
  for (size_t i = 0; i + w <= x.size(); i += w / 4) {
    if (Rms(x, i, i + w) < level / 2) continue;
    if (!seen) first = i + w / 2;
    last = i + w / 2;
    seen = true;
  }
  return {first, last};
}

// The median pitch of the voiced parts of speech, by normalised autocorrelation on 40 ms
// frames every 20 ms of the signal averaged down to 12 kHz; 0 when nothing is voiced.
double MedianPitch(const std::vector<float>& x, int rate) {
  constexpr int kDown = 4;
  std::vector<float> d(x.size() / kDown);
  for (size_t i = 0; i < d.size(); ++i) {
    float sum = 0;
    for (int k = 0; k < kDown; ++k) sum += x[i * kDown + static_cast<size_t>(k)];
    d[i] = sum / kDown;
  }
  const double r = static_cast<double>(rate) / kDown;
  const auto frame = static_cast<size_t>(0.040 * r), hopSize = static_cast<size_t>(0.020 * r);
  const auto minLag = static_cast<size_t>(r / 400), maxLag = static_cast<size_t>(r / 60);
  double loudest = 0;
  for (size_t i = 0; i + frame + maxLag + 1 <= d.size(); i += hopSize) loudest = std::max(loudest, Rms(d, i, i + frame));
  std::vector<double> pitches;
  std::vector<double> c(maxLag + 2);
  for (size_t i = 0; i + frame + maxLag + 1 <= d.size(); i += hopSize) {
    if (Rms(d, i, i + frame) < loudest * 0.1) continue;
    const float* a = d.data() + i;
    double e0 = 0;
    for (size_t j = 0; j < frame; ++j) e0 += double{a[j]} * a[j];
    double e1 = 0;  // of the lagged frame, slid along with the lag
    for (size_t j = 0; j < frame; ++j) e1 += double{a[j + minLag - 1]} * a[j + minLag - 1];
    double best = 0;
    for (size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
      if (lag > minLag - 1) e1 += double{a[lag + frame - 1]} * a[lag + frame - 1] - double{a[lag - 1]} * a[lag - 1];
      const float* b = a + lag;
      double num = 0;
      for (size_t j = 0; j < frame; ++j) num += a[j] * b[j];
      c[lag] = num / std::sqrt(e0 * std::max(e1, 0.0) + 1e-20);
      if (lag >= minLag && lag <= maxLag) best = std::max(best, c[lag]);
    }
    if (best < 0.75) continue;  // unvoiced
    // The shortest lag at a peak nearly as high as the best: a period, not a multiple.
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
      if (c[lag] < 0.9 * best || c[lag] < c[lag - 1] || c[lag] < c[lag + 1]) continue;
      const double p0 = c[lag - 1], p1 = c[lag], p2 = c[lag + 1];
      const double shift = (p0 - p2) / (2 * (p0 - 2 * p1 + p2) - 1e-12);
      pitches.push_back(r / (static_cast<double>(lag) + std::clamp(shift, -0.5, 0.5)));
      break;
    }
  }
  if (pitches.empty()) return 0;
  std::nth_element(pitches.begin(), pitches.begin() + static_cast<ptrdiff_t>(pitches.size() / 2), pitches.end());
  return pitches[pitches.size() / 2];
}

// ---- a source with the corrector, heard through the mixer -----------------------------

struct Heard {
  std::vector<float> left, right;
  size_t played = 0;  // output frames while the source played
  int latency = 0;
};

// Plays clip on a source at pitch with a PitchChange on its object; returns the mix.
Heard PlayCorrected(const std::shared_ptr<AudioClip>& clip, float pitch, bool corrector = true) {
  TestEngine e;
  AudioSource* s = NewSource(*e, clip);
  PitchChange* pc = corrector ? s->GetObject()->AddComponent<PitchChange>() : nullptr;
  s->pitch = pitch;
  e.Frames(1);
  Headless(*e).SetCapture(true);
  s->Play();
  int frames = 0;
  const int most = static_cast<int>(clip->Length() / pitch * 60) + 10;
  while (s->IsPlaying() && frames < most) {
    e.Frames(1);
    ++frames;
  }
  e.Frames(2);
  Heard h;
  h.left = audio_test::Channel(Headless(*e).Captured(), 0);
  h.right = audio_test::Channel(Headless(*e).Captured(), 1);
  h.latency = pc && pc->Corrector() ? pc->Corrector()->Latency() : 0;
  // The mixer renders exactly each frame's 800 samples; the source stopped in the last.
  h.played = static_cast<size_t>(frames) * (kRate / 60);
  return h;
}

// ---- a sine at the speeds of the slider ------------------------------------------------------

struct SineCase {
  float pitch;
  int clipRate;
  int channels;
};

class PitchChangeSine : public ::testing::TestWithParam<SineCase> {};

TEST_P(PitchChangeSine, KeepsThePitchTheLoudnessAndTheNewDurationWithoutClicks) {
  const SineCase c = GetParam();
  constexpr double kHz = 220;
  constexpr float kAmp = 0.5f;
  constexpr double kSeconds = 2;
  const Heard h = PlayCorrected(audio_test::Sine(kSeconds, c.clipRate, c.channels, kHz, kAmp), c.pitch);

  // The source took the clip's length ÷ pitch, and then the corrector's latency, so that
  // the last of the clip is heard too; to the frame.
  EXPECT_NEAR(static_cast<double>(h.played) / kRate, kSeconds / c.pitch + static_cast<double>(h.latency) / kRate,
              1.0 / 60 + 1e-9);
  const auto end = static_cast<size_t>(kSeconds / c.pitch * kRate);
  ASSERT_GE(h.left.size(), h.played);

  // The steady part: past the latency and the first grains, before the end.
  const size_t from = static_cast<size_t>(h.latency) + kRate / 20, to = end - kRate / 50;
  const double share = EnergyShareNear(h.left, from, to, kHz, 0.02);
  EXPECT_GE(share, 0.90) << "of the energy within 2 % of 220 Hz (uncorrected it would be at "
                         << kHz * c.pitch << " Hz)";
  const std::vector<float> steady(h.left.begin() + static_cast<ptrdiff_t>(from), h.left.begin() + static_cast<ptrdiff_t>(to));
  EXPECT_NEAR(audio_test::ZeroCrossingHz(steady, kRate), kHz, kHz * 0.01);

  const double in = kAmp / std::sqrt(2.0), out = Rms(h.left, from, to);
  EXPECT_NEAR(20 * std::log10(out / in), 0, 1.0) << "dB against the input";

  const double steepest = 2 * kPi * kHz * kAmp / kRate;
  EXPECT_LE(LargestStep(h.left, 0, end - 1), 1.5 * steepest) << "no click anywhere while it plays";

  // What is heard starts one latency late and ends one latency after the clip: all of it.
  const auto [first, last] = AudibleSpan(h.left, in);
  EXPECT_NEAR(static_cast<double>(first), h.latency, kRate * 0.005);
  EXPECT_NEAR(static_cast<double>(last), static_cast<double>(end) + h.latency, kRate * 0.005);
  if (c.channels == 2) {
    EXPECT_EQ(h.left, h.right);
  }
}

INSTANTIATE_TEST_SUITE_P(SliderSpeeds, PitchChangeSine,
                         ::testing::Values(SineCase{0.7f, 22050, 1}, SineCase{0.8f, 44100, 2},
                                           SineCase{1.25f, 48000, 1}, SineCase{1.3f, 22050, 2},
                                           SineCase{0.7f, 48000, 2}, SineCase{1.3f, 44100, 1}),
                         [](const auto& p) {
                           return "Pitch" + std::to_string(std::lround(p.param.pitch * 100)) + "At" +
                                  std::to_string(p.param.clipRate) + (p.param.channels == 1 ? "Mono" : "Stereo");
                         });

// ---- the corrector on its own ------------------------------------------------------------

std::vector<float> Noise(size_t n, unsigned seed, float amp = 0.5f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-amp, amp);
  std::vector<float> x(n);
  for (float& v : x) v = u(rng);
  return x;
}

struct RateCase {
  int rate;
  int hopSamples;  // 128 at 24 kHz, scaled
};

class PitchCorrectorSizes : public ::testing::TestWithParam<RateCase> {};

TEST_P(PitchCorrectorSizes, GrainsSearchAndLatencyScaleWithTheRateWithinFortyMilliseconds) {
  const RateCase c = GetParam();
  const PitchCorrector pc(4, 128, c.rate);
  EXPECT_EQ(pc.Rate(), c.rate);
  EXPECT_EQ(pc.HopSamples(), c.hopSamples);
  EXPECT_EQ(pc.WindowSamples(), 4 * c.hopSamples);
  const double ms = 1000.0 / c.rate;
  EXPECT_NEAR(pc.WindowSamples() * ms, 21.3, 0.2) << "a grain holds two periods of a low voice";
  EXPECT_NEAR(pc.SearchSamples() * ms, 6.7, 0.7) << "a grain can move a period of a 75 Hz voice";
  EXPECT_LE(pc.Latency() * ms, 40.0);
  EXPECT_GE(pc.Latency() * ms, 35.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, PitchCorrectorSizes,
                         ::testing::Values(RateCase{24000, 128}, RateCase{44100, 235}, RateCase{48000, 256},
                                           RateCase{96000, 512}),
                         [](const auto& p) { return "At" + std::to_string(p.param.rate); });

struct FieldCase {
  int rhop, hop;         // as set on the component
  int windows, window;   // what the corrector makes of them at 48 kHz
};

class PitchCorrectorFields : public ::testing::TestWithParam<FieldCase> {};

// Other windows than the defaults, and values out of range (taken to the nearest end;
// a window at least 10.7 ms long), still shift a tone by the scale.
TEST_P(PitchCorrectorFields, AnyWindowShiftsAToneByTheScale) {
  const FieldCase c = GetParam();
  PitchCorrector pc(c.rhop, c.hop);
  EXPECT_EQ(pc.WindowSamples(), c.window);
  EXPECT_EQ(pc.WindowSamples(), c.windows * pc.HopSamples());
  pc.Scale() = 0.8f;
  const size_t n = static_cast<size_t>(pc.Latency()) + 3 * static_cast<size_t>(pc.WindowSamples()) + 40000;
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = pc.step(0.5f * static_cast<float>(std::sin(2 * kPi * 275 * static_cast<double>(i) / kRate)));
  const size_t from = static_cast<size_t>(pc.Latency()) + 2 * static_cast<size_t>(pc.WindowSamples());
  EXPECT_GE(EnergyShareNear(out, from, n, 220, 0.02), 0.9);
  EXPECT_NEAR(20 * std::log10(Rms(out, from, n) / (0.5 / std::sqrt(2.0))), 0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Windows, PitchCorrectorFields,
                         ::testing::Values(FieldCase{4, 128, 4, 1024}, FieldCase{2, 128, 2, 512}, FieldCase{8, 64, 8, 1024},
                                           FieldCase{3, 100, 3, 600}, FieldCase{8, 8, 8, 512}, FieldCase{1, 0, 2, 512},
                                           FieldCase{20, 4000, 8, 16384}),
                         [](const auto& p) {
                           return std::to_string(p.param.rhop) + "WindowsEvery" + std::to_string(p.param.hop);
                         });

TEST(PitchCorrector, AtScaleOneTheSoundPassesUnchangedOneLatencyLater) {
  for (int rate : {48000, 44100}) {
    PitchCorrector pc(4, 128, rate);
    const std::vector<float> in = Noise(static_cast<size_t>(rate), 7);
    const auto d = static_cast<size_t>(pc.Latency());
    for (size_t i = 0; i < in.size(); ++i) {
      const float out = pc.step(in[i]);
      if (i < d) {
        ASSERT_EQ(out, 0.0f) << "silence until the first input is due, at " << i;
      } else {
        ASSERT_NEAR(out, in[i - d], 1e-6) << "at " << i << " of " << rate << " Hz";
      }
    }
  }
}

// Back at normal speed after a faster one, the sound is again itself, whole samples and
// all, only at a delay the grains' alignment may have moved within the search.
TEST(PitchCorrector, BackAtScaleOneTheSoundIsAgainItselfAtADelayNearTheLatency) {
  PitchCorrector pc(4, 128);
  const std::vector<float> in = Noise(48000, 9);
  std::vector<float> out(in.size());
  pc.Scale() = 0.8f;
  for (size_t i = 0; i < 12000; ++i) out[i] = pc.step(in[i]);
  pc.Scale() = 1.0f;
  for (size_t i = 12000; i < in.size(); ++i) out[i] = pc.step(in[i]);
  const size_t settled = 24000;  // a quarter second on: the grains have found their place
  int lag = -1;
  for (int l = pc.Latency() - pc.SearchSamples(); l <= pc.Latency() + pc.SearchSamples() && lag < 0; ++l)
    if (std::abs(out[settled] - in[settled - static_cast<size_t>(l)]) < 1e-6f &&
        std::abs(out[settled + 1] - in[settled + 1 - static_cast<size_t>(l)]) < 1e-6f)
      lag = l;
  ASSERT_GE(lag, 0) << "no delay within the search gives the input back";
  for (size_t i = settled; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i - static_cast<size_t>(lag)], 1e-6) << i;
}

TEST(PitchCorrector, AScaleThatIsNotANumberIsTakenAsOneAndOnesOutOfRangeAsTheNearestEnd) {
  PitchCorrector plain(4, 128), nan(4, 128);
  nan.Scale() = std::nanf("");
  const std::vector<float> in = Noise(20000, 3);
  for (float v : in) ASSERT_EQ(nan.step(v), plain.step(v));

  // The nearest ends: a scale of 3 shifts like 1.5, a scale of 0.1 like 0.5.
  for (const auto& [beyond, end] : {std::pair{3.0f, PitchCorrector::kMaxScale}, std::pair{0.1f, PitchCorrector::kMinScale}}) {
    PitchCorrector a(4, 128), b(4, 128);
    a.Scale() = beyond;
    b.Scale() = end;
    for (float v : in) ASSERT_EQ(a.step(v), b.step(v));
  }
}

struct ChannelCase {
  int channels;
  int frames;  // per block
};

class PitchCorrectorChannels : public ::testing::TestWithParam<ChannelCase> {};

// The first channel goes through the corrector (as a twin given one mono frame at a time
// hears it); two channels both get its result; of any other count the others stay as
// they are.
TEST_P(PitchCorrectorChannels, FollowsTheChannelRule) {
  const ChannelCase c = GetParam();
  PitchCorrector filter(4, 128), twin(4, 128);
  filter.Scale() = 0.8f;
  twin.Scale() = 0.8f;
  const auto ch = static_cast<size_t>(c.channels);
  const std::vector<float> in = Noise(static_cast<size_t>((8000 / c.frames + 1) * c.frames) * ch, 11);
  std::vector<float> data = in;
  for (size_t at = 0; at < data.size(); at += static_cast<size_t>(c.frames) * ch)
    filter.OnAudioFilterRead(data.data() + at, c.frames, c.channels);
  int heard = 0;
  for (size_t f = 0; f < in.size() / ch; ++f) {
    float expected = in[f * ch];
    twin.OnAudioFilterRead(&expected, 1, 1);
    heard += expected != 0;
    ASSERT_EQ(data[f * ch], expected) << "frame " << f;
    for (size_t k = 1; k < ch; ++k) ASSERT_EQ(data[f * ch + k], c.channels == 2 ? expected : in[f * ch + k]) << "frame " << f << " channel " << k;
  }
  EXPECT_GT(heard, 0) << "past the latency the corrector sounds";
}

INSTANTIATE_TEST_SUITE_P(Blocks, PitchCorrectorChannels,
                         ::testing::Values(ChannelCase{1, 512}, ChannelCase{1, 1}, ChannelCase{2, 512}, ChannelCase{2, 7},
                                           ChannelCase{3, 100}, ChannelCase{4, 512}),
                         [](const auto& p) {
                           return std::to_string(p.param.channels) + "ChannelsBy" + std::to_string(p.param.frames);
                         });

// ---- the component on its source ---------------------------------------------------------

TEST(PitchChange, DefaultsAndFieldsAreThoseOfTheReadingOptions) {
  TestEngine e;
  auto* pc = e->CreateObject("narrator")->AddComponent<PitchChange>();
  EXPECT_EQ(pc->rhop, 4);
  EXPECT_EQ(pc->hop, 128);
  EXPECT_EQ(pc->scale.load(), 1.0f);
  EXPECT_TRUE(pc->fixp);
  for (const char* field : {"rhop", "hop", "scale", "fixp", "aso"}) EXPECT_NE(pc->GetType().FindField(field), nullptr) << field;
  static_assert(!std::is_constructible_v<Value, PitchChange::SharedFloat>, "scale is copied, not read as a value");
}

TEST(PitchChange, BeforeStartStepAndTheFilterEntryLeaveTheSoundAsItIs) {
  TestEngine e;
  auto* pc = e->CreateObject("narrator")->AddComponent<PitchChange>();
  EXPECT_EQ(pc->step(0.25f), 0.25f);
  float block[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  pc->OnAudioFilterRead(block, 2, 2);
  EXPECT_EQ(block[1], 0.2f);
  EXPECT_EQ(block[3], 0.4f);
  EXPECT_EQ(pc->Corrector(), nullptr);
}

TEST(PitchChange, WithFixpTheScaleFollowsTheSourcesPitchEveryFrame) {
  TestEngine e;
  AudioSource* s = NewSource(*e, audio_test::Constant(1.0, 48000, {0.25f}));
  auto* pc = s->GetObject()->AddComponent<PitchChange>();
  s->pitch = 1.25f;
  e.Frames(1);
  EXPECT_EQ(pc->aso.Get(), s);
  EXPECT_FLOAT_EQ(pc->scale.load(), 0.8f);
  EXPECT_FLOAT_EQ(pc->Corrector()->Scale().load(), 0.8f) << "the corrector reads the very same atomic";
  s->pitch = 0.7f;
  e.Frames(1);
  EXPECT_FLOAT_EQ(pc->scale.load(), 1 / 0.7f);
  s->pitch = 0;  // plays nothing; no division by zero
  e.Frames(1);
  EXPECT_FLOAT_EQ(pc->scale.load(), 1 / 0.7f);
  pc->fixp = false;
  pc->scale = 0.9f;
  s->pitch = 1.3f;
  e.Frames(1);
  EXPECT_FLOAT_EQ(pc->scale.load(), 0.9f) << "without fixp the scale stays as set";
}

TEST(PitchChange, ACopyHasItsOwnScale) {
  TestEngine e;
  AudioSource* s = NewSource(*e, nullptr);
  auto* pc = s->GetObject()->AddComponent<PitchChange>();
  pc->fixp = false;
  pc->scale = 0.75f;
  Object* copy = e->Instantiate(*s->GetObject());
  auto* other = copy->GetComponent<PitchChange>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->scale.load(), 0.75f);
  other->scale = 1.2f;
  EXPECT_EQ(pc->scale.load(), 0.75f);
}

TEST(PitchChange, WithoutAnAudioSourceItLogsAnErrorAndCorrectsNothing) {
  TestEngine e;
  auto* pc = e->CreateObject("mute")->AddComponent<PitchChange>();
  e.Frames(2);
  EXPECT_EQ(e.Log().Count("PitchChange on 'mute' finds no audio source; it corrects nothing"), 1);
  EXPECT_FALSE(pc->aso);
}

// The sound of a 48 kHz clip at pitch 1 is the clip itself, so what the corrector does is
// plain to see: a copy one latency later while it is on, the clip as it is when it is off.
TEST(PitchChange, OnTheSourceItDelaysTheSoundByItsLatencyAndDisabledItStepsAside) {
  TestEngine e;
  std::vector<float> samples = Noise(48000 * 2, 5);
  AudioSource* s = NewSource(*e, std::make_shared<AudioClip>("noise", 1, 48000, samples));
  auto* pc = s->GetObject()->AddComponent<PitchChange>();
  e.Frames(1);
  Headless(*e).SetCapture(true);
  s->Play();
  e.Frames(30);
  const auto d = static_cast<size_t>(pc->Corrector()->Latency());
  std::vector<float> heard = audio_test::Channel(Headless(*e).Captured(), 0);
  ASSERT_EQ(heard.size(), 24000u);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], i < d ? 0.0f : samples[i - d], 1e-6) << i;

  pc->SetEnabled(false);
  Headless(*e).ClearCaptured();
  e.Frames(6);
  heard = audio_test::Channel(Headless(*e).Captured(), 0);
  ASSERT_EQ(heard.size(), 4800u);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], samples[24000 + i]) << i;

  pc->SetEnabled(true);
  Headless(*e).ClearCaptured();
  e.Frames(6);
  heard = audio_test::Channel(Headless(*e).Captured(), 0);
  for (size_t i = 0; i < d; ++i) ASSERT_EQ(heard[i], 0.0f) << "enabled again it starts afresh, at " << i;
  for (size_t i = d; i < heard.size(); ++i) ASSERT_NEAR(heard[i], samples[28800 + i - d], 1e-6) << i;

  e->Destroy(pc);
  Headless(*e).ClearCaptured();
  e.Frames(2);
  heard = audio_test::Channel(Headless(*e).Captured(), 0);
  for (size_t i = 800; i < heard.size(); ++i) ASSERT_EQ(heard[i], samples[33600 + i]) << "destroyed, it is gone, at " << i;
}

TEST(PitchChange, ANewPlayDoesNotBeginWithTheTailOfTheLast) {
  TestEngine e;
  AudioSource* s = NewSource(*e, audio_test::Sine(1.0, 48000, 1, 220));
  s->GetObject()->AddComponent<PitchChange>();
  s->pitch = 0.8f;
  e.Frames(1);
  s->Play();
  e.Frames(30);
  s->Stop();
  e.Frames(1);
  s->clip = audio_test::Constant(0.5, 48000, {0.0f});
  Headless(*e).SetCapture(true);
  s->Play();
  e.Frames(10);
  const std::vector<float> heard = audio_test::Channel(Headless(*e).Captured(), 0);
  EXPECT_EQ(LargestStep(heard, 0, heard.size()), 0.0f);
  EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 0.0f) << "silence, not the sine's last grains";
}

// The slider moves while the narrator speaks: the pitch stays, and nothing clicks.
TEST(PitchChange, APitchChangedWhilePlayingIsCorrectedWithoutAClick) {
  TestEngine e;
  constexpr float kAmp = 0.5f;
  AudioSource* s = NewSource(*e, audio_test::Sine(4.0, 44100, 1, 220, kAmp));
  s->GetObject()->AddComponent<PitchChange>();
  s->pitch = 0.8f;
  e.Frames(1);
  Headless(*e).SetCapture(true);
  s->Play();
  for (float pitch : {1.25f, 0.7f, 1.3f, 1.0f}) {
    e.Frames(30);
    s->pitch = pitch;
  }
  e.Frames(30);
  const std::vector<float> heard = audio_test::Channel(Headless(*e).Captured(), 0);
  ASSERT_EQ(heard.size(), 150u * 800);
  EXPECT_LE(LargestStep(heard, 0, heard.size()), 1.5 * 2 * kPi * 220 * kAmp / kRate);
  for (int part = 1; part <= 4; ++part) {
    const auto from = static_cast<size_t>(part * 24000 + 4800), to = static_cast<size_t>(part * 24000 + 24000);
    EXPECT_GE(EnergyShareNear(heard, from, to, 220, 0.02), 0.9) << "part " << part;
  }
}

// ---- speech --------------------------------------------------------------------------------

constexpr const char* kSentence =
    "A little girl in a red hood walked through the forest to see her grandmother, who lived in a small house "
    "beyond the river.";

// The sentence spoken by espeak-ng into a WAV file of the build tree, decoded once per
// test process.
std::shared_ptr<AudioClip> Speech() {
  static const std::shared_ptr<AudioClip> clip = [] {
    const std::filesystem::path file =
        std::filesystem::current_path() / ("pitch_change_speech_" + std::to_string(getpid()) + ".wav");
    const std::string command = "espeak-ng -v en -s 165 -w '" + file.string() + "' '" + kSentence + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::shared_ptr<AudioClip>();
    std::string error;
    std::shared_ptr<AudioClip> decoded = AudioClip::Decode(file, error);
    std::filesystem::remove(file);
    return decoded;
  }();
  return clip;
}

class PitchChangeSpeech : public ::testing::TestWithParam<float> {};

TEST_P(PitchChangeSpeech, KeepsTheMedianPitchOfTheVoice) {
  const std::shared_ptr<AudioClip> speech = Speech();
  ASSERT_TRUE(speech) << "espeak-ng speaks the test's sentence (scripts/install-deps.sh installs it)";
  ASSERT_GT(speech->Length(), 2.0);
  const Heard natural = PlayCorrected(speech, 1.0f);
  const double reference = MedianPitch(natural.left, kRate);
  ASSERT_GT(reference, 70);
  ASSERT_LT(reference, 300);

  const float pitch = GetParam();
  const Heard fast = PlayCorrected(speech, pitch);
  const double median = MedianPitch(fast.left, kRate);
  EXPECT_NEAR(median / reference, 1.0, 0.02) << median << " Hz against " << reference << " Hz at pitch 1";
  const Heard plain = PlayCorrected(speech, pitch, false);
  EXPECT_NEAR(MedianPitch(plain.left, kRate) / reference, pitch, 0.03) << "the test hears the uncorrected change";
  EXPECT_NEAR(20 * std::log10(Rms(fast.left, 0, fast.played) / Rms(natural.left, 0, natural.played)), 0, 1.0)
      << "dB: as loud as at pitch 1";
}

INSTANTIATE_TEST_SUITE_P(SliderSpeeds, PitchChangeSpeech, ::testing::Values(0.7f, 0.8f, 1.25f, 1.3f),
                         [](const auto& p) { return "Pitch" + std::to_string(std::lround(p.param * 100)); });

}  // namespace
