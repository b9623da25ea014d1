// The sleep overlay: turned on and off through the manager and the sleep switch, with its fades.

#include <gtest/gtest.h>

#include "parts/ReadingOptionsRig.h"

using namespace reading_test;

namespace {

// Drives the sleep manager against a rig of overlay, canvas group and switch, stepping frames by
// hand to read the fade at exact moments. Each test builds the engine, then the globals, then the
// rig on top of both, and runs one frame so that start-up is over before sleep mode is asked for.
// Calls change the static flags and the switch at once, while the alpha follows frame by frame.
// The last test goes the other way and lets the switch call the manager.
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
  // The call itself already makes the first fade step, so 29 more frames give 30 steps of 1/60,
  // which is alpha 0.5.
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
  // Clearing the mark by hand lets the second call show that it sets the switch even though sleep
  // mode is already on.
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
  // Moves the knob away from its off place, so that finding it at 27 afterwards proves the call
  // moved it.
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
  EXPECT_FALSE(s.overlayObject->ActiveSelf()) << "deactivated at the end of the fade";
}

TEST(SleepOverlay, TurningItOffWhenItIsOffOnlyPutsTheSwitchOff) {
  TestEngine e;
  Globals g(e);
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
  // Takes away first the whole options controller, then only its switch, so that turning on and
  // turning off each meet a different missing link.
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
  sw->onEvent.AddPersistentListener(*g.manager, "SetModeSleep");
  sw->offEvent.AddPersistentListener(*g.manager, "UnsetModeSleep");
  e.Frames(1);
  ASSERT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f) << "off at every start";
  // Starting at 26.4 rather than 27 makes the jump made by turning sleep off distinguishable from
  // the place where the switch began.
  s.sleepSwitch.knob->SetAnchoredPosition({26.4f, 0});  // the scene's off place

  sw->ToggleSwitch();
  EXPECT_TRUE(sw->actived);
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  s.sleepSwitch.Settle(e);
  e.Frames(60);
  EXPECT_EQ(s.group->alpha, 1.0f);

  sw->ToggleSwitch();
  EXPECT_FALSE(sw->actived);
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  EXPECT_EQ(s.sleepSwitch.Settle(e), 1) << "the overlay's jump to the off place ends the slide";
  EXPECT_FLOAT_EQ(s.sleepSwitch.X(), 27.0f);
  e.Frames(61);
  EXPECT_FALSE(s.overlayObject->ActiveSelf());
  EXPECT_FALSE(e->Prefs().HasKey(M::NARRATION_MODE));
  EXPECT_FALSE(e->Prefs().HasKey(M::NIGHT_MODE));
}

}  // namespace
