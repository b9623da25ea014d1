#pragma once
// A playback-rate slider that stores nothing: every frame it sets its source's pitch from
// the slider's position by the audio-speed slider's rule (SliderAudioSpeedController::
// PitchFor, 0.7 at 0 to 1.3 at the slider's maximum by default). Main thread only.

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/ui/Slider.h"

class AudioSpeedController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(AudioSpeedController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<AudioSpeedController>& t);

  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::AudioSource> aso;
  float min = 0.7f;
  float max = 1.3f;

  void OnUpdate() override;
};
