#pragma once
// The companion's 3D mouth: one blend shape of its mesh opens with the loudness of the
// clip its source plays, the voice routed to "Voice" of mixer "Challenges". Runs after
// animation each frame, so it overrides an animated mouth. Main thread only.

#include <memory>

#include "ar/Experience.h"
#include "ar/VoiceSeq.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"

class Speak_Companion_3D : public Experience {
 public:
  TAVIK_COMPONENT(Speak_Companion_3D, Experience)
  static void Describe(platform::TypeBuilder<Speak_Companion_3D>& t);

  platform::Ref<platform::AudioSource> audioToSpeak;
  platform::Ref<platform::SkinnedMeshRenderer> rendererCompanion;
  int blend_shape_id = 0;  // the mouth's blend shape on rendererCompanion
  float mul = 1;           // gain on the envelope
  float blend = 0.5f;      // share of the way to the new opening taken each frame, 0 to 1
  bool inverse = false;    // open on silence, close on sound
  float default_value = 20;  // the opening while the source is silent, 0 to 100

  // Not copied: the voice followed and the opening it gives.
  float vv = 0;  // the current opening, 0 to 100
  std::shared_ptr<VoiceSeq> current_voice;

  // Routes the source to "Challenges"/"Voice", puts vs's clip on it, plays it and
  // follows vs.
  void PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs);
  // Stops the source; the voice is kept.
  void StopVoiceSeq();

  // Moves the opening toward the voice's loudness (or default_value when the source is
  // silent) and sets it, within 0 to 100, as the weight of blend shape blend_shape_id.
  void OnLateUpdate() override;
};
