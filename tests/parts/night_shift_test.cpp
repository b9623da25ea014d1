// The camera's night mode: its background and the screen effects it drives.

#include <gtest/gtest.h>

#include "parts/ReadingOptionsRig.h"

using namespace reading_test;

namespace {

TEST(NightShiftCamera, FindsItsEffectsAndStartsInTheModeOfTheFlag) {
  for (bool night : {true, false}) {
    SCOPED_TRACE(night ? "night" : "day");
    TestEngine e;
    // The flag must be set before the first frame, when the component reads it to pick its mode.
    M::NIGHT_MODE_APP = night;
    CameraRig c(e, true);
    // The references are already filled before any frame runs; only the mode waits for the first
    // one.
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
  // The luminance is about 0.471, so red becomes 0.471 + 0.329 * 0.5 - 0.25, about 0.385, and blue
  // about 0.085. Blue lies below the luminance, so losing saturation raises it before the
  // darkening.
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
  // With false the rig has no effects, so night mode must cope with absent references and still
  // set the background.
  CameraRig c(e, false);
  e.Frames(1);
  c.night->SetNightShift();
  EXPECT_EQ(c.camera->backgroundColor, kNight);
  c.night->UnsetNightShift();
  EXPECT_EQ(c.camera->backgroundColor, kDay);
  // The count is 1 because the start by day logs the Unset line instead.
  EXPECT_EQ(e.Log().Count("- SetNightShift - CAMERA"), 1);
}

}  // namespace
