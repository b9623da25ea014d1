#pragma once
// Small fixtures of the story reader for the tests: a story bubble laid out like the
// scene's, a pack folder with a story text and narration clips made in the test, and a
// reader scene ("stories_view") holding a Tale, its bubbles and a few pages, opened over
// the first scene's persistent object.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "support/TestEngine.h"
#include "ui/TavikCanvasGroup.h"

namespace story_rig {

using namespace platform;
using Kind = TavikStoryBubbleFixer::TYPE_BUBBLE;
namespace fs = std::filesystem;

inline RectTransform* Rect(Engine& e, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pivot,
                           Vec2 size = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent);
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  return r;
}

// A bubble as the scenes build one: picture, fade, tail, viewport, content and label(s);
// a card bubble has "Text1" and "Text2". It starts hidden.
inline TavikStoryBubbleFixer* MakeBubble(Engine& e, Transform* parent, const std::string& name, Kind kind,
                                         bool card = false) {
  RectTransform* box = Rect(e, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f});
  box->GetObject()->AddComponent<Image>();
  auto* group = box->GetObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* fade = box->GetObject()->AddComponent<TavikCanvasGroup>();
  fade->cg = group;
  RectTransform* tail = Rect(e, "Tail", box, {0.5f, 0.5f}, {0.5f, 1});
  tail->GetObject()->AddComponent<Image>();
  RectTransform* view = Rect(e, "View", box, {0.5f, 0.5f}, {0.5f, 0.5f});
  view->GetObject()->AddComponent<RectMask>();
  RectTransform* content = Rect(e, "Content", view, {0.5f, 1}, {0.5f, 1});
  auto* fixer = box->GetObject()->AddComponent<TavikStoryBubbleFixer>();
  for (const char* label : card ? std::vector<const char*>{"Text1", "Text2"} : std::vector<const char*>{"Text"}) {
    RectTransform* r = Rect(e, label, content, {0.5f, 1}, {0.5f, 1});
    auto* text = r->GetObject()->AddComponent<Text>();
    text->verticalOverflow = VerticalOverflow::Overflow;
    if (!fixer->text) {
      fixer->text = text;
      fixer->rectText = r;
    }
  }
  fixer->transformBubble = box;
  fixer->bubble = box;
  fixer->tail = tail;
  fixer->typeBubble = kind;
  fixer->cGroup = fade;
  fixer->scrollView = view;
  fixer->contentScrollView = content;
  box->GetObject()->SetActive(false);
  return fixer;
}

// A pack folder made by the test, removed with it.
class Pack {
 public:
  Pack() {
    static std::atomic<int> n{0};
    root_ = fs::temp_directory_path() / ("tavik-reader-pack-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::ofstream(root_ / "pack.json") << "{}";
  }
  ~Pack() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;

  void WriteText(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  // rel + ".wav": seconds of a steady tone, mono 8 kHz.
  void WriteClip(const std::string& rel, double seconds) {
    const fs::path file = root_ / (rel + ".wav");
    fs::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * 8000));
    std::vector<float> data(static_cast<size_t>(frames), 0.2f);
    EXPECT_EQ(sf_writef_float(sf, data.data(), frames), frames);
    sf_close(sf);
  }
  TestEngine::Config Config(ScreenPreset screen = kTabletPreset) const {
    TestEngine::Config c;
    c.pack = root_;
    c.screen = screen;
    c.registerScenes = true;
    return c;
  }

 private:
  fs::path root_;
};

// A story text: one entry per id; keyframes given as text ("" leaves them out).
struct Entry {
  std::string id, text, keyframes;
};
inline std::string StoryText(const std::vector<Entry>& entries) {
  std::string s = "{\"segments\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    s += (i ? "," : "") + std::string("{\"id\": \"") + e.id + "\", \"text\": \"" + e.text + "\"";
    if (!e.keyframes.empty()) s += ", \"keyframes\": " + e.keyframes;
    s += "}";
  }
  return s + "]}";
}

// The reader scene of the tests: a screen canvas holding the Tale, its main bubble, the
// bubbles named in `own` and the pages named in `pages`.
struct ReaderContent {
  std::vector<std::pair<std::string, Kind>> own;  // id + "_bubble"
  std::vector<std::string> cards = {"chapter1", "chapter2"};  // "<id>_bubble" card bubbles
  std::vector<std::string> pages = {"chapter1", "c1_9", "chapter2", "c2_8_1_wolf", "chapter3", "chapter4"};
};

inline void BuildReader(Engine& e, const ReaderContent& c) {
  Object* canvas = e.CreateObject<RectTransform>("ReaderCanvas");
  canvas->AddComponent<Canvas>();
  Object* taleObject = e.CreateObject<RectTransform>("Tale", canvas->GetTransform());
  Object* pages = e.CreateObject<RectTransform>("segments_parent", canvas->GetTransform());
  for (const std::string& p : c.pages) e.CreateObject<RectTransform>(p, pages->GetTransform())->SetActive(false);
  TavikStoryBubbleFixer* main = MakeBubble(e, taleObject->GetTransform(), "main_bubble", Kind::CENTER_COMPLETED);
  for (const auto& [id, kind] : c.own) MakeBubble(e, taleObject->GetTransform(), id + "_bubble", kind);
  for (const std::string& id : c.cards)
    MakeBubble(e, taleObject->GetTransform(), id + "_bubble", Kind::CENTER_COMPLETED, true);
  auto* tale = taleObject->AddComponent<Tale>();
  tale->segments_parent = pages;
  tale->main_bubble = main->GetObject();
}

// The first scene, then the reader. The narrator's speech player is made here while the
// main canvas has none of its own.
class Reader {
 public:
  explicit Reader(const TestEngine::Config& config, ReaderContent content = {},
                  const std::function<void()>& beforeOpen = {})
      : e_(config) {
    e_->LoadSceneNow(kFirstScene);
    e_.Frames(1);
    auto* settings = TavikStoriesGlobalVariables::Instance();
    if (!settings->companionSpeak) {
      Object* narrator = e_->CreateObject("Narrator", settings->GetTransform());
      auto* source = narrator->AddComponent<AudioSource>();
      source->playOnAwake = false;
      auto* speak = narrator->AddComponent<Speak>();
      speak->audioToSpeak = source;
      settings->companionSpeak = speak;
    }
    e_->RegisterScene("stories_view", [content](Engine& en) { BuildReader(en, content); });
    if (beforeOpen) beforeOpen();
    e_->LoadSceneNow("stories_view");
    e_.Frames(1);
  }
  TestEngine& test() { return e_; }
  Engine& engine() { return *e_; }
  Tale* tale() { return TavikStoriesManager::Instance()->taleStorie.Get(); }
  AudioSource* source() { return TavikStoriesGlobalVariables::Instance()->companionSpeak->audioToSpeak.Get(); }
  TavikStoryBubbleFixer* Bubble(const std::string& name) {
    Transform* t = Tale::FindRecursive(tale()->GetTransform(), name);
    return t ? t->GetObject()->GetComponent<TavikStoryBubbleFixer>() : nullptr;
  }
  const std::string& Segment() { return tale()->segments[static_cast<size_t>(Tale::segment_index)]->text_id; }
  // Frames until pred holds or seconds pass; the game time it took, or -1.
  double Until(const std::function<bool()>& pred, double seconds) {
    const double start = e_->GetTime().time;
    while (e_->GetTime().time - start < seconds) {
      if (pred()) return e_->GetTime().time - start;
      e_.Frames(1);
    }
    return pred() ? e_->GetTime().time - start : -1;
  }
  // Frames until the reader is in segment id.
  double UntilSegment(const std::string& id, double seconds) {
    return Until([&] { return Tale::segment_index >= 0 && Segment() == id; }, seconds);
  }

 private:
  TestEngine e_;
};

}  // namespace story_rig
