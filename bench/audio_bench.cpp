// The software mixer's cost: CPU time to mix one second of 48 kHz stereo output with 16
// sources playing, as the sound card's thread would (blocks of 10 ms), and the same
// through the engine, sources and the headless device at 60 frames a second.
// One iteration is one second of audio, so its CPU time is the share of a core the mixing
// takes; the target is under 2 % of one core, 20 ms per iteration.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "support/BenchEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kSources = 16;
constexpr int kBlock = 480;  // 10 ms

// Ten seconds of a tone, in the mix of rates and channels a scene has.
std::shared_ptr<AudioClip> Tone(int i) {
  static constexpr int kRates[] = {44100, 22050, 48000, 16000};
  const int rate = kRates[i % 4];
  const int channels = 1 + i % 2;
  const auto frames = static_cast<size_t>(10 * rate);
  std::vector<float> data(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      data[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * (200.0 + 50 * i) * static_cast<double>(f) / rate));
  return std::make_shared<AudioClip>("tone", channels, rate, std::move(data));
}

float PitchOf(int i) { return i % 3 == 0 ? 1.0f : (i % 3 == 1 ? 1.25f : 0.8f); }

void BM_MixerSixteenSourcesOneSecond(benchmark::State& state) {
  Mixer mixer;
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (int i = 0; i < kSources; ++i) {
    clips.push_back(Tone(i));
    MixerCommand c;
    c.kind = MixerCommand::Kind::Play;
    c.voice = static_cast<uint16_t>(i);
    c.playId = static_cast<uint64_t>(i + 1);
    c.data = clips.back()->Data().data();
    c.frames = clips.back()->Samples();
    c.channels = clips.back()->Channels();
    c.frequency = clips.back()->Frequency();
    c.pitch = PitchOf(i);
    c.gain = 0.05f;
    c.loop = true;
    mixer.Send(c);
  }
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    for (int done = 0; done < kAudioOutputRate; done += kBlock) mixer.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixerSixteenSourcesOneSecond)->Unit(benchmark::kMillisecond);

void BM_EngineSixteenSourcesOneSecond(benchmark::State& state) {
  BenchEngine e;
  for (int i = 0; i < kSources; ++i) {
    auto* s = (*e).CreateObject("source")->AddComponent<AudioSource>();
    s->clip = Tone(i);
    s->pitch = PitchOf(i);
    s->volume = 0.05f;
    s->loop = true;
    s->Play();
  }
  for (auto _ : state)
    for (int f = 0; f < 60; ++f) (*e).Frame(1.0 / 60);
}
BENCHMARK(BM_EngineSixteenSourcesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
