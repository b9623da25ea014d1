// The reading options as the first scene wires them: the window buttons open their
// windows, the switches store their choices and drive night and sleep mode, the
// audio-speed slider's range suits the pitch formula, the main camera's night mode.

#include <gtest/gtest.h>

#include <string>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Camera.h"
#include "platform/render/CameraEffects.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "scenes/Scenes.h"
#include "ar/Speak.h"
#include "story/NightShift.h"
#include "story/SliderAudioSpeedController.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "story/SwitchController.h"
#include "story/TavikModeSleep.h"
#include "support/TestEngine.h"
#include "ui/TavikCanvasGroup.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// The scenes are registered through the config, before the engine exists, because the fixture
// loads kFirstScene in its constructor.
TestEngine::Config WithScenes() {
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

// Owns one engine per test, so no window, switch or stored choice carries over from another test.
// Object and component pointers taken through it belong to that engine and must not be used after
// the fixture is gone.
class MainScene {
 public:
  // The library as it stands once the start-up watcher's home view has faded in.
  MainScene() : e_(WithScenes()) {
    e_->LoadSceneNow(kFirstScene);
    e_.Seconds(1.2);
  }
  TestEngine& test() { return e_; }
  Engine& engine() { return *e_; }
  // The first object of that name, active or not.
  Object* Named(const std::string& name) {
    Object* found = nullptr;
    // The callback returns true to go on and false to stop. On a match the comma expression stores
    // the address and yields false, so the first hit wins and later objects of the same name are
    // ignored. Inactive objects are included because the option windows start inactive.
    e_->ForEachObject(true, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
    // A missing name is reported here, but null is still returned and most callers dereference it
    // at once, so the name has to exist in the scene.
    EXPECT_TRUE(found) << "no object named " << name;
    return found;
  }
  CanvasGroup* GroupOf(const std::string& name) { return Named(name)->GetComponent<CanvasGroup>(); }
  // The reader's view shows the reading button.
  void ShowReaderControls() {
    M::Instance()->SetUIStoryModeView();
    e_.Seconds(1.1);
  }
  // ...then it is pressed.
  void OpenReadingOptions() {
    ShowReaderControls();
    // Goes through the button's own press, so the wiring from button to window is exercised too.
    // The half second lets the fade run before a test touches a switch inside the window.
    Named("ButtonReading")->GetComponent<Button>()->Press();
    e_.Seconds(0.5);
  }
  void Press(const std::string& name) { Named(name)->GetComponent<Button>()->Press(); }

 private:
  TestEngine e_;
};

}  // namespace

TEST(MainCanvasOptions, TheReadingButtonFadesTheReadingWindowIn) {
  MainScene s;
  Object* window = s.Named("ReadingOptions");
  CanvasGroup* group = s.GroupOf("ReadingOptions");
  ASSERT_TRUE(group);
  // Closed means three things at once: inactive, transparent and deaf to input.
  EXPECT_FALSE(window->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);

  s.ShowReaderControls();
  s.Press("ButtonReading");
  // Checked before any frame has run: the press itself activates the window and sets the flag, and
  // only the alpha needs time.
  EXPECT_TRUE(window->ActiveInHierarchy());
  EXPECT_TRUE(M::Instance()->readingOptionsCtrl->show);
  // Two samples two frames apart show that the alpha climbs: the first must lie strictly between 0
  // and 1, the second above the first. A longer step here could reach 1 and hide the difference.
  s.test().Frames(2);
  const float early = group->alpha;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 1) << "a fade, not a jump";
  s.test().Frames(2);
  EXPECT_GT(group->alpha, early);
  s.test().Seconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);

  // A second press closes it again.
  s.Press("ButtonReading");
  s.test().Seconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // An invisible group that still blocked raycasts would swallow touches meant for what lies
  // beneath it.
  EXPECT_FALSE(group->blocksRaycasts);
}

TEST(MainCanvasOptions, TheLanguageButtonFadesTheLanguageWindowIn) {
  MainScene s;
  CanvasGroup* group = s.GroupOf("LanguageOptions");
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // No reader view is needed first, unlike for the reading button: this one is pressed straight
  // from the library.
  s.Press("ButtonLanguage");
  EXPECT_TRUE(s.Named("LanguageOptions")->ActiveInHierarchy());
  s.test().Seconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // The controller sits on the Canvas object, not on the window it opens.
  EXPECT_EQ(M::Instance()->languageOptionsCtrl.Get(), s.Named("Canvas")->GetComponent<StoryLanguageOptionsController>());
}

TEST(MainCanvasOptions, TheNightSwitchStoresNightModeAndDarkensTheCamera) {
  MainScene s;
  Camera* camera = Camera::Main();
  ASSERT_TRUE(camera);
  const G* g = G::Instance();
  // Guards the test itself: with equal colours the background checks below would pass without any
  // change.
  EXPECT_NE(g->storySceneBGColor, g->storySceneNightBGColor);
  EXPECT_EQ(camera->backgroundColor, g->storySceneBGColor) << "day at start";
  auto* correction = camera->GetComponent<ColorCorrectionCurves>();
  auto* overlay = camera->GetComponent<ScreenOverlay>();
  ASSERT_TRUE(correction);
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(correction->Enabled());
  EXPECT_FLOAT_EQ(overlay->intensity, 0);

  s.OpenReadingOptions();
  s.Press("SwitchNightMode");
  // No frame runs between the press and these checks, so storing the choice, setting the flag and
  // changing the camera all have to happen within the press.
  EXPECT_EQ(s.engine().Prefs().GetInt("NIGHT_MODE"), 1);
  EXPECT_TRUE(M::NIGHT_MODE_APP);
  EXPECT_EQ(camera->backgroundColor, g->storySceneNightBGColor);
  EXPECT_TRUE(correction->Enabled());
  EXPECT_FLOAT_EQ(overlay->intensity, -0.25f);
  // The window's picture and tail take the night colour.
  EXPECT_EQ(s.Named("ReadingOptions")->GetComponent<Image>()->color, g->containerNightShiftColor);
  EXPECT_EQ(s.Named("ReadingOptionsTail")->GetComponent<Image>()->color, g->containerNightShiftColor);

  // Once the knob has arrived, a second touch turns night mode off.
  s.test().Seconds(1);
  s.Press("SwitchNightMode");
  // Off is stored as 2, not as 0 or by deleting the key.
  EXPECT_EQ(s.engine().Prefs().GetInt("NIGHT_MODE"), 2);
  EXPECT_EQ(camera->backgroundColor, g->storySceneBGColor);
  EXPECT_FALSE(correction->Enabled());
  EXPECT_FLOAT_EQ(overlay->intensity, 0);
}

TEST(MainCanvasOptions, TheNarrationSwitchStoresItsChoiceAndItsKnobSlides) {
  MainScene s;
  ASSERT_TRUE(M::NARRATION_MODE_APP) << "narration is on in a fresh install";
  s.OpenReadingOptions();
  auto* sw = s.Named("SwitchNarration")->GetComponent<SwitchController>();
  ASSERT_TRUE(sw);
  ASSERT_TRUE(sw->circle);
  const float width = sw->circle->GetRect().width;
  // With a width of 0 both knob positions would be 0 and the position checks would prove nothing.
  ASSERT_GT(width, 0);
  // The position scales with the knob's own width: for a width of 100 it rests at 2 when on and at
  // 90 when off.
  EXPECT_NEAR(sw->circle->AnchoredPosition().x, 0.02f * width, 1e-4f) << "on: the knob at the left";

  s.Press("SwitchNarration");
  // The blank at the end of the key is part of it. A value stored under the name without the blank
  // is not read at start-up.
  EXPECT_EQ(s.engine().Prefs().GetInt("NARRATION_MODE "), 2);
  EXPECT_FALSE(M::NARRATION_MODE_APP);
  s.test().Seconds(1);
  EXPECT_NEAR(sw->circle->AnchoredPosition().x, 0.9f * width, 1e-3f) << "off: the knob at the right";
  EXPECT_EQ(sw->circle->GetObject()->GetComponent<Image>()->color, sw->colorDesactived);
  EXPECT_NE(sw->colorActived, sw->colorDesactived);
}

TEST(MainCanvasOptions, TheSleepSwitchFadesTheSleepOverlayIn) {
  MainScene s;
  Object* overlay = s.Named("ModeSleep");
  EXPECT_FALSE(overlay->ActiveInHierarchy());
  // The manager and the reading controller must hold the very components in the scene, otherwise
  // the switch would drive nothing visible.
  EXPECT_EQ(M::Instance()->modeSleep.Get(), overlay->GetComponent<TavikModeSleep>());
  EXPECT_EQ(M::Instance()->readingOptionsCtrl->switchModeSleep.Get(),
            s.Named("SwitchModeSleep")->GetComponent<SwitchController>());
  s.OpenReadingOptions();
  s.Press("SwitchModeSleep");
  EXPECT_TRUE(overlay->ActiveInHierarchy());
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  s.test().Seconds(1.5);
  EXPECT_FLOAT_EQ(overlay->GetComponent<CanvasGroup>()->alpha, 1);
  // Over everything but the reading options, so that the sleep switch stays in reach.
  const Transform* canvas = overlay->GetTransform()->Parent();
  // Sibling order decides what covers what. With 10 children the window must have index 9 and the
  // overlay index 8, so a new canvas child appended at the end breaks this.
  EXPECT_EQ(s.Named("ReadingOptions")->GetTransform()->SiblingIndex(), canvas->ChildCount() - 1);
  EXPECT_EQ(overlay->GetTransform()->SiblingIndex(), canvas->ChildCount() - 2);
}

TEST(MainCanvasOptions, SleepModeDimsThePageButLetsTheSwitchTurnItOffAgain) {
  MainScene s;
  s.OpenReadingOptions();
  s.Press("SwitchModeSleep");
  s.test().Seconds(1.5);
  ASSERT_TRUE(M::SLEEP_MODE_APP);
  // This is the image's own alpha, separate from the group's, which does reach 1. The page stays
  // visible only because the image colour is translucent.
  EXPECT_LT(s.Named("ModeSleep")->GetComponent<Image>()->color.a, 1) << "a veil, not a wall";
  s.Press("SwitchModeSleep");
  s.test().Seconds(1.5);
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  // The overlay is also deactivated, not just faded to transparent, hence the wait before this
  // check.
  EXPECT_FALSE(s.Named("ModeSleep")->ActiveInHierarchy());
}

TEST(MainCanvasOptions, TheAudioSpeedSliderStartsAtZeroForThePitchFormula) {
  MainScene s;
  Slider* slider = G::Instance()->sliderVelocity.Get();
  ASSERT_TRUE(slider);
  EXPECT_FLOAT_EQ(slider->MinValue(), 0);
  EXPECT_FLOAT_EQ(slider->MaxValue(), 6);
  auto* ctrl = slider->GetObject()->GetComponent<SliderAudioSpeedController>();
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(ctrl->slider.Get(), slider);
  // The pitch runs linearly from 0.7 with the slider's share of its maximum: position 0 gives 0.7,
  // and position 3 of 6 gives 0.7 + 0.6 * 3 / 6 = 1.0, normal speed. A minimum other than 0 would
  // shift the slow end.
  EXPECT_FLOAT_EQ(SliderAudioSpeedController::PitchFor(slider->MinValue(), slider->MaxValue(), ctrl->min, ctrl->max),
                  0.7f);
  EXPECT_FLOAT_EQ(SliderAudioSpeedController::PitchFor(3, slider->MaxValue(), ctrl->min, ctrl->max), 1.0f);

  // Opened, the window's slider takes a new position and stores it.
  s.OpenReadingOptions();
  slider->SetValue(5);
  // The new position is looked for in the store only after a frame has run.
  s.test().Frames(1);
  EXPECT_FLOAT_EQ(s.engine().Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 5);
}

TEST(MainCanvasOptions, TheNarratorSpeaksAtTheStoredSpeedFromTheFirstFrame) {
  // The engine is built by hand because the speed must be in the store before the scene loads, and
  // MainScene loads it in its constructor.
  TestEngine::Config c;
  c.registerScenes = true;
  TestEngine e(c);
  e->Prefs().SetFloat(M::SLIDER_POS_AUDIO_SPEED, 5);
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
  Speak* speak = G::Instance()->companionSpeak.Get();
  ASSERT_TRUE(speak && speak->audioToSpeak);
  EXPECT_FLOAT_EQ(speak->audioToSpeak->pitch, 0.7f + 0.6f * 5 / 6) << "1.2, not the source's own 1";
  auto* ctrl = G::Instance()->sliderVelocity->GetObject()->GetComponent<SliderAudioSpeedController>();
  // Both must share one audio source, or moving the slider would leave the narrator's pitch
  // unchanged.
  EXPECT_EQ(ctrl->aso.Get(), speak->audioToSpeak.Get()) << "the slider drives the narration's source";
}
