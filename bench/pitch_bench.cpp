// The narrator's pitch corrector against two time-stretch libraries, side by side in one
// run on the same 60 s of synthesised speech, at speeds 0.8 and 1.25:
// - PitchChange as the app runs it: the mixer plays the clip at pitch = speed (resampling
//   it to 48 kHz) and the corrector, at scale = 1 / speed, works on the mixer's blocks;
//   and, for reference, the mixer alone, to show which share of that is the mixer's;
// - SoundTouch with the tempo changed and the pitch kept, at the clip's rate;
// - Rubber Band in real-time mode, R2 (faster) and R3 (finer), at the clip's rate.
// Each benchmark times the whole 60 s (one iteration) and reports, for its quickest
// iteration, CPU seconds per second of input (cpu_per_s) and per second of output (rtf);
// then, untimed, the pitch a 220 Hz sine comes out at through the same chain (pitch_hz)
// and the speech's output duration against 60 s ÷ speed (out_s, expected_s).
// BM_PitchTable, last, prints them as a table. The libraries are optional
// (bench/CMakeLists.txt); without them their rows are left out.

#include <benchmark/benchmark.h>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioFilter.h"
#include "platform/audio/Mixer.h"
#include "story/PitchChange.h"

#if TAVIK_BENCH_SOUNDTOUCH
#include <soundtouch/SoundTouch.h>
#endif
#if TAVIK_BENCH_RUBBERBAND
#include <rubberband/RubberBandStretcher.h>
#endif

namespace {

using namespace platform;

constexpr double kSpeechSeconds = 60;
constexpr double kSineHz = 220;

struct Signal {
  int rate = 0;
  std::vector<float> samples;  // mono
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// ---- the inputs --------------------------------------------------------------------------

std::vector<short>* synthTarget = nullptr;

int CollectSpeech(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0) synthTarget->insert(synthTarget->end(), wav, wav + count);
  return 0;
}

// A minute of a story read by espeak-ng at its own rate (22.05 kHz), cut to 60 s.
const Signal& Speech() {
  static const Signal speech = [] {
    Signal s;
    s.rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (s.rate <= 0) return s;
    espeak_SetVoiceByName("en");
    espeak_SetParameter(espeakRATE, 165, 0);
    espeak_SetSynthCallback(CollectSpeech);
    static constexpr const char* kText =
        "Once upon a time there was a little girl who lived in a village near the forest. Whenever she went out, "
        "she wore a red riding cloak, so everyone in the village called her Little Red Riding Hood. One morning, "
        "her mother asked her to take a basket of bread and butter to her grandmother, who was ill. "
        "Stay on the path, said her mother, and do not talk to strangers. ";
    std::vector<short> pcm;
    synthTarget = &pcm;
    const auto want = static_cast<size_t>(kSpeechSeconds * s.rate);
    while (pcm.size() < want) {
      const size_t before = pcm.size();
      espeak_Synth(kText, 0, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
      espeak_Synchronize();
      if (pcm.size() == before) break;
    }
    synthTarget = nullptr;
    espeak_Terminate();
    pcm.resize(std::min(pcm.size(), want));
    s.samples.reserve(pcm.size());
    for (short v : pcm) s.samples.push_back(static_cast<float>(v) / 32768.0f);
    return s;
  }();
  return speech;
}

// Five seconds of a 220 Hz sine at the speech's rate.
Signal Sine(int rate) {
  Signal s;
  s.rate = rate;
  s.samples.resize(static_cast<size_t>(5 * rate));
  for (size_t i = 0; i < s.samples.size(); ++i)
    s.samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * kSineHz * static_cast<double>(i) / rate));
  return s;
}

// The frequency of a tone by its rising zero crossings, interpolated between samples and
// armed only after the signal went well below zero, over the middle of the signal.
double ToneHz(const Signal& s) {
  const auto& x = s.samples;
  const size_t from = x.size() / 5, to = x.size() - x.size() / 5;
  float peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(x[i]));
  double first = -1, last = -1;
  int crossings = 0;
  bool armed = false;
  for (size_t i = from + 1; i < to; ++i) {
    if (x[i] < -0.2f * peak) armed = true;
    if (armed && x[i - 1] < 0 && x[i] >= 0) {
      const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
      armed = false;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(s.rate) / (last - first);
}

// ---- the chains -------------------------------------------------------------------------

// After the corrector on the voice: keeps what the voice sounds like (the first channel),
// into room reserved beforehand, so that it allocates nothing while timed.
class Tap final : public AudioFilter {
 public:
  explicit Tap(std::vector<float>& out) : out_(out) {}
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    for (int i = 0; i < frames; ++i) out_.push_back(data[static_cast<ptrdiff_t>(i) * channels]);
  }

 private:
  std::vector<float>& out_;
};

// corrected: false leaves the corrector out, to show what the mixer's part of the chain
// costs (the pitch then comes out uncorrected).
void RunPitchChange(const Signal& in, double speed, Signal& out, bool corrected = true) {
  out.rate = kAudioOutputRate;
  out.samples.clear();
  out.samples.reserve(static_cast<size_t>(in.Seconds() / speed * out.rate) + 4096);
  Mixer mixer;
  auto corrector = std::make_shared<PitchCorrector>(4, 128);
  corrector->Scale().store(static_cast<float>(1 / speed));
  Tap tap(out.samples);
  MixerCommand c;
  c.kind = MixerCommand::Kind::Play;
  c.playId = 1;
  c.data = in.samples.data();
  c.frames = static_cast<int64_t>(in.samples.size());
  c.channels = 1;
  c.frequency = in.rate;
  c.pitch = static_cast<float>(speed);
  c.filters = {corrected ? static_cast<AudioFilter*>(corrector.get()) : &tap, corrected ? &tap : nullptr};
  mixer.Send(c);
  constexpr int kBlock = 480;  // 10 ms, as a sound card asks
  std::vector<float> block(2 * kBlock);
  do mixer.Render(block.data(), kBlock);
  while (mixer.Report(0).state == VoiceState::Playing);
}

#if TAVIK_BENCH_SOUNDTOUCH
void RunSoundTouch(const Signal& in, double speed, Signal& out) {
  out.rate = in.rate;
  out.samples.clear();
  out.samples.reserve(static_cast<size_t>(in.Seconds() / speed * out.rate) + 16384);
  soundtouch::SoundTouch st;
  st.setSampleRate(static_cast<unsigned>(in.rate));
  st.setChannels(1);
  st.setTempo(speed);
  constexpr size_t kBlock = 1024;
  float buffer[kBlock];
  auto drain = [&] {
    for (unsigned got; (got = st.receiveSamples(buffer, kBlock)) > 0;) out.samples.insert(out.samples.end(), buffer, buffer + got);
  };
  for (size_t i = 0; i < in.samples.size(); i += kBlock) {
    st.putSamples(in.samples.data() + i, static_cast<unsigned>(std::min(kBlock, in.samples.size() - i)));
    drain();
  }
  st.flush();
  drain();
}
#endif

#if TAVIK_BENCH_RUBBERBAND
void RunRubberBand(const Signal& in, double speed, bool finer, Signal& out) {
  using RubberBand::RubberBandStretcher;
  out.rate = in.rate;
  out.samples.clear();
  out.samples.reserve(static_cast<size_t>(in.Seconds() / speed * out.rate) + 16384);
  const int options = RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever |
                      (finer ? RubberBandStretcher::OptionEngineFiner : RubberBandStretcher::OptionEngineFaster);
  RubberBandStretcher rb(static_cast<size_t>(in.rate), 1, options, 1 / speed, 1.0);
  constexpr size_t kBlock = 1024;
  rb.setMaxProcessSize(kBlock);
  // As the library asks of real-time use: pad the start, then drop its start delay.
  std::vector<float> pad(rb.getPreferredStartPad(), 0.0f);
  size_t drop = rb.getStartDelay();
  std::vector<float> buffer(kBlock);
  auto drain = [&] {
    for (int avail; (avail = rb.available()) > 0;) {
      float* p = buffer.data();
      const size_t got = rb.retrieve(&p, std::min<size_t>(kBlock, static_cast<size_t>(avail)));
      const size_t skip = std::min(drop, got);
      drop -= skip;
      out.samples.insert(out.samples.end(), buffer.begin() + static_cast<ptrdiff_t>(skip), buffer.begin() + static_cast<ptrdiff_t>(got));
    }
  };
  for (size_t i = 0; i < pad.size(); i += kBlock) {
    const float* p = pad.data() + i;
    rb.process(&p, std::min(kBlock, pad.size() - i), false);
    drain();
  }
  for (size_t i = 0; i < in.samples.size(); i += kBlock) {
    const float* p = in.samples.data() + i;
    const size_t n = std::min(kBlock, in.samples.size() - i);
    rb.process(&p, n, i + n >= in.samples.size());
    drain();
  }
  drain();
}
#endif

enum class Method { PitchChange, MixerAlone, SoundTouch, RubberBandR2, RubberBandR3 };

const char* NameOf(Method m) {
  switch (m) {
    case Method::PitchChange: return "PitchChange (mixer + corrector, 48 kHz)";
    case Method::MixerAlone: return "the mixer alone, for reference (pitch uncorrected)";
    case Method::SoundTouch: return "SoundTouch (tempo, 22.05 kHz)";
    case Method::RubberBandR2: return "Rubber Band R2 (real time, 22.05 kHz)";
    case Method::RubberBandR3: return "Rubber Band R3 (real time, 22.05 kHz)";
  }
  return "";
}

void Run(Method m, const Signal& in, double speed, Signal& out) {
  switch (m) {
    case Method::PitchChange: RunPitchChange(in, speed, out); return;
    case Method::MixerAlone: RunPitchChange(in, speed, out, false); return;
#if TAVIK_BENCH_SOUNDTOUCH
    case Method::SoundTouch: RunSoundTouch(in, speed, out); return;
#endif
#if TAVIK_BENCH_RUBBERBAND
    case Method::RubberBandR2: RunRubberBand(in, speed, false, out); return;
    case Method::RubberBandR3: RunRubberBand(in, speed, true, out); return;
#endif
    default: out = Signal{}; return;
  }
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Row {
  double cpuPerInputSecond = 0, rtf = 0, pitchHz = 0, outSeconds = 0, expectedSeconds = 0;
};
std::map<std::pair<int, int>, Row>& Rows() {  // by method, then speed in thousandths
  static std::map<std::pair<int, int>, Row> rows;
  return rows;
}

void BM_PitchSpeech(benchmark::State& state, Method m, double speed) {
  const Signal& in = Speech();
  if (in.samples.empty()) {
    state.SkipWithError("espeak-ng made no speech");
    return;
  }
  Signal out;
  // The quickest run: other work on the machine only ever slows one down.
  double cpu = 1e30;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    Run(m, in, speed, out);
    cpu = std::min(cpu, ThreadCpuSeconds() - t0);
    benchmark::DoNotOptimize(out.samples.data());
  }
  Signal tone;
  Run(m, Sine(in.rate), speed, tone);
  Row row;
  row.cpuPerInputSecond = cpu / in.Seconds();
  row.outSeconds = out.Seconds();
  row.rtf = row.outSeconds > 0 ? cpu / row.outSeconds : 0;
  row.expectedSeconds = in.Seconds() / speed;
  row.pitchHz = ToneHz(tone);
  Rows()[{static_cast<int>(m), static_cast<int>(std::lround(speed * 1000))}] = row;
  state.counters["cpu_per_s"] = row.cpuPerInputSecond;
  state.counters["rtf"] = row.rtf;
  state.counters["pitch_hz"] = row.pitchHz;
  state.counters["out_s"] = row.outSeconds;
  state.counters["expected_s"] = row.expectedSeconds;
}

#define PITCH_CASE(tag, method)                                                                              \
  BENCHMARK_CAPTURE(BM_PitchSpeech, tag##_speed0_80, method, 0.8)->Unit(benchmark::kMillisecond)->MinTime(0.5); \
  BENCHMARK_CAPTURE(BM_PitchSpeech, tag##_speed1_25, method, 1.25)->Unit(benchmark::kMillisecond)->MinTime(0.5)

PITCH_CASE(PitchChange, Method::PitchChange);
PITCH_CASE(MixerAlone, Method::MixerAlone);
#if TAVIK_BENCH_SOUNDTOUCH
PITCH_CASE(SoundTouch, Method::SoundTouch);
#endif
#if TAVIK_BENCH_RUBBERBAND
PITCH_CASE(RubberBandR2, Method::RubberBandR2);
PITCH_CASE(RubberBandR3, Method::RubberBandR3);
#endif

// Prints what the benchmarks above measured; then, for the target, PitchChange's chain
// against SoundTouch once more, their runs taking turns so that a busy machine slows both
// alike.
void BM_PitchTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Rows().size());
  std::printf("\n| method | speed | CPU ms per s of input | RTF (CPU s per s of output) | 220 Hz sine comes out at | "
              "pitch error | output s | input ÷ speed s |\n|---|---|---|---|---|---|---|---|\n");
  for (const auto& [key, row] : Rows()) {
    std::printf("| %s | %.2f | %.3f | %.5f | %.2f Hz | %+.2f %% | %.3f | %.3f |\n", NameOf(static_cast<Method>(key.first)),
                key.second / 1000.0, row.cpuPerInputSecond * 1000, row.rtf, row.pitchHz, (row.pitchHz / kSineHz - 1) * 100,
                row.outSeconds, row.expectedSeconds);
  }
#if TAVIK_BENCH_SOUNDTOUCH
  const Signal& in = Speech();
  if (!in.samples.empty()) {
    Signal out;
    for (double speed : {0.8, 1.25}) {
      double ours = 1e30, theirs = 1e30;
      for (int round = 0; round < 5; ++round) {
        double t0 = ThreadCpuSeconds();
        Run(Method::PitchChange, in, speed, out);
        ours = std::min(ours, ThreadCpuSeconds() - t0);
        t0 = ThreadCpuSeconds();
        Run(Method::SoundTouch, in, speed, out);
        theirs = std::min(theirs, ThreadCpuSeconds() - t0);
      }
      std::printf("speed %.2f, taking turns (quickest of 5 each): PitchChange %.3f, SoundTouch %.3f CPU ms per s of input: "
                  "%.2f times (target: at most 2)\n",
                  speed, ours / in.Seconds() * 1000, theirs / in.Seconds() * 1000, ours / theirs);
    }
  }
#endif
  std::printf("\n");
  std::fflush(stdout);
}
BENCHMARK(BM_PitchTable)->Iterations(1);

}  // namespace
