/*
 * Overwrites the source's pitch on every update while slider and source are both set, so a pitch
 * set elsewhere does not last.
 */
#include "story/AudioSpeedController.h"

#include "story/SliderAudioSpeedController.h"

void AudioSpeedController::Describe(platform::TypeBuilder<AudioSpeedController>& t) {
  using S = AudioSpeedController;
  t.Field("slider", &S::slider).Field("aso", &S::aso).Field("min", &S::min).Field("max", &S::max);
}

void AudioSpeedController::OnUpdate() {
  if (slider && aso) aso->pitch = SliderAudioSpeedController::PitchFor(slider->Value(), slider->MaxValue(), min, max);
}
