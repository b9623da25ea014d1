// The reader's options: the two option windows, the sliding switch and what it stores,
// the audio-speed sliders, the camera's night mode, the sleep overlay, and the manager's
// night and sleep operations that reach them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/render/CameraEffects.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui_fixture.h"
#include "story/AudioSpeedController.h"
#include "story/NightShift.h"
#include "story/PitchChange.h"
#include "story/SliderAudioSpeedController.h"
#include "story/SliderController.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "story/SwitchController.h"
#include "story/TavikModeSleep.h"
#include "support/TestEngine.h"
#include "ui/TavikCanvasGroup.h"

using namespace platform;
using M = TavikStoriesManager;
using Case = SwitchController::CaseSwich;

namespace {

// Exercises the options of the story reader by building small scenes in a test engine and checking
// component fields, stored preferences and the log after a call or a number of frames. Rigs stand
// for a window, a switch, a speed slider, a camera and the sleep overlay; Globals supplies the
// manager and the settings they consult. Control runs from a switch through its events to the
// manager, which passes night mode to the camera and windows and sleep mode to the overlay. The
// mode flags are static members of the manager, so tests set them before a switch or camera
// starts. Most rigs need one frame before use, because the components take up their state at
// start.
constexpr float kFrame = 1.0f / 60;

const Color kContainer = Color::Hex(0xFAF3E6);
const Color kContainerNight = Color::Hex(0x22304A);
const Color kTextNormal = Color::Hex(0x333333);
const Color kTextNight = Color::Hex(0xE8E8F0);
const Color kOn = Color::Hex(0x4CAF50);
const Color kOff = Color::Hex(0x9E9E9E);
const Color kDay = Color::Hex(0xF6EBD9);
const Color kNight = Color::Hex(0x101828);

// The persistent holders every screen here talks to: the manager and the global settings
// (fades of 200 ms unless a test says otherwise, and the window colours).
struct Globals {
  // Build this before the first frame of any window: a window copies the fade time from the
  // settings when it starts, so a later change of the setting would not show in its fade.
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

// The object is created with a RectTransform in place of a plain transform, which is what makes
// the cast on the next line valid. A null parent gives a root object.
Object* Element(TestEngine& e, const std::string& name, Object* parent, Vec2 size = {100, 100}) {
  Object* o = e->CreateObject<RectTransform>(name, parent ? parent->GetTransform() : nullptr);
  static_cast<RectTransform*>(o->GetTransform())->SetSizeDelta(size);
  return o;
}

// ==== the option windows ======================================================================

enum class Kind { Reading, Language };

// A window (a panel with a fade, two images and three labels, one of them under an
// inactive child) and its controller on an object of its own, as on the persistent canvas.
struct WindowRig {
  // Fills in only what a scene would link by hand: the window object, its fade and the images. The
  // labels are not handed over, because the controller has to collect them itself at start.
  WindowRig(TestEngine& e, Kind k) : kind(k) {
    holder = Element(e, "Options", nullptr);
    window = Element(e, k == Kind::Reading ? "Reading Options" : "Language Options", holder);
    group = window->AddComponent<CanvasGroup>();
    // The window begins closed: invisible, and with both touch flags off.
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    fade = window->AddComponent<TavikCanvasGroup>();
    images = {window->AddComponent<Image>(), Element(e, "Header", window)->AddComponent<Image>()};
    labels.push_back(Element(e, "Title", window)->AddComponent<Text>());
    // Placed under the header and so two levels below the window, which a search of direct
    // children alone would miss.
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
  // The two controllers name their operations differently, so the call goes through the concrete
  // class. The casts hold because the constructor picks the class of ctrl from the same kind.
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
  // True only when both flags are on. A false result therefore proves just that one of them is
  // off, and a test that needs both off checks them one by one.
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

class OptionsWindows : public ::testing::TestWithParam<Kind> {};

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Reading ? "Reading" : "Language";
}

TEST_P(OptionsWindows, StartCollectsEveryLabelUnderTheWindowAndTakesTheFadeTime) {
  TestEngine e;
  Globals g(e, 250);
  WindowRig w(e, GetParam());
  // Set to true beforehand, so that the check below shows the start itself closing the window.
  w.ctrl->show = true;
  e.Frames(1);
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_EQ(w.ctrl->fadeMilliseconds, 250.0f);
  EXPECT_EQ(w.ctrl->t.Get(), w.window->GetTransform());
  std::vector<Text*> found;
  for (const auto& label : w.ctrl->texts) found.push_back(label.Get());
  std::vector<Text*> expected = w.labels;
  // The order in which labels are found is not part of the rule, so both lists are sorted by
  // address before they are compared.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected) << "every label, the one in the inactive row too";
}

TEST_P(OptionsWindows, ToggleOpensAndClosesWithAFadeAndTakesTouchesExactlyWhileOpen) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  w.window->SetActive(false);  // a window never opened yet may be inactive
  e.Frames(1);
  // The share of a fade done in one frame: 16.67 ms of 200 ms is about 0.083, so a full fade takes
  // 12 steps.
  const float step = kFrame * 1000 / 200;

  w.Toggle();
  EXPECT_TRUE(w.ctrl->show);
  EXPECT_TRUE(w.window->ActiveSelf()) << "opening activates the window";
  EXPECT_TRUE(w.Touchable());
  EXPECT_NEAR(w.group->alpha, step, 1e-5) << "the fade changes the alpha on the frame it starts";
  // With the step taken by the toggle itself this makes 6 steps, alpha 0.5. The next 4 frames
  // reach 10 steps, about 0.83, and 3 more pass the twelfth, where alpha has to stop at exactly 1.
  e.Frames(5);
  EXPECT_NEAR(w.group->alpha, 6 * step, 1e-4);
  e.Frames(4);
  EXPECT_LT(w.group->alpha, 1.0f);
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 1.0f) << "200 ms for a full fade";

  w.Toggle();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.group->interactable);
  EXPECT_FALSE(w.group->blocksRaycasts);
  EXPECT_NEAR(w.group->alpha, 1 - step, 1e-5);
  e.Frames(12);
  EXPECT_EQ(w.group->alpha, 0.0f);
  EXPECT_TRUE(w.window->ActiveSelf()) << "a closed window stays active at alpha 0";
  // Further frames after the end show that the fade has stopped and does not push alpha below 0.
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 0.0f);
}

TEST_P(OptionsWindows, HideClosesAnOpenWindowAndLeavesAClosedOneClosed) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  // Hiding is not a toggle: on a closed window it must leave show false and start nothing visible.
  w.Hide();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.Touchable());
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 0.0f);

  w.Toggle();
  e.Frames(20);
  ASSERT_EQ(w.group->alpha, 1.0f);
  w.Hide();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.Touchable());
  e.Frames(20);
  EXPECT_EQ(w.group->alpha, 0.0f);
  // Hide has to keep show up to date as well. Had it only faded the window, this toggle would
  // close it instead of opening it.
  w.Toggle();
  EXPECT_TRUE(w.ctrl->show) << "a toggle after a hide opens again";
}

TEST_P(OptionsWindows, OpeningWhileItFadesOutReversesTheFadeFromTheCurrentAlpha) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  const float step = kFrame * 1000 / 200;
  w.Toggle();
  e.Frames(20);
  w.Toggle();  // closing
  // One step in the toggle and five frames make 6 of 12 steps, so the fade-out is caught at alpha
  // 0.5.
  e.Frames(5);
  const float middle = w.group->alpha;
  ASSERT_NEAR(middle, 1 - 6 * step, 1e-4);

  w.Toggle();  // opening again, half way out
  EXPECT_TRUE(w.Touchable());
  EXPECT_NEAR(w.group->alpha, middle + step, 1e-5) << "from where it was, not from 0";
  // Two fades running at once would pull against each other, the old one taking away what the new
  // one adds. A full step upwards shows that only the new one is left.
  e.Frames(1);
  EXPECT_NEAR(w.group->alpha, middle + 2 * step, 1e-5) << "the fade-out makes no further step";
  // Seven steps of 0.083 from 0.5 would give 1.08, so the fade is complete and held at 1. A fade
  // stretched to 200 ms for the remaining half would still be below 1 here.
  e.Frames(5);
  EXPECT_EQ(w.group->alpha, 1.0f) << "a fade that starts part way takes that part of the time";
}

TEST_P(OptionsWindows, DisablingTheComponentClosesTheWindowAtOnce) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  w.Toggle();
  e.Frames(4);
  ASSERT_GT(w.group->alpha, 0.0f);
  // Checked without a frame in between: disabling sets the closed state directly and does not
  // fade. The frames that follow show that the running fade was stopped too.
  w.ctrl->SetEnabled(false);
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_EQ(w.group->alpha, 0.0f);
  EXPECT_FALSE(w.Touchable());
  e.Frames(5);
  EXPECT_EQ(w.group->alpha, 0.0f) << "the fade in flight does not bring it back";
}

TEST_P(OptionsWindows, NightModeRecoloursTheImagesAndEveryLabel) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  w.ctrl->SetNightShift();
  for (Image* i : w.images) EXPECT_EQ(i->color, kContainerNight);
  for (Text* t : w.labels) EXPECT_EQ(t->color, kTextNight);
  w.ctrl->UnsetNightShift();
  for (Image* i : w.images) EXPECT_EQ(i->color, kContainer);
  for (Text* t : w.labels) EXPECT_EQ(t->color, kTextNormal);
  // Each kind runs as a test of its own with a single call to UnsetNightShift, hence exactly one
  // line for the language window and none for the reading window.
  EXPECT_EQ(e.Log().Count("unsetting night shift"), GetParam() == Kind::Language ? 1 : 0)
      << "only the language window says so";
}

TEST_P(OptionsWindows, AWindowWithoutImagesOrLabelsRecoloursNothing) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  w.ctrl->UIImages.clear();
  // Destroyed at once and before the first frame, so the controller finds no label when it starts
  // and texts stays empty.
  for (Text* t : w.labels) e->DestroyImmediate(t->GetObject());
  e.Frames(1);
  ASSERT_TRUE(w.ctrl->texts.empty());
  w.ctrl->UIImages.emplace_back(nullptr);  // a reference the scene left empty
  w.ctrl->SetNightShift();
  w.ctrl->UnsetNightShift();
  // The images still exist but are no longer listed, so they keep their initial white. The null
  // entry in the list must be passed over without stopping either call.
  for (Image* i : w.images) EXPECT_EQ(i->color, (Color{1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Both, OptionsWindows, ::testing::Values(Kind::Reading, Kind::Language), KindName);

TEST(OptionsWindowFade, OnlyTheReadingWindowWaitsForItsOwnObjectToBeActive) {
  struct Row {
    Kind kind;
    bool fadeErrorLogged;  // the engine refuses a sequence on an inactive object
  };
  for (const Row& r : {Row{Kind::Reading, false}, Row{Kind::Language, true}}) {
    SCOPED_TRACE(r.kind == Kind::Reading ? "reading" : "language");
    TestEngine e;
    Globals g(e);
    WindowRig w(e, r.kind);
    // The controller has to start while its object is active; only then is the object switched
    // off.
    e.Frames(1);
    w.holder->SetActive(false);
    // A value at neither end of a fade, so that a single step in either direction would show.
    w.group->alpha = 0.4f;
    w.Toggle();
    EXPECT_TRUE(w.ctrl->show);
    EXPECT_TRUE(w.Touchable()) << "show and the touches change whether or not a fade runs";
    EXPECT_EQ(w.group->alpha, 0.4f) << "no fade under an inactive object";
    // The reading window checks its object first and skips the fade quietly. The language window
    // tries to start it and leaves the refusal to the engine, which logs it.
    EXPECT_EQ(e.Log().Contains("a timed sequence could not start"), r.fadeErrorLogged);
    e.Frames(3);
    EXPECT_EQ(w.group->alpha, 0.4f);
  }
}

// ==== the switch ==============================================================================

// A switch 60 wide with a knob 30 wide that sits at x = 0 when on.
struct SwitchRig {
  // The listeners below capture this, so a rig must stay where it was built: a copied or moved one
  // would still write to the events of the first.
  SwitchRig(TestEngine& e, Case c) {
    Object* body = Element(e, "Switch", nullptr, {60, 30});
    knobObject = Element(e, "Circle", body, {30, 30});
    knob = static_cast<RectTransform*>(knobObject->GetTransform());
    knobImage = knobObject->AddComponent<Image>();
    // Differs from both the on and the off colour, which tells a knob that was painted at start
    // from one left alone.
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
    // The limit of 600 frames, 10 s, ends the loop if a knob never stops. The count returned lets
    // a test check the length of a slide.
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

// Gives the static flag a switch reads at start. Narration has a second flag,
// ACTIVED_NARRATION_MODE_APP, which toggling writes but which is not returned here. The null
// return is for a value outside the enumeration; callers use the pointer without checking it.
bool* FlagOf(Case c) {
  switch (c) {
    case Case::NARRATION: return &M::NARRATION_MODE_APP;
    case Case::MODE_NIGHT: return &M::NIGHT_MODE_APP;
    case Case::MODE_SLEEP: return &M::SLEEP_MODE_APP;
  }
  return nullptr;
}

TEST(Switch, StartsFromTheFlagOfItsCaseWithTheKnobOnTheRightWhenOff) {
  for (Case c : {Case::NARRATION, Case::MODE_NIGHT, Case::MODE_SLEEP}) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c)) + (on ? " on" : " off"));
      TestEngine e;
      *FlagOf(c) = on;
      SwitchRig s(e, c);
      e.Frames(1);
      EXPECT_EQ(s.sw->actived, on);
      EXPECT_EQ(s.sw->imgCircle.Get(), s.knobImage) << "the knob's image is taken at start";
      if (on) {
        EXPECT_EQ(s.X(), 0.0f);
        // Starting in the on state leaves the knob as the scene has it. Only the off state moves
        // it and paints it.
        EXPECT_EQ(s.knobImage->color, Color::Hex(0x123456));
      } else {
        // 0.9 of the knob's width of 30 is 27. A slide to off ends at 0.88 of it, 26.4, so the two
        // ways of reaching the off state leave the knob in slightly different places.
        EXPECT_FLOAT_EQ(s.X(), 27.0f) << "0.9 knob widths";
        EXPECT_EQ(s.knobImage->color, kOff);
      }
      EXPECT_FALSE(s.Moving());
      EXPECT_TRUE(s.events.empty()) << "starting runs no action";
    }
  }
}

TEST(Switch, TogglingStoresTheChoiceUnderTheKeyOfItsCase) {
  struct Row {
    Case c;
    const char* key;  // nullptr: stores nothing
    std::vector<bool*> flags;
  };
  const Row rows[] = {
      {Case::NARRATION, "NARRATION_MODE ", {&M::NARRATION_MODE_APP, &M::ACTIVED_NARRATION_MODE_APP}},
      {Case::MODE_NIGHT, "NIGHT_MODE", {&M::NIGHT_MODE_APP}},
      {Case::MODE_SLEEP, nullptr, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key ? r.key : "sleep");
    TestEngine e;
    *FlagOf(r.c) = true;
    M::ACTIVED_NARRATION_MODE_APP = true;
    SwitchRig s(e, r.c);
    e.Frames(1);

    s.sw->ToggleSwitch();  // on to off
    EXPECT_FALSE(s.sw->actived);
    EXPECT_EQ(s.events, std::vector<std::string>{"off"});
    if (r.key) {
      // Stored values are 2 for off and 1 for on, not 0 and 1.
      EXPECT_EQ(e->Prefs().GetInt(r.key), 2);
      for (bool* f : r.flags) EXPECT_FALSE(*f);
    } else {
      EXPECT_TRUE(M::SLEEP_MODE_APP) << "the sleep switch's actions do the work, not the switch";
    }
    // Needed before the next toggle, since a toggle is ignored while the knob is moving.
    s.Settle(e);

    s.sw->ToggleSwitch();  // off to on
    EXPECT_TRUE(s.sw->actived);
    EXPECT_EQ(s.events, (std::vector<std::string>{"off", "on"}));
    if (r.key) {
      EXPECT_EQ(e->Prefs().GetInt(r.key), 1);
      for (bool* f : r.flags) EXPECT_TRUE(*f);
    }
    for (const char* other : {"NARRATION_MODE ", "NARRATION_MODE", "NIGHT_MODE", "SLEEP_MODE"}) {
      if (!r.key || std::string(other) != r.key) {
        EXPECT_FALSE(e->Prefs().HasKey(other)) << other;
      }
    }
  }
}

TEST(Switch, TheActionsRunBeforeTheChoiceIsStored) {
  TestEngine e;
  M::NIGHT_MODE_APP = true;
  SwitchRig s(e, Case::MODE_NIGHT);
  std::vector<bool> seen;
  s.sw->offEvent.AddListener([&] { seen.push_back(M::NIGHT_MODE_APP); });
  s.sw->onEvent.AddListener([&] { seen.push_back(M::NIGHT_MODE_APP); });
  e.Frames(1);
  s.sw->ToggleSwitch();
  s.Settle(e);
  s.sw->ToggleSwitch();
  // The off action still sees true and the on action still sees false. An action must therefore
  // not read the flag to learn the new state; it gets the old one.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Switch, TheKnobSlidesAcrossAtItsSpeedWithTheColourOfTheNewState) {
  TestEngine e;
  M::NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);

  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->goRight);
  EXPECT_EQ(s.knobImage->color, kOff);
  EXPECT_FLOAT_EQ(s.sw->targetX, 26.4f) << "0.88 knob widths to the right";
  e.Frames(1);
  EXPECT_NEAR(s.X(), 90 * kFrame, 1e-4) << "90 units a second";
  e.Frames(9);
  EXPECT_NEAR(s.X(), 10 * 90 * kFrame, 1e-3);
  // At 90 units a second a frame moves the knob 1.5 units. 26.4 / 1.5 is 17.6, so it takes 18
  // frames and the last step is cut short to land on the target.
  const int frames = 10 + s.Settle(e);
  EXPECT_EQ(frames, 18) << "26.4 units at 1.5 a frame";
  EXPECT_FLOAT_EQ(s.X(), 26.4f) << "it stops on its target";

  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->goLeft);
  EXPECT_EQ(s.knobImage->color, kOn);
  EXPECT_TRUE(e.Log().Contains(" - LeftSwitch "));
  e.Frames(1);
  EXPECT_NEAR(s.X(), 26.4f - 90 * kFrame, 1e-4);
  s.Settle(e);
  EXPECT_NEAR(s.X(), 0.0f, 1e-5);
}

TEST(Switch, ASecondToggleWhileTheKnobMovesIsIgnored) {
  TestEngine e;
  M::NARRATION_MODE_APP = M::ACTIVED_NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);
  s.sw->ToggleSwitch();
  e.Frames(5);
  const float x = s.X();
  // This call must have no effect at all: no event, no stored value, no change of direction.
  // Otherwise the switch would show one state while its knob travelled to the other.
  s.sw->ToggleSwitch();
  EXPECT_EQ(s.events, std::vector<std::string>{"off"});
  EXPECT_FALSE(s.sw->actived);
  EXPECT_EQ(e->Prefs().GetInt(M::NARRATION_MODE), 2);
  EXPECT_FALSE(M::NARRATION_MODE_APP);
  EXPECT_TRUE(s.sw->goRight);
  EXPECT_FALSE(s.sw->goLeft);
  e.Frames(1);
  EXPECT_GT(s.X(), x) << "still on its way right";
  s.Settle(e);
  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->actived) << "taken once the knob has stopped";
}

TEST(Switch, ManyTogglesLeaveTheKnobOnTheSameTwoPlaces) {
  TestEngine e;
  M::NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);
  // Repeated slides would let a small error in each one add up. The tight tolerance after each of
  // the 20 toggles shows that the knob does not drift.
  for (int i = 0; i < 20; ++i) {
    s.sw->ToggleSwitch();
    s.Settle(e);
    EXPECT_NEAR(s.X(), s.sw->actived ? 0.0f : 26.4f, 1e-4) << "after toggle " << i;
  }
}

TEST(Switch, AJumpToTheOffPlaceDuringASlideEndsTheSlideThere) {
  TestEngine e;
  M::SLEEP_MODE_APP = true;
  SwitchRig s(e, Case::MODE_SLEEP);
  s.sw->offEvent.AddListener([&] { s.sw->SetNowRightSwitch(); });  // what the sleep overlay does
  e.Frames(1);
  s.sw->ToggleSwitch();
  // The listener runs inside ToggleSwitch, so the jump to 27 happens in the same call that begins
  // the slide. That place is already beyond the slide's target of 26.4, and the slide must end
  // without pulling the knob back.
  EXPECT_FLOAT_EQ(s.X(), 27.0f);
  e.Frames(2);
  EXPECT_FLOAT_EQ(s.X(), 27.0f) << "not dragged back to where the slide began";
  EXPECT_FALSE(s.Moving());
}

// ==== the audio-speed sliders =================================================================

struct SpeedRig {
  SpeedRig(TestEngine& e, float maximum, float value) {
    Object* o = Element(e, "Slider Velocity", nullptr, {100, 10});
    slider = o->AddComponent<Slider>();
    slider->SetMaxValue(maximum);
    slider->SetValue(value);
    // The source sits on an object apart from the slider, as a narrator would, so a test can put a
    // pitch corrector next to it. Its pitch is 1 until a controller changes it.
    narrator = e->CreateObject("Narrator");
    aso = narrator->AddComponent<AudioSource>();
    aso->playOnAwake = false;
  }
  Slider* slider;
  Object* narrator;
  AudioSource* aso;
};

struct PitchRow {
  float maximum, value, pitch;
};
// The pitch is 0.7 plus 0.6 times the slider's share of its maximum: 1.5 of 6 gives 0.7 + 0.15 =
// 0.85. The rows with maximum 4 show that the share counts and not the position, since 1 of 4
// gives 0.85 as well.
const PitchRow kPitches[] = {
    {6, 3, 1.0f}, {6, 6, 1.3f}, {6, 0, 0.7f}, {6, 1.5f, 0.85f}, {6, 4.5f, 1.15f}, {4, 2, 1.0f}, {4, 1, 0.85f},
};

TEST(AudioSpeed, ThePitchRunsFrom07AtZeroTo13AtTheSliderMaximum) {
  for (const PitchRow& r : kPitches) {
    EXPECT_NEAR(SliderAudioSpeedController::PitchFor(r.value, r.maximum, 0.7f, 1.3f), r.pitch, 1e-6)
        << r.value << " of " << r.maximum;

    {
      TestEngine e;
      SpeedRig rig(e, r.maximum, 0);
      auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
      speed->aso = rig.aso;
      speed->slider = rig.slider;
      // This frame runs with the slider at 0, so the value set next arrives as a change. Row 0
      // then makes no change and the pitch stays at 1.
      e.Frames(1);
      rig.slider->SetValue(r.value);
      e.Frames(1);
      // A move to 0 from 0 is no change (the value 0 is applied once it is one, below).
      EXPECT_NEAR(rig.aso->pitch, r.value == 0 ? 1.0f : r.pitch, 1e-6) << r.value << " of " << r.maximum;
    }
    {
      TestEngine e;
      SpeedRig plain(e, r.maximum, r.value);
      auto* follow = plain.slider->GetObject()->AddComponent<AudioSpeedController>();
      follow->aso = plain.aso;
      follow->slider = plain.slider;
      e.Frames(1);
      // Unlike the storing slider, this one applies its value without comparing it to an earlier
      // one, so the row for 0 gives 0.7 on the very first frame.
      EXPECT_NEAR(plain.aso->pitch, r.pitch, 1e-6) << "the plain slider, " << r.value << " of " << r.maximum;
    }
  }
}

TEST(AudioSpeed, TheSliderStoresItsPositionWhenItChangesAndOnlyThen) {
  TestEngine e;
  SpeedRig rig(e, 6, 3);
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = rig.slider;
  speed->aso = rig.aso;
  e.Frames(1);
  // A value of 3 counts as a change on the first frame because the controller starts out from 0.
  EXPECT_EQ(rig.aso->pitch, 1.0f) << "the first frame applies the slider's value";
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 3.0f);
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 3.0f);
  EXPECT_EQ(speed->oldValue, 3.0f);

  // Two values the controller would not produce itself, so that any write to the preference or the
  // pitch during the next frames would show.
  e->Prefs().SetFloat(M::SLIDER_POS_AUDIO_SPEED, 99);
  rig.aso->pitch = 2;
  EXPECT_FALSE(speed->ChangeSpeed()) << "an unchanged value";
  e.Frames(2);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 99.0f) << "nothing written while it stays";
  EXPECT_EQ(rig.aso->pitch, 2.0f);

  rig.slider->SetValue(6);
  EXPECT_TRUE(speed->ChangeSpeed());
  EXPECT_NEAR(rig.aso->pitch, 1.3f, 1e-6);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 6.0f);
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 6.0f);

  rig.slider->SetValue(0);
  e.Frames(1);
  EXPECT_NEAR(rig.aso->pitch, 0.7f, 1e-6) << "0 is applied once it is a change";
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 0.0f);
  // A stored 0 looks like a missing key when only the number is read, so the key itself is checked
  // too.
  EXPECT_TRUE(e->Prefs().HasKey(M::SLIDER_POS_AUDIO_SPEED));
}

TEST(AudioSpeed, ASliderAtZeroOnItsFirstFrameChangesNothing) {
  TestEngine e;
  SpeedRig rig(e, 6, 0);
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = rig.slider;
  speed->aso = rig.aso;
  e.Frames(2);
  // The remembered value is already 0, so nothing is applied: the pitch stays at 1 although
  // position 0 stands for 0.7 once the slider has moved.
  EXPECT_EQ(rig.aso->pitch, 1.0f);
  EXPECT_FALSE(e->Prefs().HasKey(M::SLIDER_POS_AUDIO_SPEED));
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 0.0f);
}

TEST(AudioSpeed, ASliderWithoutASourceStillStoresItsPosition) {
  TestEngine e;
  SpeedRig rig(e, 6, 4);
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  // The controller's aso is left unset on purpose. The position must be stored all the same, and
  // the rig's source, which nothing links to the slider, keeps its pitch.
  speed->slider = rig.slider;
  e.Frames(1);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 4.0f);
  EXPECT_EQ(rig.aso->pitch, 1.0f);
}

TEST(AudioSpeed, ThePlainSliderPutsThePitchBackEveryFrameAndStoresNothing) {
  TestEngine e;
  SpeedRig rig(e, 6, 6);
  auto* follow = rig.slider->GetObject()->AddComponent<AudioSpeedController>();
  follow->slider = rig.slider;
  follow->aso = rig.aso;
  e.Frames(1);
  // Stands for some other code changing the pitch. The plain controller overwrites it on the next
  // frame even though the slider has not moved.
  rig.aso->pitch = 1;
  e.Frames(1);
  EXPECT_NEAR(rig.aso->pitch, 1.3f, 1e-6);
  EXPECT_FALSE(e->Prefs().HasKey(M::SLIDER_POS_AUDIO_SPEED));
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 0.0f);
}

TEST(AudioSpeed, TheNarratorsPitchCorrectorFollowsTheSlider) {
  TestEngine e;
  SpeedRig rig(e, 6, 3);
  auto* corrector = rig.narrator->AddComponent<PitchChange>();
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = rig.slider;
  speed->aso = rig.aso;
  e.Frames(2);
  EXPECT_NEAR(corrector->scale.load(), 1.0f, 1e-6);
  rig.slider->SetValue(5.5f);  // pitch 1.25
  // The value passes from the slider to the source and from there to the corrector. Two frames are
  // enough for that whichever of the two components is updated first.
  e.Frames(2);
  EXPECT_NEAR(rig.aso->pitch, 1.25f, 1e-6);
  // The scale is the inverse of the source's pitch, 1 / 1.25 = 0.8, which cancels the change of
  // tone that comes with the faster playback.
  EXPECT_NEAR(corrector->scale.load(), 0.8f, 1e-6);
}

// ==== the slider's drag probe =================================================================

TEST(SliderProbe, LogsEachDragAndWhetherThePointerIsDragging) {
  TestEngine e;
  auto* probe = Element(e, "Slider Font Size", nullptr)->AddComponent<SliderController>();
  // A fresh event is not marked as dragging, so the first call logs only "ondrag"; the second line
  // appears once the flag is set.
  PointerEventData d;
  probe->OnDrag(d);
  EXPECT_EQ(e.Log().Count("ondrag"), 1);
  EXPECT_EQ(e.Log().Count("Dragging"), 0);
  d.dragging = true;
  probe->OnDrag(d);
  EXPECT_EQ(e.Log().Count("ondrag"), 2);
  EXPECT_EQ(e.Log().Count("Dragging"), 1);
}

TEST(SliderProbe, ARealDragReachesIt) {
  uitest::UiScene ui;
  Object* bar = ui.Panel("Slider", nullptr, {0, 0}, {100, 20});
  bar->AddComponent<SliderController>();
  ui.test().Frames(1);
  const Vec2 at = uitest::UiScene::ScreenOf(bar);
  ui.MouseDown(at);
  ui.MouseMove(at + Vec2(60, 0));
  ui.MouseMove(at + Vec2(120, 0));
  ui.MouseUp(at + Vec2(120, 0));
  // How many of the moves arrive as drags is left open. The equal counts then show that each one
  // that did arrive carried the dragging flag.
  EXPECT_GE(ui.test().Log().Count("ondrag"), 1);
  EXPECT_EQ(ui.test().Log().Count("ondrag"), ui.test().Log().Count("Dragging"))
      << "a drag is delivered once the pointer drags";
}

// ==== the camera's night mode =================================================================

struct CameraRig {
  // The effects are added before NightShift because it looks for them on its object as soon as it
  // is added. Added afterwards, they would not be found. The two colours can be set last, as they
  // are first used at start.
  CameraRig(TestEngine& e, bool effects) {
    cam = e->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    // Neither the day nor the night colour, so a background that was never set cannot pass for
    // either.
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

// Reads the effect pointers directly, so it is meant for a rig built with effects. Without them
// the pointers are null.
void ExpectNight(const CameraRig& c) {
  EXPECT_EQ(c.camera->backgroundColor, kNight);
  EXPECT_TRUE(c.curves->Enabled());
  EXPECT_FALSE(c.anim->Enabled());
  EXPECT_FLOAT_EQ(c.overlay->intensity, -0.25f);
}

// Leaves out the animator, because its state by day depends on what came before: it is on after a
// start by day but stays off once night mode has run.
void ExpectDay(const CameraRig& c) {
  EXPECT_EQ(c.camera->backgroundColor, kDay);
  EXPECT_FALSE(c.curves->Enabled());
  EXPECT_FLOAT_EQ(c.overlay->intensity, 0);
}

TEST(NightShiftCamera, FindsItsEffectsAndStartsInTheModeOfTheFlag) {
  for (bool night : {true, false}) {
    SCOPED_TRACE(night ? "night" : "day");
    TestEngine e;
    M::NIGHT_MODE_APP = night;
    CameraRig c(e, true);
    // Checked before any frame has run: the references are set when the component is added, while
    // the mode is applied only at start.
    EXPECT_EQ(c.night->cam.Get(), c.camera);
    EXPECT_EQ(c.night->colorCorrection.Get(), c.curves);
    EXPECT_EQ(c.night->anim.Get(), c.anim);
    EXPECT_EQ(c.night->screenOverlay.Get(), c.overlay);
    e.Frames(1);
    if (night) {
      ExpectNight(c);
      EXPECT_TRUE(e.Log().Contains("- SetNightShift - CAMERA"));
    } else {
      ExpectDay(c);
      EXPECT_TRUE(c.anim->Enabled());
      EXPECT_TRUE(e.Log().Contains("- UnsetNightShift - CAMERA"));
    }
  }
}

TEST(NightShiftCamera, DrivesTheScreenEffectsTheRendererApplies) {
  TestEngine e;
  CameraRig c(e, true);
  e.Frames(1);
  const Color grey{0.6f, 0.6f, 0.6f, 1};
  EXPECT_EQ(ApplyScreenEffects(*c.cam, grey), grey) << "by day the picture is untouched";

  c.night->SetNightShift();
  ExpectNight(c);
  const Color dark = ApplyScreenEffects(*c.cam, Color{0.8f, 0.4f, 0.2f, 1});
  // Half the saturation about the luminance, then 0.25 darker.
  const float luma = 0.2126f * 0.8f + 0.7152f * 0.4f + 0.0722f * 0.2f;
  // With a luminance of about 0.471, red goes from 0.8 to 0.635 at half saturation and then to
  // 0.385. Blue is below the luminance, so it first rises from 0.2 to 0.335 and ends at 0.085.
  // Both stay above 0, so no clamping disturbs the comparison.
  EXPECT_NEAR(dark.r, luma + (0.8f - luma) * 0.5f - 0.25f, 1e-5);
  EXPECT_NEAR(dark.b, luma + (0.2f - luma) * 0.5f - 0.25f, 1e-5);
  EXPECT_EQ(dark.a, 1.0f);

  c.night->UnsetNightShift();
  ExpectDay(c);
  EXPECT_FALSE(c.anim->Enabled()) << "night mode's switching off of the controller stays";
  EXPECT_EQ(ApplyScreenEffects(*c.cam, grey), grey);
}

TEST(NightShiftCamera, ACameraWithoutEffectsStillChangesItsBackground) {
  TestEngine e;
  CameraRig c(e, false);
  e.Frames(1);
  c.night->SetNightShift();
  EXPECT_EQ(c.camera->backgroundColor, kNight);
  c.night->UnsetNightShift();
  EXPECT_EQ(c.camera->backgroundColor, kDay);
  // One line for the one call above. The start took the day branch and added none of its own.
  EXPECT_EQ(e.Log().Count("- SetNightShift - CAMERA"), 1);
}

// ==== the sleep overlay =======================================================================

// The overlay (fade, inactive until sleep mode is first turned on) and the reading options
// with their sleep switch, known to the manager.
struct SleepRig {
  // The overlay does not know the switch directly: it reaches it through the manager's
  // readingOptionsCtrl and that controller's switchModeSleep. These links have to be set for it to
  // mark the switch.
  SleepRig(TestEngine& e, Globals& g, bool overlayActive = false) : sleepSwitch(e, Case::MODE_SLEEP) {
    overlayObject = Element(e, "Mode Sleep", nullptr);
    group = overlayObject->AddComponent<CanvasGroup>();
    group->alpha = 0;
    overlayObject->AddComponent<TavikCanvasGroup>();
    sleep = overlayObject->AddComponent<TavikModeSleep>();
    overlayObject->SetActive(overlayActive);
    // The rig is local, but it only holds pointers to objects that live in the engine, so options
    // stays valid after the constructor returns.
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

TEST(SleepOverlay, TurningItOnActivatesTheOverlayAndFadesItInOverASecond) {
  TestEngine e;
  Globals g(e);
  SleepRig s(e, g);
  e.Frames(1);
  ASSERT_FALSE(s.sleepSwitch.sw->actived);

  s.sleep->ActiveModeSleep();
  EXPECT_TRUE(s.overlayObject->ActiveSelf());
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  EXPECT_TRUE(TavikModeSleep::actived);
  EXPECT_TRUE(s.sleepSwitch.sw->actived) << "the reading options' sleep switch is marked on";
  EXPECT_TRUE(s.group->blocksRaycasts);
  // One step in the call and 29 frames make 30 of 60 steps, hence 0.5. The 31 frames after that
  // take it past the last step, so alpha ends at exactly 1.
  e.Frames(29);
  EXPECT_NEAR(s.group->alpha, 0.5f, 1e-4);
  e.Frames(31);
  EXPECT_EQ(s.group->alpha, 1.0f);
  EXPECT_FALSE(e->Prefs().HasKey("SLEEP_MODE")) << "never stored";
}

TEST(SleepOverlay, TurningItOnTwiceDoesNotRestartTheFade) {
  TestEngine e;
  Globals g(e);
  SleepRig s(e, g);
  e.Frames(1);
  s.sleep->ActiveModeSleep();
  e.Frames(14);
  const float alpha = s.group->alpha;
  // Put back to off by hand, so the second call visibly marks it on again although the overlay
  // itself has nothing left to do.
  s.sleepSwitch.sw->actived = false;
  s.sleep->ActiveModeSleep();
  EXPECT_EQ(s.group->alpha, alpha) << "no second fade step in this frame";
  EXPECT_TRUE(s.sleepSwitch.sw->actived) << "the switch is marked on in every case";
  e.Frames(1);
  EXPECT_NEAR(s.group->alpha, alpha + kFrame, 1e-5) << "one fade, at one second for the whole";
}

TEST(SleepOverlay, TurningItOffFadesTheOverlayOutAndPutsTheSwitchOff) {
  TestEngine e;
  Globals g(e);
  SleepRig s(e, g);
  e.Frames(1);
  s.sleep->ActiveModeSleep();
  e.Frames(70);
  // Places the knob where it stands when on, so that the jump to the off place can be seen.
  s.sleepSwitch.knob->SetAnchoredPosition({0, 0});

  s.sleep->DisableModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  EXPECT_FALSE(TavikModeSleep::actived);
  EXPECT_FALSE(s.sleepSwitch.sw->actived);
  EXPECT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f) << "the knob jumps to its off place";
  EXPECT_EQ(s.sleepSwitch.knobImage->color, kOff);
  EXPECT_FALSE(s.group->blocksRaycasts) << "the overlay lets touches through at once";
  e.Frames(29);
  EXPECT_NEAR(s.group->alpha, 0.5f, 1e-4);
  EXPECT_TRUE(s.overlayObject->ActiveSelf());
  e.Frames(31);
  EXPECT_EQ(s.group->alpha, 0.0f);
  // The object is switched off only when the fade has finished. Doing it earlier would cut the
  // fade off, since an inactive object runs no timed sequence.
  EXPECT_FALSE(s.overlayObject->ActiveSelf()) << "deactivated at the end of the fade";
}

TEST(SleepOverlay, TurningItOffWhenItIsOffOnlyPutsTheSwitchOff) {
  TestEngine e;
  Globals g(e);
  // The overlay's object is active but sleep mode was never turned on, so no fade is due and the
  // object must not be deactivated either. Only the switch is put right.
  SleepRig s(e, g, true);
  e.Frames(1);
  s.sleepSwitch.sw->actived = true;
  s.sleepSwitch.knob->SetAnchoredPosition({0, 0});
  s.group->alpha = 0.3f;  // whatever it shows, nothing fades
  s.sleep->DisableModeSleep();
  e.Frames(5);
  EXPECT_EQ(s.group->alpha, 0.3f);
  EXPECT_TRUE(s.overlayObject->ActiveSelf());
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  EXPECT_FALSE(s.sleepSwitch.sw->actived);
  EXPECT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f);
}

TEST(SleepOverlay, WorksWithoutReadingOptionsOrASleepSwitch) {
  TestEngine e;
  Globals g(e);
  SleepRig s(e, g);
  // Covers both breaks in the chain to the switch: first no reading options at all, then reading
  // options without a sleep switch. In both cases the flag must still change.
  g.manager->readingOptionsCtrl.Reset();
  e.Frames(1);
  s.sleep->ActiveModeSleep();
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  g.manager->readingOptionsCtrl = s.options;
  s.options->switchModeSleep.Reset();
  s.sleep->DisableModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);
}

TEST(SleepOverlay, TheSleepSwitchTurnsSleepModeOnAndOffThroughTheManager) {
  TestEngine e;
  Globals g(e);
  SleepRig s(e, g);
  SwitchController* sw = s.sleepSwitch.sw;
  // The listener is bound by the method's name as text, as a scene would store it. Renaming the
  // manager's method therefore means changing this string as well.
  sw->onEvent.AddPersistentListener(*g.manager, "SetModeSleep");
  sw->offEvent.AddPersistentListener(*g.manager, "UnsetModeSleep");
  e.Frames(1);
  ASSERT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f) << "off at every start";
  s.sleepSwitch.knob->SetAnchoredPosition({26.4f, 0});  // the scene's off place

  sw->ToggleSwitch();
  EXPECT_TRUE(sw->actived);
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  s.sleepSwitch.Settle(e);
  // The slide and these 60 frames together last longer than the one-second fade, so the overlay is
  // fully shown.
  e.Frames(60);
  EXPECT_EQ(s.group->alpha, 1.0f);

  sw->ToggleSwitch();
  EXPECT_FALSE(sw->actived);
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  EXPECT_EQ(s.sleepSwitch.Settle(e), 1) << "the overlay's jump to the off place ends the slide";
  EXPECT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f);
  e.Frames(61);
  EXPECT_FALSE(s.overlayObject->ActiveSelf());
  // The sleep switch writes neither of the other two modes' keys on its way through the manager.
  EXPECT_FALSE(e->Prefs().HasKey(M::NARRATION_MODE));
  EXPECT_FALSE(e->Prefs().HasKey(M::NIGHT_MODE));
}

// ==== the manager's night and sleep operations ================================================

TEST(ManagerOptions, SleepModeIsForwardedToTheOverlayAndNothingHappensWithoutOne) {
  TestEngine e;
  Globals g(e);
  // Without an overlay the flag stays false, which shows that the manager does not set it itself;
  // the overlay does.
  g.manager->SetModeSleep();
  g.manager->UnsetModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);

  SleepRig s(e, g);
  e.Frames(1);
  g.manager->SetModeSleep();
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  EXPECT_TRUE(s.overlayObject->ActiveSelf());
  g.manager->UnsetModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  EXPECT_FALSE(TavikModeSleep::actived);
}

TEST(ManagerOptions, NightModeReachesTheCameraAndBothWindows) {
  TestEngine e;
  Globals g(e);
  CameraRig c(e, true);
  WindowRig reading(e, Kind::Reading);
  WindowRig language(e, Kind::Language);
  g.manager->readingOptionsCtrl = static_cast<StoryReadingOptionsController*>(reading.ctrl);
  g.manager->languageOptionsCtrl = static_cast<StoryLanguageOptionsController*>(language.ctrl);
  e.Frames(1);
  // The camera's component is not looked up at start but at the first night operation, so the
  // reference is still empty here.
  ASSERT_FALSE(g.manager->nightShiftScr);

  g.manager->SetNightShift();
  EXPECT_TRUE(e.Log().Contains("<night> = SetNightShift()"));
  EXPECT_EQ(g.manager->nightShiftScr.Get(), c.night) << "the main camera's, cached";
  ExpectNight(c);
  // The labels include the one under an inactive row, which must be recoloured too so that it has
  // the right colour when it is shown.
  for (const WindowRig* w : {&reading, &language}) {
    for (Image* i : w->images) EXPECT_EQ(i->color, kContainerNight);
    for (Text* t : w->labels) EXPECT_EQ(t->color, kTextNight);
  }

  g.manager->UnsetNightShift();
  EXPECT_TRUE(e.Log().Contains("<night> = UnsetNightShift()"));
  ExpectDay(c);
  EXPECT_TRUE(e.Log().Contains("unsetting night shift"));
  for (const WindowRig* w : {&reading, &language}) {
    for (Image* i : w->images) EXPECT_EQ(i->color, kContainer);
    for (Text* t : w->labels) EXPECT_EQ(t->color, kTextNormal);
  }
}

TEST(ManagerOptions, TheCachedCameraIsLookedUpAgainOnceItIsGone) {
  TestEngine e;
  Globals g(e);
  CameraRig first(e, true);
  e.Frames(1);
  g.manager->SetNightShift();
  ASSERT_EQ(g.manager->nightShiftScr.Get(), first.night);
  e->Destroy(first.cam);
  // Destroy takes effect only as the frame runs. After that the manager's reference reads as empty
  // rather than pointing at the dead component, and the next call searches again.
  e.Frames(1);
  EXPECT_FALSE(g.manager->nightShiftScr);

  // Built only after the first camera is gone, so a single object carries the main camera tag when
  // the manager searches.
  CameraRig second(e, true);
  e.Frames(1);
  g.manager->SetNightShift();
  EXPECT_EQ(g.manager->nightShiftScr.Get(), second.night);
  ExpectNight(second);
}

TEST(ManagerOptions, NightModeWithoutCameraOrWindowsOnlyLogs) {
  TestEngine e;
  Globals g(e);
  Object* other = e->CreateObject("Side Camera");  // not tagged: not the main camera
  other->AddComponent<Camera>();
  NightShift* notMain = other->AddComponent<NightShift>();
  notMain->nightBGColor = kNight;
  e.Frames(1);
  g.manager->SetNightShift();
  g.manager->UnsetNightShift();
  EXPECT_TRUE(e.Log().Contains("<night> = SetNightShift()"));
  EXPECT_TRUE(e.Log().Contains("<night> = UnsetNightShift()"));
  EXPECT_FALSE(g.manager->nightShiftScr);
  // The side camera's component did start, by day, and so logged only the other message. Zero
  // lines here show that the manager did not reach it.
  EXPECT_EQ(e.Log().Count("- SetNightShift - CAMERA"), 0);
}

TEST(ManagerOptions, TheNightSwitchBoundToTheManagerStoresAndAppliesNightMode) {
  TestEngine e;
  Globals g(e);
  CameraRig c(e, true);
  WindowRig reading(e, Kind::Reading);
  g.manager->readingOptionsCtrl = static_cast<StoryReadingOptionsController*>(reading.ctrl);
  SwitchRig night(e, Case::MODE_NIGHT);
  night.sw->onEvent.AddPersistentListener(*g.manager, "SetNightShift");
  night.sw->offEvent.AddPersistentListener(*g.manager, "UnsetNightShift");
  e.Frames(1);
  ExpectDay(c);

  // One call does it all without a frame passing: the event lets the manager recolour the camera
  // and the window, and then the switch stores 1 and sets the flag. The manager has no language
  // window here and carries on without it.
  night.sw->ToggleSwitch();
  EXPECT_EQ(e->Prefs().GetInt(M::NIGHT_MODE), 1);
  EXPECT_TRUE(M::NIGHT_MODE_APP);
  ExpectNight(c);
  EXPECT_EQ(reading.images[0]->color, kContainerNight);
  // The knob has to come to rest first, or the second toggle would be ignored and night mode would
  // stay on.
  night.Settle(e);

  night.sw->ToggleSwitch();
  EXPECT_EQ(e->Prefs().GetInt(M::NIGHT_MODE), 2);
  EXPECT_FALSE(M::NIGHT_MODE_APP);
  ExpectDay(c);
  EXPECT_EQ(reading.images[0]->color, kContainer);
}

}  // namespace
