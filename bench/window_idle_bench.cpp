// The storybook's main screen in a window, left alone: how much of the machine the
// desktop backend's frame loop takes for a screen that does not change. The window runs
// on the real clock as the program does (vertical sync asked for, frames paced to the
// display's refresh rate, 60 where it tells none); the counter cpu_per_wall is the
// process's CPU seconds (every thread: the renderer's, the sound card's) per second of
// wall time, so 1.0 is one core kept busy. The target is 0.5 or less on Mesa's software
// renderer under Xvfb, whose swap does not wait for a refresh:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/tavik_bench --benchmark_filter=Idle
// (LIBGL_ALWAYS_SOFTWARE=1; Mesa's LP_NUM_THREADS sets how many threads it draws with).
// Without a display it skips.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/audio/AudioResources.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "scenes/Scenes.h"
#include "support/BenchWindow.h"
#include "support/FreshDir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr double kWarmUpSeconds = 2;  // the first frames upload pictures and lay out text
constexpr double kMeasuredSeconds = 10;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}


void BM_IdleMainScreenInAWindow(benchmark::State& state) {
  SdlBackend::Options o;
  o.title = "idle bench";
  auto backend = OpenBenchWindow(state, o);
  if (!backend) return;
  const fs::path dir = FreshDir("idle-bench");
  double cpu = 0, wall = 0, frames = 0;
  {
    EngineServices s;
    s.device = backend->MakeDevice();
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(TAVIK_PACK_DIR);
    s.seed = 1;
    s.logOutput = nullptr;
    Engine engine(std::move(s));
    RegisterPictureLoaders(engine);
    RegisterAudioLoaders(engine);
    RegisterScenes(engine);
    backend->Attach(engine);
    engine.LoadSceneNow(kFirstScene);
    auto runFor = [&](double seconds) {
      for (const double end = WallSeconds() + seconds; WallSeconds() < end;) {
        backend->PumpEvents();
        engine.Frame(backend->NextFrameTime());
        backend->Present();
      }
    };
    runFor(kWarmUpSeconds);
    for (auto _ : state) {
      const double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
      const uint64_t shown0 = backend->FramesShown();
      runFor(kMeasuredSeconds);
      cpu = ProcessCpuSeconds() - cpu0;
      wall = WallSeconds() - wall0;
      frames = static_cast<double>(backend->FramesShown() - shown0);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  state.counters["cpu_per_wall"] = cpu / wall;
  state.counters["frames_per_s"] = frames / wall;
  state.counters["limit_per_s"] = backend->FrameRate();
  state.counters["cpu_ms_per_frame"] = frames > 0 ? 1000 * cpu / frames : 0;
}
BENCHMARK(BM_IdleMainScreenInAWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
