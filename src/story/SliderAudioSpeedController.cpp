/*
 * Works by polling: each frame ChangeSpeed compares the slider with oldValue and, on a difference,
 * updates the stored preference, the class-wide copy and the source. SetSource shares PitchFor
 * with it, so both paths give the same rate.
 */
#include "story/SliderAudioSpeedController.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

void SliderAudioSpeedController::Describe(platform::TypeBuilder<SliderAudioSpeedController>& t) {
  using S = SliderAudioSpeedController;
  t.Field("slider", &S::slider).Field("aso", &S::aso).Field("min", &S::min).Field("max", &S::max).Field("oldValue", &S::oldValue).Op("ApplySpeed", &S::ApplySpeed);
}

float SliderAudioSpeedController::PitchFor(float value, float maximum, float lo, float hi) {
  // The maximum must not be 0. With lo 0.7, hi 1.3 and maximum 6, a value of 2 gives 0.7 + 2/6 ×
  // 0.6 = 0.9.
  return lo + value / maximum * (hi - lo);
}

bool SliderAudioSpeedController::ChangeSpeed() {
  const platform::Slider* s = slider.Get();
  if (!s) return false;
  const float value = s->Value();
  const bool changed = value != oldValue;
  if (changed) {
    GetEngine().Prefs().SetFloat(TavikStoriesManager::SLIDER_POS_AUDIO_SPEED, value);
    TavikStoriesManager::SLIDER_POS_AUDIO_SPEED_APP = value;
    // Without a source the value is still stored and remembered; SetSource applies the rate later.
    if (aso) aso->pitch = PitchFor(value, s->MaxValue(), min, max);
  }
  oldValue = value;
  return changed;
}

void SliderAudioSpeedController::SetSource(platform::AudioSource* src) {
  aso = src;
  const platform::Slider* s = slider.Get();
  if (src && s) src->pitch = PitchFor(s->Value(), s->MaxValue(), min, max);
}
