// The manager's night and sleep operations and what they reach: the camera, both option windows,
// the sleep overlay and the night switch.

#include <gtest/gtest.h>

#include "parts/ReadingOptionsRig.h"

using namespace reading_test;

namespace {

TEST(ManagerOptions, SleepModeIsForwardedToTheOverlayAndNothingHappensWithoutOne) {
  TestEngine e;
  Globals g(e);
  // No overlay is attached yet, so both calls must pass without one and leave the flag off.
  g.manager->SetModeSleep();
  g.manager->UnsetModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);

  SleepRig s(e, g);
  // The overlay's components get a frame to start before the manager uses them.
  e.Frames(1);
  g.manager->SetModeSleep();
  EXPECT_TRUE(M::SLEEP_MODE_APP);
  EXPECT_TRUE(s.overlayObject->ActiveSelf());
  g.manager->UnsetModeSleep();
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  // The overlay class keeps a static flag of its own, which has to fall together with the
  // manager's.
  EXPECT_FALSE(TavikModeSleep::actived);
}

TEST(ManagerOptions, NightModeReachesTheCameraAndBothWindows) {
  TestEngine e;
  Globals g(e);
  CameraRig c(e, true);
  WindowRig reading(e, Kind::Reading);
  WindowRig language(e, Kind::Language);
  // No scene is loaded here, so the controllers are handed over by hand. Each cast is valid only
  // because the rig was built with the matching Kind.
  g.manager->readingOptionsCtrl = static_cast<StoryReadingOptionsController*>(reading.ctrl);
  g.manager->languageOptionsCtrl = static_cast<StoryLanguageOptionsController*>(language.ctrl);
  e.Frames(1);
  // The camera is not looked up at start but on the first night call, which then caches it.
  ASSERT_FALSE(g.manager->nightShiftScr);

  g.manager->SetNightShift();
  EXPECT_TRUE(e.Log().Contains("<night> = SetNightShift()"));
  EXPECT_EQ(g.manager->nightShiftScr.Get(), c.night) << "the main camera's, cached";
  ExpectNight(c);
  // Every image and label of both rigs is compared, so a window that recolours only some of its
  // parts fails.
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
  // The frame lets the destruction take effect. The manager's reference then reads as null instead
  // of dangling, and that is what triggers the new lookup below.
  e.Frames(1);
  EXPECT_FALSE(g.manager->nightShiftScr);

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
  // A decoy: a search that took any camera with this component, rather than the main one, would
  // find it.
  NightShift* notMain = other->AddComponent<NightShift>();
  notMain->nightBGColor = kNight;
  e.Frames(1);
  g.manager->SetNightShift();
  g.manager->UnsetNightShift();
  EXPECT_TRUE(e.Log().Contains("<night> = SetNightShift()"));
  EXPECT_TRUE(e.Log().Contains("<night> = UnsetNightShift()"));
  EXPECT_FALSE(g.manager->nightShiftScr);
  // Only the Set line can be counted, since a camera starting by day logs the Unset line on its
  // own.
  EXPECT_EQ(e.Log().Count("- SetNightShift - CAMERA"), 0);
}

TEST(ManagerOptions, TheNightSwitchBoundToTheManagerStoresAndAppliesNightMode) {
  TestEngine e;
  Globals g(e);
  CameraRig c(e, true);
  WindowRig reading(e, Kind::Reading);
  g.manager->readingOptionsCtrl = static_cast<StoryReadingOptionsController*>(reading.ctrl);
  SwitchRig night(e, Case::MODE_NIGHT);
  // Bound by operation name, so renaming the manager's operation without changing the binding
  // breaks the switch.
  night.sw->onEvent.AddPersistentListener(*g.manager, "SetNightShift");
  night.sw->offEvent.AddPersistentListener(*g.manager, "UnsetNightShift");
  e.Frames(1);
  ExpectDay(c);

  // One toggle runs the whole chain without a frame in between: the choice is stored, the event
  // fires, and the manager passes night mode on to the camera and the window.
  night.sw->ToggleSwitch();
  EXPECT_EQ(e->Prefs().GetInt(M::NIGHT_MODE), 1);
  EXPECT_TRUE(M::NIGHT_MODE_APP);
  ExpectNight(c);
  EXPECT_EQ(reading.images[0]->color, kContainerNight);
  // The knob must finish its slide before the switch is toggled again.
  night.Settle(e);

  night.sw->ToggleSwitch();
  EXPECT_EQ(e->Prefs().GetInt(M::NIGHT_MODE), 2);
  EXPECT_FALSE(M::NIGHT_MODE_APP);
  ExpectDay(c);
  EXPECT_EQ(reading.images[0]->color, kContainer);
}

}  // namespace
