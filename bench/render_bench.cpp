// The desktop backend drawing a screen like the reader's: the top and bottom bars, a
// companion picture in the bottom bar and a four-line bubble of story text with its first
// half highlighted by the colour markup, at 1280×800, in a real window (on Xvfb with
// Mesa's software renderer, LIBGL_ALWAYS_SOFTWARE=1). 600 frames, each timed from its
// events to its presentation; the median and 99th percentile frame times and the resident
// memory are the counters. The target is 16.7 ms a frame. Beside it the storybook's own
// reader from the pack of the build tree, at the same size and on the same measure: the
// main canvas over a page's picture, the narrator's face and a passage read aloud with its
// highlight moving. Without a display they skip:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/tavik_bench --benchmark_filter=Render

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/backends/sdl/SdlBackend.h"
#include "platform/device/ScreenPresets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/BenchWindow.h"
#include "support/FrameTimes.h"
#include "support/FreshDir.h"
#include "support/StoryReader.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr ScreenPreset kScreen{"bench", 1280, 800, 160.0f};  // 4 pixels a canvas unit: 320 × 200 units
constexpr int kFrames = 600;

// Our own passage, four lines in the bubble; the first half is highlighted.
const char* const kHalf = "La niña caminaba despacio por el sendero del bosque, con la cesta llena de pan";
const char* const kRest = " tierno y miel para su abuela. Un pájaro pequeñito cantaba sobre una rama alta.";

RectTransform* Element(Engine& e, const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 size, Vec2 position = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(o->GetTransform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// A 256 × 256 picture of the companion: a red hood on a green ground, with a rim.
std::shared_ptr<Sprite> CompanionPicture() {
  constexpr int n = 256;
  auto t = std::make_shared<Texture>(n, n);
  auto& p = t->Pixels();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int dx = x - n / 2, dy = y - n / 2;
      const bool hood = dx * dx + dy * dy < (n / 3) * (n / 3);
      const bool rim = x < 8 || y < 8 || x >= n - 8 || y >= n - 8;
      const size_t i = (static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4;
      p[i] = static_cast<uint8_t>(rim ? 0x60 : hood ? 0xC8 : 0x3F);
      p[i + 1] = static_cast<uint8_t>(rim ? 0x40 : hood ? 0x37 : 0x7D);
      p[i + 2] = static_cast<uint8_t>(rim ? 0x20 : hood ? 0x2D : 0x4A);
      p[i + 3] = 255;
    }
  t->Apply();
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  s->rect = {0, 0, n, n};
  s->name = "companion";
  return s;
}

// The reader's screen: the bars of the main canvas (11 % of the width high, as on a
// tablet), the companion in the middle of the bottom bar and the bubble above the page.
Text* BuildReader(Engine& e) {
  Object* cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0xF6EBD9);
  Object* canvasObject = e.CreateObject<RectTransform>("Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = canvasObject->GetTransform();
  const float bar = 0.11f * 320;

  Element(e, "topBar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, bar})->GetObject()->AddComponent<Image>()->color =
      Color::Hex(0xE6D7B8);
  RectTransform* bottom = Element(e, "bottomBar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, bar});
  bottom->GetObject()->AddComponent<Image>()->color = Color::Hex(0xE6D7B8);
  for (float x : {-120.0f, -80.0f, 80.0f, 120.0f})  // the bar's buttons
    Element(e, "button", bottom, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.8f * bar, 0.8f * bar}, {x, 0})
        ->GetObject()
        ->AddComponent<Image>()
        ->color = Color::Hex(0x3F7D4A);
  Element(e, "containerCompanion", bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {bar, bar})
      ->GetObject()
      ->AddComponent<Image>()
      ->sprite = CompanionPicture();

  RectTransform* bubble = Element(e, "bubble", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {280, 100}, {0, 10});
  bubble->GetObject()->AddComponent<Image>()->color = Color::Hex(0xFBF5E6);
  auto* text = Element(e, "text", bubble, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -12})->GetObject()->AddComponent<Text>();
  text->fontSize = 12;
  text->color = Color::Hex(0x202020);
  text->text = std::string("<color=#4C91FF>") + kHalf + "</color>" + kRest;
  return text;
}

void BM_RenderReaderScreen(benchmark::State& state) {
  SdlBackend::Options o;
  o.title = "render bench";
  o.device = kScreen;
  o.scripted = true;  // no waiting for the display's refresh: the frame's own cost
  auto backend = OpenBenchWindow(state, o);
  if (!backend) return;
  const fs::path dir = FreshDir("render-bench");
  double median = 0, p99 = 0, rss = 0, lines = 0;
  {
    EngineServices s;
    s.device = backend->MakeDevice();
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(dir);  // an empty pack: the fonts come from the system
    s.logOutput = nullptr;
    Engine engine(std::move(s));
    backend->Attach(engine);
    Text* text = BuildReader(engine);
    auto frame = [&] {
      backend->PumpEvents();
      engine.Frame(backend->NextFrameTime());
      backend->Present();
    };
    for (int i = 0; i < 10; ++i) frame();  // textures uploaded, glyphs rasterised
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
      ms.clear();
      for (int i = 0; i < kFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
    }
    const story_bench::FrameSpread spread = story_bench::SpreadOf(ms);
    median = spread.median;
    p99 = spread.p99;
    rss = story_bench::MemoryMb();
    lines = text->LineCount();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (lines != 4) {
    state.SkipWithError(("the bubble's text is " + std::to_string(static_cast<int>(lines)) + " lines, not 4").c_str());
    return;
  }
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["rss_MB"] = rss;
  state.counters["text_lines"] = lines;
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_RenderReaderScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The storybook's reader, in a window of the same size, narrating a passage.
void BM_RenderRealReader(benchmark::State& state) {
  SdlBackend::Options o;
  o.title = "render bench";
  o.device = kScreen;
  o.scripted = true;
  auto backend = OpenBenchWindow(state, o);
  if (!backend) return;
  const fs::path dir = FreshDir("render-reader-bench");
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
    Tale* tale = story_bench::OpenReader(engine, true, frame);
    AudioSource* source = story_bench::NarrationSource();
    opened = tale && source;
    if (opened) {
      tale->JumpToSegment("c1_2");
      for (int i = 0; i < 30; ++i) frame();  // the bubble faded in, glyphs rasterised
      opened = source->IsPlaying();
    }
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
      if (!opened) break;
      ms.clear();
      for (int i = 0; i < kFrames; ++i) {
        if (!source->IsPlaying()) tale->JumpToSegment("c1_2");  // outside the frame's time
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
    state.SkipWithError("the reader does not open and narrate");
    return;
  }
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["rss_MB"] = rss;
  state.counters["frames"] = kFrames;
}
BENCHMARK(BM_RenderRealReader)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
