#pragma once
// The rigs of the reader's options tests: the persistent holders (manager and global
// settings), the option windows, the sliding switch, the main camera with its night mode
// and the sleep overlay, each built as the scenes build them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/render/CameraEffects.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/NightShift.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "story/SwitchController.h"
#include "story/TavikModeSleep.h"
#include "support/TestEngine.h"
#include "ui/TavikCanvasGroup.h"

namespace reading_test {

using namespace platform;
using M = TavikStoriesManager;
using Case = SwitchController::CaseSwich;

inline constexpr float kFrame = 1.0f / 60;

inline const Color kContainer = Color::Hex(0xFAF3E6);
inline const Color kContainerNight = Color::Hex(0x22304A);
inline const Color kTextNormal = Color::Hex(0x333333);
inline const Color kTextNight = Color::Hex(0xE8E8F0);
inline const Color kOn = Color::Hex(0x4CAF50);
inline const Color kOff = Color::Hex(0x9E9E9E);
inline const Color kDay = Color::Hex(0xF6EBD9);
inline const Color kNight = Color::Hex(0x101828);

// The persistent holders every screen here talks to: the manager and the global settings
// (fades of 200 ms unless a test says otherwise, and the window colours).
struct Globals {
  explicit Globals(TestEngine& e, int fadeMilliseconds = 200) {
    Object* o = e->CreateObject("Tavik Stories");
    manager = o->AddComponent<M>();
    settings = o->AddComponent<TavikStoriesGlobalVariables>();
    settings->animationsSpeedInMilliseconds = fadeMilliseconds;
    settings->containerColor = kContainer;
    settings->containerNightShiftColor = kContainerNight;
    settings->textNormalColor = kTextNormal;
    settings->textNightShiftColor = kTextNight;
    TavikModeSleep::actived = false;  // class-wide: a test must not inherit the last one's
  }
  M* manager;
  TavikStoriesGlobalVariables* settings;
};

inline Object* Element(TestEngine& e, const std::string& name, Object* parent, Vec2 size = {100, 100}) {
  Object* o = e->CreateObject<RectTransform>(name, parent ? parent->GetTransform() : nullptr);
  static_cast<RectTransform*>(o->GetTransform())->SetSizeDelta(size);
  return o;
}

// ---- the option windows ----

enum class Kind { Reading, Language };

// A window (a panel with a fade, two images and three labels, one of them under an
// inactive child) and its controller on an object of its own, as on the persistent canvas.
struct WindowRig {
  WindowRig(TestEngine& e, Kind k) : kind(k) {
    holder = Element(e, "Options", nullptr);
    window = Element(e, k == Kind::Reading ? "Reading Options" : "Language Options", holder);
    group = window->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    fade = window->AddComponent<TavikCanvasGroup>();
    images = {window->AddComponent<Image>(), Element(e, "Header", window)->AddComponent<Image>()};
    labels.push_back(Element(e, "Title", window)->AddComponent<Text>());
    labels.push_back(Element(e, "Label", images[1]->GetObject())->AddComponent<Text>());
    Object* hidden = Element(e, "Hidden Row", window);
    labels.push_back(Element(e, "Hidden Label", hidden)->AddComponent<Text>());
    hidden->SetActive(false);
    if (k == Kind::Reading) {
      auto* r = holder->AddComponent<StoryReadingOptionsController>();
      r->readingOptionsObj = window;
      r->readingOptionsCanvasGroup = fade;
      ctrl = r;
    } else {
      auto* l = holder->AddComponent<StoryLanguageOptionsController>();
      l->langOptionsObj = window;
      l->langOptionsCanvasGroup = fade;
      ctrl = l;
    }
    for (Image* i : images) ctrl->UIImages.emplace_back(i);
  }
  void Toggle() const {
    if (kind == Kind::Reading)
      static_cast<StoryReadingOptionsController*>(ctrl)->ToggleReadingOptionsView();
    else
      static_cast<StoryLanguageOptionsController*>(ctrl)->ToggleLanguageOptionsView();
  }
  void Hide() const {
    if (kind == Kind::Reading)
      static_cast<StoryReadingOptionsController*>(ctrl)->HideReadingOptionsView();
    else
      static_cast<StoryLanguageOptionsController*>(ctrl)->HideLanguageOptionsView();
  }
  bool Touchable() const { return group->interactable && group->blocksRaycasts; }

  Kind kind;
  Object* holder;
  Object* window;
  CanvasGroup* group;
  TavikCanvasGroup* fade;
  std::vector<Image*> images;
  std::vector<Text*> labels;
  OptionsWindow* ctrl;
};

// ---- the switch ----

// A switch 60 wide with a knob 30 wide that sits at x = 0 when on.
struct SwitchRig {
  SwitchRig(TestEngine& e, Case c) {
    Object* body = Element(e, "Switch", nullptr, {60, 30});
    knobObject = Element(e, "Circle", body, {30, 30});
    knob = static_cast<RectTransform*>(knobObject->GetTransform());
    knobImage = knobObject->AddComponent<Image>();
    knobImage->color = Color::Hex(0x123456);  // the scene's own colour
    sw = body->AddComponent<SwitchController>();
    sw->caseSwitch = c;
    sw->circle = knob;
    sw->colorActived = kOn;
    sw->colorDesactived = kOff;
    sw->onEvent.AddListener([this] { events.push_back("on"); });
    sw->offEvent.AddListener([this] { events.push_back("off"); });
  }
  float X() const { return knob->AnchoredPosition().x; }
  bool Moving() const { return sw->goLeft || sw->goRight; }
  // Frames until the knob stops; how many it took.
  int Settle(TestEngine& e) const {
    int n = 0;
    while (Moving() && n < 600) e.Frames(1), ++n;
    return n;
  }

  Object* knobObject;
  RectTransform* knob;
  Image* knobImage;
  SwitchController* sw;
  std::vector<std::string> events;
};

// ---- the camera's night mode ----

struct CameraRig {
  CameraRig(TestEngine& e, bool effects) {
    cam = e->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Hex(0x777777);
    if (effects) {
      curves = cam->AddComponent<ColorCorrectionCurves>();
      curves->saturation = 0.5f;
      curves->SetEnabled(false);
      anim = cam->AddComponent<Animator>();
      overlay = cam->AddComponent<ScreenOverlay>();
    }
    night = cam->AddComponent<NightShift>();
    night->normalBGColor = kDay;
    night->nightBGColor = kNight;
  }
  Object* cam;
  Camera* camera;
  ColorCorrectionCurves* curves = nullptr;
  Animator* anim = nullptr;
  ScreenOverlay* overlay = nullptr;
  NightShift* night;
};

inline void ExpectNight(const CameraRig& c) {
  EXPECT_EQ(c.camera->backgroundColor, kNight);
  EXPECT_TRUE(c.curves->Enabled());
  EXPECT_FALSE(c.anim->Enabled());
  EXPECT_FLOAT_EQ(c.overlay->intensity, -0.25f);
}

inline void ExpectDay(const CameraRig& c) {
  EXPECT_EQ(c.camera->backgroundColor, kDay);
  EXPECT_FALSE(c.curves->Enabled());
  EXPECT_FLOAT_EQ(c.overlay->intensity, 0);
}

// ---- the sleep overlay ----

// The overlay (fade, inactive until sleep mode is first turned on) and the reading options
// with their sleep switch, known to the manager.
struct SleepRig {
  SleepRig(TestEngine& e, Globals& g, bool overlayActive = false) : sleepSwitch(e, Case::MODE_SLEEP) {
    overlayObject = Element(e, "Mode Sleep", nullptr);
    group = overlayObject->AddComponent<CanvasGroup>();
    group->alpha = 0;
    overlayObject->AddComponent<TavikCanvasGroup>();
    sleep = overlayObject->AddComponent<TavikModeSleep>();
    overlayObject->SetActive(overlayActive);
    WindowRig w(e, Kind::Reading);
    options = static_cast<StoryReadingOptionsController*>(w.ctrl);
    options->switchModeSleep = sleepSwitch.sw;
    g.manager->readingOptionsCtrl = options;
    g.manager->modeSleep = sleep;
  }
  Object* overlayObject;
  CanvasGroup* group;
  TavikModeSleep* sleep;
  SwitchRig sleepSwitch;
  StoryReadingOptionsController* options;
};

}  // namespace reading_test
