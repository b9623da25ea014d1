#pragma once
// A headless engine with one screen canvas, for the user-interface tests: elements placed
// by their centre in canvas units, pointers fed as a backend would, and the screen point
// of an element.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "support/TestEngine.h"

namespace uitest {

using namespace platform;

// A test name from a description: its letters and digits, words joined by '_'.
inline std::string TestName(const std::string& what) {
  std::string out;
  for (char c : what) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word)
      out += c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  return out;
}

// Records the pointer events it gets, as "Down", "Click", ...
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  TAVIK_COMPONENT(Recorder, Behaviour)
  std::vector<std::string> events;
  void OnPointerEnter(PointerEventData&) override { events.push_back("Enter"); }
  void OnPointerExit(PointerEventData&) override { events.push_back("Exit"); }
  void OnPointerDown(PointerEventData&) override { events.push_back("Down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("Up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("Click"); }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e == kind;
    return n;
  }
};

class UiScene {
 public:
  explicit UiScene(ScreenPreset screen = kTabletPreset) : e_(TestEngine::Config{screen}) {
    canvasObject = e_->CreateObject<RectTransform>("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  Engine& engine() { return *e_; }
  TestEngine& test() { return e_; }
  Input& input() { return e_->GetService<Input>(); }
  RectTransform* Root() { return Rect(canvasObject); }

  static RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

  // An element with a rect transform centred `at` units from its parent's centre.
  Object* Element(const std::string& name, Object* parent, Vec2 at, Vec2 size) {
    Object* o = e_->CreateObject<RectTransform>(name, (parent ? parent : canvasObject)->GetTransform());
    Rect(o)->SetSizeDelta(size);
    Rect(o)->SetAnchoredPosition(at);
    return o;
  }
  // The same with an image that takes pointer events.
  Object* Panel(const std::string& name, Object* parent, Vec2 at, Vec2 size) {
    Object* o = Element(name, parent, at, size);
    o->AddComponent<Image>();
    return o;
  }

  // Where the centre of an element is on the screen, in pixels.
  static Vec2 ScreenOf(Object* o) {
    const RectTransform* rt = Rect(o);
    const Vec2 c = rt->GetRect().Center();
    Vec2 s;
    Canvas::Of(*rt)->WorldToScreen(rt->TransformPoint({c.x, c.y, 0}), s);
    return s;
  }

  // Fingers and the mouse, each taking effect in the next frame, which runs here.
  void FingerDown(Vec2 p, int id = 0) { input().QueueFingerDown(id, p), e_.Frames(1); }
  void FingerMove(Vec2 p, int id = 0) { input().QueueFingerMove(id, p), e_.Frames(1); }
  void FingerUp(Vec2 p, int id = 0) { input().QueueFingerUp(id, p), e_.Frames(1); }
  void FingerTap(Vec2 p, int id = 0) { FingerDown(p, id), FingerUp(p, id); }
  void MouseDown(Vec2 p) { input().QueueMouseDown(p), e_.Frames(1); }
  void MouseMove(Vec2 p) { input().QueueMouseMove(p), e_.Frames(1); }
  void MouseUp(Vec2 p) { input().QueueMouseUp(p), e_.Frames(1); }

  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;

 private:
  TestEngine e_;
};

}  // namespace uitest
