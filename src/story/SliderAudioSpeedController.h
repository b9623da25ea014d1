#pragma once
// The audio-speed slider of the reading options: it sets the narrator's playback rate
// from the slider's position and keeps that position as the user's setting. The rate runs
// from min at the slider's 0 to max at its maximum (0.7 to 1.3 by default: a maximum of 6
// puts the natural speed, 1.0, at 3); the slider's minimum is taken to be 0. The pitch
// corrector on the same source (PitchChange) undoes the change of pitch that comes with
// the change of speed. Main thread only.

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/ui/Slider.h"

class SliderAudioSpeedController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(SliderAudioSpeedController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<SliderAudioSpeedController>& t);

  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::AudioSource> aso;  // the narration's source
  float min = 0.7f;  // the rate at the slider's 0
  float max = 1.3f;  // the rate at the slider's maximum
  // The value last applied. Starting at 0, the first frame applies the slider's value
  // unless it is 0.
  float oldValue = 0;

  // The playback rate for a slider value, from lo at 0 to hi at the slider's maximum:
  // lo + value ÷ maximum × (hi − lo).
  static float PitchFor(float value, float maximum, float lo, float hi);

  // When the slider's value differs from oldValue: stores it under
  // "SLIDER_POS_AUDIO_SPEED" and in SLIDER_POS_AUDIO_SPEED_APP and sets the source's
  // pitch from it; then remembers it. True when it changed. Runs every frame.
  bool ChangeSpeed();
  // ChangeSpeed as the slider's value-changed action: the slider sits in the reading
  // options window, which is closed (and its objects asleep) when the stored speed is
  // restored at start.
  void ApplySpeed() { ChangeSpeed(); }
  // Makes src the narration's source and gives it the rate of the slider's current value
  // at once (a source given later would otherwise keep its rate until the slider moves).
  void SetSource(platform::AudioSource* src);

  void OnUpdate() override { ChangeSpeed(); }
};
