// A headless frame of the story reader while the narration plays: the sequencer's step
// with a highlight that moves every frame (a new label text, laid out again by the
// bubble's refresh), the bubble's refresh and the speech player. Compare with the
// engine's frame of 10,000 empty behaviours (engine_bench) in the same run.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "support/FreshDir.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr double kFrame = 1.0 / 60;
constexpr double kClipSeconds = 10;  // about 150 words a minute: the highlight moves every few frames
// WritePack puts this text into a JSON string unescaped, so it must hold no double quote or
// backslash. Words are told apart by single spaces.
const char* kPassage =
    "Once upon a time there was a sweet little girl who lived at the edge of a great forest with her mother, "
    "and everyone who met her loved her, most of all her grandmother.";

// A pack with the passage, a keyframe per word spread over the clip, and the clip.
void WritePack(const fs::path& root) {
  const std::string text = kPassage;
  std::string keyframes = "[";
  int words = 0;
  // A word starts at index 0 or right after a space. The total is needed before the first keyframe
  // is written, since every time below is divided by it.
  for (size_t i = 0; i < text.size(); ++i)
    if (i == 0 || text[i - 1] == ' ') ++words;
  int k = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Same rule as the count above, so k stops at words and the last word still starts before the
    // clip ends.
    if (i != 0 && text[i - 1] != ' ') continue;
    // The double comes first, so k / words is not an integer division. With 34 words, the second
    // one (k = 1) gets t = 10 * 1 / 34 = 0.294118 and i = 5, the offset just after "Once ".
    keyframes += (k ? "," : "") + std::string("{\"t\":") + std::to_string(kClipSeconds * k / words) +
                 ",\"i\":" + std::to_string(i) + "}";
    ++k;
  }
  // A closing keyframe at the clip's end points one past the last character, so the final word has
  // an end as well as a start.
  keyframes += ",{\"t\":" + std::to_string(kClipSeconds) + ",\"i\":" + std::to_string(text.size()) + "}]";
  fs::create_directories(root / "Text Story");
  std::ofstream(root / "pack.json") << "{}";
  // The segment id, the clip's file name and the argument of JumpToSegment below are all c1_1 and
  // have to change together. The temporary stream closes at the end of the statement, so the file
  // is complete before the engine reads it.
  std::ofstream(root / "Text Story" / "EN.json")
      << "{\"segments\": [{\"id\": \"c1_1\", \"text\": \"" << text << "\", \"keyframes\": " << keyframes << "}]}";
  fs::create_directories(root / "Audios" / "EN" / "Story");
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 8000;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open((root / "Audios" / "EN" / "Story" / "c1_1.wav").c_str(), SFM_WRITE, &info);
  if (!sf) return;
  // 10 s at 8000 Hz gives 80,000 samples, and with one channel that is also the frame count passed
  // below. The rate here must match info.samplerate or the clip's length drifts from the
  // keyframes.
  std::vector<float> data(static_cast<size_t>(kClipSeconds * 8000), 0.2f);
  sf_writef_float(sf, data.data(), static_cast<sf_count_t>(data.size()));
  sf_close(sf);
}

// The static cast relies on the object having been created with a RectTransform as its transform.
RectTransform* Rect(Engine& e, const char* name, Transform* parent, Vec2 anchor, Vec2 pivot) {
  Object* o = e.CreateObject<RectTransform>(name, parent);
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta({0, 0});
  return r;
}

// The reader's main bubble, laid out as the scenes lay it out.
Object* MainBubble(Engine& e, Transform* parent) {
  // The tree is box > Tail and box > View > Content > Text; the fixer on the box is then handed
  // each of these parts.
  RectTransform* box = Rect(e, "main_bubble", parent, {0.5f, 0.5f}, {0.5f, 0.5f});
  box->GetObject()->AddComponent<Image>();
  auto* group = box->GetObject()->AddComponent<CanvasGroup>();
  auto* fade = box->GetObject()->AddComponent<TavikCanvasGroup>();
  fade->cg = group;
  RectTransform* tail = Rect(e, "Tail", box, {0.5f, 0.5f}, {0.5f, 1});
  tail->GetObject()->AddComponent<Image>();
  RectTransform* view = Rect(e, "View", box, {0.5f, 0.5f}, {0.5f, 0.5f});
  view->GetObject()->AddComponent<RectMask>();
  RectTransform* content = Rect(e, "Content", view, {0.5f, 1}, {0.5f, 1});
  RectTransform* label = Rect(e, "Text", content, {0.5f, 1}, {0.5f, 1});
  auto* text = label->GetObject()->AddComponent<Text>();
  text->verticalOverflow = VerticalOverflow::Overflow;
  auto* fixer = box->GetObject()->AddComponent<TavikStoryBubbleFixer>();
  fixer->transformBubble = fixer->bubble = box;
  fixer->tail = tail;
  fixer->rectText = label;
  fixer->text = text;
  fixer->cGroup = fade;
  fixer->scrollView = view;
  fixer->contentScrollView = content;
  return box->GetObject();
}

void BM_ReaderFrameWithMovingHighlight(benchmark::State& state) {
  const fs::path dir = FreshDir("reader-bench");
  WritePack(dir);
  {
    // This scope ends the engine before the directory that its store and resources were given is
    // removed.
    EngineServices s;
    s.device = std::make_unique<HeadlessDevice>();
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(dir);
    s.logOutput = nullptr;
    Engine engine(std::move(s));
    RegisterAudioLoaders(engine);
    // The benchmark library may call this function several times in one process while it settles
    // the iteration count, and static state outlives each engine. The resets come before the
    // assignments below so that they cannot undo them.
    TavikStoriesManager::ResetClassWideState();
    TavikStoriesGlobalVariables::ResetClassWideState();
    Tale::ResetClassWideState();
    TavikStoryBubbleFixer::ResetClassWideState();
    UIResize::wcanvas = 300;
    TavikStoriesGlobalVariables::fontSizeBubbles = 16;
    TavikStoriesManager::NARRATION_MODE_APP = TavikStoriesManager::ACTIVED_NARRATION_MODE_APP = true;

    Object* narrator = engine.CreateObject("Narrator");
    auto* source = narrator->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* speak = narrator->AddComponent<Speak>();
    speak->audioToSpeak = source;
    TavikStoriesGlobalVariables::Instance()->companionSpeak = speak;

    Object* canvas = engine.CreateObject<RectTransform>("ReaderCanvas");
    canvas->AddComponent<Canvas>();
    Object* taleObject = engine.CreateObject<RectTransform>("Tale", canvas->GetTransform());
    Object* bubble = MainBubble(engine, taleObject->GetTransform());
    auto* tale = taleObject->AddComponent<Tale>();
    tale->main_bubble = bubble;
    // A frame for the new components to start in, before the tale is asked to jump.
    engine.Frame(kFrame);
    tale->JumpToSegment("c1_1");
    // Half a second of frames, untimed, so that loading and starting the narration stay out of the
    // measure.
    for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
    // There is no return: after an error the loop below runs no iterations, and the clean-up still
    // happens.
    if (!source->IsPlaying()) state.SkipWithError("the narration does not play");

    for (auto _ : state) {
      engine.Frame(kFrame);
      if (!source->IsPlaying()) {  // the passage again, outside the measure
        state.PauseTiming();
        tale->JumpToSegment("c1_1");
        state.ResumeTiming();
      }
    }
    // Read here because the tale goes with the engine at the end of this scope.
    state.counters["highlighted"] = static_cast<double>(tale->bubble_text_hl_pos);
    TavikStoriesManager::ResetClassWideState();
    TavikStoriesGlobalVariables::ResetClassWideState();
    UIResize::ResetClassWideState();
  }
  // With an error code the removal does not throw, so a directory left behind does not end the
  // run.
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ReaderFrameWithMovingHighlight)->Unit(benchmark::kMicrosecond);

}  // namespace
