// The storybook's library in a real window at 1280×800 (on Xvfb with Mesa's software
// renderer), 600 frames of each of two roads a child takes: dragging the shelf sideways
// to and fro, and zooming from the shelf into a book and its chapter list (and back, as
// often as 600 frames allow). Each frame is timed from its events to its presentation;
// the median and 99th percentile frame times and the resident memory are the counters.
// The target is a 99th percentile within 16.7 ms. Run beside the reader-like screen:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/tavik_bench
//       --benchmark_filter='RenderReaderScreen|RenderLibrary'      (one command line)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "library/ViewLibraryBooks.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/device/ScreenPresets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "support/BenchWindow.h"
#include "support/FrameTimes.h"
#include "support/FreshDir.h"
#include "support/StoryReader.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr ScreenPreset kScreen{"bench", 1280, 800, 160.0f};
constexpr int kFrames = 600;

// What a road does before each frame (outside the frame's time), given the frame's index.
using Road = std::function<void(Engine&, int frame)>;

Vec2 ScreenOf(Engine& e, const std::string& name) {
  Object* o = e.Find(name);
  Camera* cam = Camera::Main();
  if (!o || !cam) return {0, 0};
  const Vec3 s = cam->WorldToScreenPoint(o->GetTransform()->Position());
  return {s.x, s.y};
}

void RunRoad(benchmark::State& state, const char* dirName, const Road& road) {
  SdlBackend::Options o;
  o.title = "library bench";
  o.device = kScreen;
  o.scripted = true;  // no waiting for the display's refresh: the frame's own cost
  auto backend = OpenBenchWindow(state, o);
  if (!backend) return;
  const fs::path dir = FreshDir(dirName);
  story_bench::ResetStorybook();
  double median = 0, p99 = 0, rss = 0;
  bool opened = false;
  {
    EngineServices s;
    s.device = backend->MakeDevice();
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(TAVIK_PACK_DIR);
    s.seed = 1;
    s.logOutput = nullptr;
    Engine engine(std::move(s));
    backend->Attach(engine);
    auto frame = [&] {
      backend->PumpEvents();
      engine.Frame(backend->NextFrameTime());
      backend->Present();
    };
    story_bench::StartStorybook(engine, frame);
    for (int i = 0; i < 60; ++i) frame();  // the shelf's pictures uploaded, the greeting shown
    opened = engine.Find("Book_Caperucita") != nullptr;
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
      if (!opened) break;
      ms.clear();
      for (int i = 0; i < kFrames; ++i) {
        road(engine, i);
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
    }
    const story_bench::FrameSpread spread = story_bench::SpreadOf(ms);
    median = spread.median;
    p99 = spread.p99;
    rss = story_bench::MemoryMb();
  }
  story_bench::ResetStorybook();
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!opened) {
    state.SkipWithError("the library does not open");
    return;
  }
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["rss_MB"] = rss;
  state.counters["frames"] = kFrames;
}

// The finger on the shelf, swinging 300 pixels either way of the middle every 2 s: the
// camera follows it within its limits.
void BM_RenderLibraryShelfDrag(benchmark::State& state) {
  RunRoad(state, "library-drag-bench", [](Engine& e, int i) {
    Input& input = e.GetService<Input>();
    const Vec2 middle{640, 300};
    if (i == 0) {
      input.QueueFingerDown(0, middle);
      return;
    }
    const float swing = 300 * std::sin(static_cast<float>(i) * 3.14159265f / 60);
    input.QueueFingerMove(0, middle + Vec2(swing, 0));
    if (i == kFrames - 1) input.QueueFingerUp(0, middle + Vec2(swing, 0));
  });
}
BENCHMARK(BM_RenderLibraryShelfDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

// Into the tale's chapter list and back, again and again: a tap on the cover, 2.5 s of
// zoom, a tap on the read button, 3 s of the list growing in, the library button, 1.5 s
// back on the shelf (420 frames a round).
void BM_RenderLibraryZoomToChapters(benchmark::State& state) {
  RunRoad(state, "library-zoom-bench", [](Engine& e, int i) {
    constexpr int kRound = 420, kBook = 0, kRead = 150, kBack = 330;
    Input& input = e.GetService<Input>();
    const int at = i % kRound;
    auto tap = [&](const std::string& name, int step) {
      const Vec2 p = ScreenOf(e, name);
      if (step == 0) input.QueueFingerDown(0, p);
      if (step == 2) input.QueueFingerUp(0, p);
    };
    if (at >= kBook && at <= kBook + 2) tap("Book_Caperucita", at - kBook);
    if (at >= kRead && at <= kRead + 2) {
      Object* book = e.Find("Book_Caperucita");
      if (Camera* cam = Camera::Main(); book && cam) {
        const Vec3 s = cam->WorldToScreenPoint(book->GetTransform()->Find("button")->Position());
        if (at == kRead) input.QueueFingerDown(0, {s.x, s.y});
        if (at == kRead + 2) input.QueueFingerUp(0, {s.x, s.y});
      }
    }
    if (at == kBack)
      if (Object* button = e.Find("buttonLibrary"))
        if (auto* view = button->GetComponent<ViewLibraryBooks>()) view->ViewLibrary();
  });
}
BENCHMARK(BM_RenderLibraryZoomToChapters)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
