// The audio-speed sliders of the reader (the pitch they give the narrator, the position they
// store) and the slider's drag probe.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "parts/ReadingOptionsRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Slider.h"
#include "platform/ui_fixture.h"
#include "story/AudioSpeedController.h"
#include "story/PitchChange.h"
#include "story/SliderAudioSpeedController.h"
#include "story/SliderController.h"

using namespace reading_test;

namespace {

// Drives two slider components frame by frame against a narrator's audio source, then the drag
// probe with hand-made and simulated pointer events. SpeedRig supplies slider and source; each
// speed test adds the component under test to the slider's object and wires it before the first
// frame. The storing component acts on a change of value, while the plain one writes the pitch on
// every frame. Saved positions go to the engine's Prefs and to a static that outlives an engine.
struct SpeedRig {
  SpeedRig(TestEngine& e, float maximum, float value) {
    Object* o = Element(e, "Slider Velocity", nullptr, {100, 10});
    slider = o->AddComponent<Slider>();
    slider->SetMaxValue(maximum);
    slider->SetValue(value);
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
// The rows fit pitch = 0.7 + 0.6 * value / maximum: 1.5 of 6 gives 0.7 + 0.15 = 0.85, and 1 of 4
// gives the same, so only the fraction counts.
const PitchRow kPitches[] = {
    {6, 3, 1.0f}, {6, 6, 1.3f}, {6, 0, 0.7f}, {6, 1.5f, 0.85f}, {6, 4.5f, 1.15f}, {4, 2, 1.0f}, {4, 1, 0.85f},
};

TEST(AudioSpeed, ThePitchRunsFrom07AtZeroTo13AtTheSliderMaximum) {
  for (const PitchRow& r : kPitches) {
    EXPECT_NEAR(SliderAudioSpeedController::PitchFor(r.value, r.maximum, 0.7f, 1.3f), r.pitch, 1e-6)
        << r.value << " of " << r.maximum;

    {
      TestEngine e;
      // The slider starts at 0 so that the first frame applies nothing and the later SetValue is
      // what counts as the change.
      SpeedRig rig(e, r.maximum, 0);
      auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
      speed->aso = rig.aso;
      speed->slider = rig.slider;
      e.Frames(1);
      rig.slider->SetValue(r.value);
      e.Frames(1);
      // A move to 0 from 0 is no change (the value 0 is applied once it is one, below).
      EXPECT_NEAR(rig.aso->pitch, r.value == 0 ? 1.0f : r.pitch, 1e-6) << r.value << " of " << r.maximum;
    }
    {
      TestEngine e;
      // The plain slider needs no change, so it starts at the row's value; the row with value 0
      // gets 0.7 on its first frame.
      SpeedRig plain(e, r.maximum, r.value);
      auto* follow = plain.slider->GetObject()->AddComponent<AudioSpeedController>();
      follow->aso = plain.aso;
      follow->slider = plain.slider;
      e.Frames(1);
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
  EXPECT_EQ(rig.aso->pitch, 1.0f) << "the first frame applies the slider's value";
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 3.0f);
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 3.0f);
  // ChangeSpeed compares the slider with this value, so it must follow each applied position.
  EXPECT_EQ(speed->oldValue, 3.0f);

  // 99 and 2 are values the component would not produce from a slider at 3, so a needless rewrite
  // in the next frames would show.
  e->Prefs().SetFloat(M::SLIDER_POS_AUDIO_SPEED, 99);
  rig.aso->pitch = 2;
  EXPECT_FALSE(speed->ChangeSpeed()) << "an unchanged value";
  e.Frames(2);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 99.0f) << "nothing written while it stays";
  EXPECT_EQ(rig.aso->pitch, 2.0f);

  rig.slider->SetValue(6);
  // Called without a frame in between: the call itself sets pitch, preference and static before it
  // returns true.
  EXPECT_TRUE(speed->ChangeSpeed());
  EXPECT_NEAR(rig.aso->pitch, 1.3f, 1e-6);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 6.0f);
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 6.0f);

  // This 0 differs from the 6 applied last, unlike a slider that begins at 0.
  rig.slider->SetValue(0);
  e.Frames(1);
  EXPECT_NEAR(rig.aso->pitch, 0.7f, 1e-6) << "0 is applied once it is a change";
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 0.0f);
  // A missing key could also read as 0, so the key's presence is checked separately.
  EXPECT_TRUE(e->Prefs().HasKey(M::SLIDER_POS_AUDIO_SPEED));
}

TEST(AudioSpeed, ASliderAtZeroOnItsFirstFrameChangesNothing) {
  TestEngine e;
  SpeedRig rig(e, 6, 0);
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = rig.slider;
  speed->aso = rig.aso;
  e.Frames(2);
  EXPECT_EQ(rig.aso->pitch, 1.0f);
  EXPECT_FALSE(e->Prefs().HasKey(M::SLIDER_POS_AUDIO_SPEED));
  // Needs the static to be back at 0 when the test begins, whatever position an earlier test
  // stored.
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 0.0f);
}

TEST(AudioSpeed, ASliderWithoutASourceStillStoresItsPosition) {
  TestEngine e;
  SpeedRig rig(e, 6, 4);
  auto* speed = rig.slider->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = rig.slider;
  e.Frames(1);
  EXPECT_EQ(e->Prefs().GetFloat(M::SLIDER_POS_AUDIO_SPEED), 4.0f);
  // The rig's source exists but was not handed to the component, so its pitch keeps the initial 1.
  EXPECT_EQ(rig.aso->pitch, 1.0f);
}

TEST(AudioSpeed, ThePlainSliderPutsThePitchBackEveryFrameAndStoresNothing) {
  TestEngine e;
  SpeedRig rig(e, 6, 6);
  auto* follow = rig.slider->GetObject()->AddComponent<AudioSpeedController>();
  follow->slider = rig.slider;
  follow->aso = rig.aso;
  e.Frames(1);
  // Overwrites the pitch without touching the slider; the next frame must bring back 1.3, the
  // pitch for 6 of 6.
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
  // Two frames leave room for the corrector to run before the slider component within a frame.
  e.Frames(2);
  EXPECT_NEAR(rig.aso->pitch, 1.25f, 1e-6);
  // The corrector's scale is the reciprocal of the pitch: 1 / 1.25 = 0.8.
  EXPECT_NEAR(corrector->scale.load(), 0.8f, 1e-6);
}

// ---- the slider's drag probe ----

TEST(SliderProbe, LogsEachDragAndWhetherThePointerIsDragging) {
  TestEngine e;
  auto* probe = Element(e, "Slider Font Size", nullptr)->AddComponent<SliderController>();
  // The event starts with dragging false, so the first call logs only "ondrag".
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
  // Only a minimum is required, since the number of drag events depends on how the moves are
  // delivered; the equal counts below show that each came with the dragging flag set.
  EXPECT_GE(ui.test().Log().Count("ondrag"), 1);
  EXPECT_EQ(ui.test().Log().Count("ondrag"), ui.test().Log().Count("Dragging"))
      << "a drag is delivered once the pointer drags";
}

}  // namespace
