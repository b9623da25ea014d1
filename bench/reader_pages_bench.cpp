// The storybook's reader in a window on a tablet's screen, with every one of its fifteen
// pages shown in turn: the resident memory of the process once all have been visited and
// at its peak. Only the pictures near the page shown stay decoded (PageGallery), so the
// memory stays flat however many pages are turned; fifteen decoded pages of 1920 × 780
// would hold about 90 MB on their own. The target is under 150 MB. The peak is the
// process's, so run it alone:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/tavik_bench --benchmark_filter=ReaderPages
// Without a display it skips.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/backends/sdl/SdlBackend.h"
#include "platform/device/ScreenPresets.h"
#include "platform/engine/Engine.h"
#include "story/PageGallery.h"
#include "support/BenchWindow.h"
#include "support/FreshDir.h"
#include "support/StoryReader.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kFramesAPage = 30;

void BM_ReaderPagesInAWindow(benchmark::State& state) {
  SdlBackend::Options o;
  o.title = "reader pages bench";
  o.device = kTabletPreset;
  o.scripted = true;
  auto backend = OpenBenchWindow(state, o);
  if (!backend) return;
  const fs::path dir = FreshDir("reader-pages-bench");
  story_bench::ResetStorybook();
  double atStart = 0, afterFirst = 0, afterAll = 0, loaded = 0, pages = 0;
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
    atStart = story_bench::MemoryMb();
    Tale* tale = story_bench::OpenReader(engine, false, frame);
    PageGallery* gallery = engine.FindObjectOfType<PageGallery>();
    if (!tale || !gallery) {
      state.SkipWithError("the reader does not open");
      return;
    }
    for (int i = 0; i < kFramesAPage; ++i) frame();
    afterFirst = story_bench::MemoryMb();
    for (auto _ : state) {
      for (const auto& page : gallery->pages) {
        tale->JumpToSegment(page->Name());
        for (int i = 0; i < kFramesAPage; ++i) frame();
        pages += gallery->ShownPage() >= 0;
      }
    }
    afterAll = story_bench::MemoryMb();

    for (const auto& picture : gallery->pictures) loaded += picture->sprite != nullptr;
  }
  story_bench::ResetStorybook();
  std::error_code ec;
  fs::remove_all(dir, ec);
  state.counters["rss_library_MB"] = atStart;
  state.counters["rss_first_page_MB"] = afterFirst;
  state.counters["rss_all_pages_MB"] = afterAll;
  state.counters["peak_MB"] = story_bench::MemoryMb("VmHWM:");
  state.counters["pages_shown"] = pages;
  state.counters["pictures_held"] = loaded;
}
BENCHMARK(BM_ReaderPagesInAWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
