#pragma once
// A sound that never plays twice quite alike: each Play draws its volume and its pitch
// (playback rate) from the ranges below. Main thread only.

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class VarSound : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(VarSound, platform::Behaviour)
  static void Describe(platform::TypeBuilder<VarSound>& t);

  platform::Ref<platform::AudioSource> audio;  // the one on this object when not set
  float min_vol = 0.5f;
  float max_vol = 0.99f;
  float min_pitch = 0.8f;
  float max_pitch = 1.2f;

  // Plays the source's clip at a random volume in [min_vol, max_vol] and a random pitch
  // in [min_pitch, max_pitch]. Without a source nothing plays.
  void Play();
};
