// Text layout as the narration uses it: a 400-character story passage in a 300-unit bubble
// at 16 units, laid out again every frame with the highlight moved on by one character.
// The target is 30 µs a re-layout, with every glyph rasterised once per size.

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/BenchEngine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/FontService.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Our own passage: 400 characters, with ñ, accents, ¡ ¿ and angle quotes.
const std::string kPassage =
    "La niña caminaba despacio por el sendero del bosque, con la cesta llena de pan tierno, miel y una botellita "
    "de zumo de manzana para su abuela. ¡Qué bonito estaba todo! Las hojas brillaban con el sol de la mañana y "
    "un pájaro pequeñito cantaba sobre una rama. «¿Adónde vas tan sola, niña?», preguntó una voz detrás de un "
    "árbol. Caperucita se giró y vio un lobo de orejas puntiagudas y sonrisa traviesa.";

// The passage with the highlight around its first i characters, for every i.
std::vector<std::string> HighlightSteps() {
  const std::vector<char32_t> chars = DecodeUtf8(kPassage);
  std::vector<std::string> steps;
  for (size_t i = 0; i <= chars.size(); ++i) {
    std::string s = "<color=#4C91FF>";
    for (size_t k = 0; k < i; ++k) AppendUtf8(chars[k], s);
    s += "</color>";
    for (size_t k = i; k < chars.size(); ++k) AppendUtf8(chars[k], s);
    steps.push_back(std::move(s));
  }
  return steps;
}

Text* MakeBubbleText(Engine& e) {
  Object* o = e.CreateObject<RectTransform>("bubble text");
  static_cast<RectTransform*>(o->GetTransform())->SetSizeDelta({300, 0});
  auto* t = o->AddComponent<Text>();
  t->fontSize = 16;
  t->lineSpacing = 0.95f;
  t->verticalOverflow = VerticalOverflow::Overflow;
  return t;
}

// The whole road of a frame of narration: the Text gets the new string and is asked for
// its line count and glyphs, as the bubble and the renderer ask.
void BM_TextRelayoutMovingHighlight(benchmark::State& state, bool kerningFont) {
  BenchEngine e;
  if (kerningFont) {
    FontSources dejaVu;
    dejaVu.primary = dejaVu.fallback;
    e->SetService(std::make_unique<FontService>(*e, dejaVu));
  }
  const std::vector<std::string> steps = HighlightSteps();
  Text* t = MakeBubbleText(*e);
  size_t i = steps.size() / 2;  // the highlight starts around the first half
  t->text = steps[i];
  t->LineCount();
  GlyphAtlas& atlas = e->GetService<FontService>().Atlas();
  const uint64_t atlasVersion = atlas.Page(0)->Version();
  const int layoutsBefore = t->LayoutCount();
  int lines = 0;
  for (auto _ : state) {
    i = i + 1 < steps.size() ? i + 1 : 0;
    t->text = steps[i];
    lines = t->LineCount();
    benchmark::DoNotOptimize(t->GetLayout().glyphs.data());
  }
  state.counters["lines"] = lines;
  state.counters["layouts/iter"] = static_cast<double>(t->LayoutCount() - layoutsBefore) / static_cast<double>(state.iterations());
  // 0 when no glyph was rasterised after the first layout.
  state.counters["rasterised"] = static_cast<double>(atlas.Page(0)->Version() - atlasVersion) + (atlas.PageCount() - 1);
}
BENCHMARK_CAPTURE(BM_TextRelayoutMovingHighlight, andika, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextRelayoutMovingHighlight, dejavu_kerning, true)->Unit(benchmark::kMicrosecond);

// The layout function alone, without the component's bookkeeping.
void BM_LayoutText(benchmark::State& state) {
  BenchEngine e;
  Font* font = e->GetService<FontService>().DefaultFont();
  const std::vector<std::string> steps = HighlightSteps();
  TextSettings settings;
  settings.fontSize = 16;
  settings.verticalOverflow = VerticalOverflow::Overflow;
  const TextBox box{-150, 0, 300, 0};
  TextLayout layout;
  size_t i = steps.size() / 2;
  LayoutText(font, steps[i], settings, box, Color{1, 1, 1, 1}, layout);
  for (auto _ : state) {
    i = i + 1 < steps.size() ? i + 1 : 0;
    LayoutText(font, steps[i], settings, box, Color{1, 1, 1, 1}, layout);
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  state.counters["lines"] = layout.LineCount();
}
BENCHMARK(BM_LayoutText)->Unit(benchmark::kMicrosecond);

// The first layout at a size no text used before: every glyph of the passage is loaded
// from FreeType and rasterised into the atlas (the fonts are already open).
void BM_FirstLayoutAtANewSize(benchmark::State& state) {
  BenchEngine e;
  Font* font = e->GetService<FontService>().DefaultFont();
  TextSettings settings;
  settings.verticalOverflow = VerticalOverflow::Overflow;
  const TextBox box{0, 0, 300, 0};
  TextLayout layout;
  int size = 8;
  for (auto _ : state) {
    settings.fontSize = size++;
    LayoutText(font, kPassage, settings, box, Color{1, 1, 1, 1}, layout);
    benchmark::DoNotOptimize(layout.glyphs.data());
    if (size > 64) {
      state.PauseTiming();
      size = 8;  // sizes seen before would be cached: start again with a fresh service
      e->SetService(std::make_unique<FontService>(*e));
      font = e->GetService<FontService>().DefaultFont();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FirstLayoutAtANewSize)->Unit(benchmark::kMicrosecond);

}  // namespace
