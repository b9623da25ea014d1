#pragma once
// A flat mouth that opens with the voice: the narrator's and the story companion's
// mouth image, scaled between a closed and a full opening by the loudness of the clip
// its source plays. Runs after animation each frame, so it overrides an animated mouth.
// Main thread only.

#include <memory>

#include "ar/VoiceSeq.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class Speak : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Speak, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Speak>& t);

  platform::Ref<platform::AudioSource> audioToSpeak;
  float mul = 1;      // gain on the envelope
  float blend = 0.5f; // share of the way to the new opening taken each frame, 0 to 1
  bool inverse = false;      // open on silence, close on sound
  float default_value = 20;  // the opening while the source is silent, 0 to 100
  platform::Ref<platform::RectTransform> mouth;
  // The mouth's scale when closed, as a share of its scale at start; with (1, 0.5) it
  // keeps its width and its height moves between half and full.
  platform::Vec2 minv{1, 0.5f};

  // Not copied: the voice followed, the opening it gives, the rest scale taken at start.
  float vv = 0;  // the current opening, 0 to 100
  std::shared_ptr<VoiceSeq> current_voice;
  platform::Vec2 base_scale{1, 1};  // the mouth's scale at start

  // Puts vs's clip on the source, plays it and follows vs.
  void PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs);
  // Stops the source and forgets the voice.
  void StopVoiceSeq();

  void OnStart() override;
  // Moves the opening toward the voice's loudness (or default_value when the source is
  // silent) and scales the mouth by it; the scale's z becomes 0, the mouth being flat.
  void OnLateUpdate() override;
};
