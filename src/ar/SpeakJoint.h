#pragma once
// A jaw that opens with the voice: a joint of a character's rig turned about one of its
// local axes by the loudness of the clip its source plays, the voice routed to "Voice" of
// mixer "Challenges". Any code that only puts a new clip on the source gets lip sync: the
// driver notices the new clip and follows it. Runs after animation each frame, so it
// overrides the animated jaw. Main thread only.

#include <memory>

#include "ar/Experience.h"
#include "ar/VoiceSeq.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class SpeakJoint : public Experience {
 public:
  TAVIK_COMPONENT(SpeakJoint, Experience)
  static void Describe(platform::TypeBuilder<SpeakJoint>& t);

  platform::Ref<platform::AudioSource> audioToSpeak;
  platform::Ref<platform::Object> joint;  // the jaw
  int axis_index = 2;        // the local Euler angle turned: 0 x, 1 y, 2 z
  float angle_open = 10;     // degrees added at full loudness
  float angle_closed = 0;    // degrees added always
  // Writes the jaw every frame; when false, a closed jaw of a silent source is left to
  // the animation.
  bool always_active = true;
  float time_offset = 0;     // seconds added to the source's time when reading the voice
  float mul = 1;             // gain on the envelope
  float blend = 0.5f;        // share of the way to the new opening taken each frame, 0 to 1
  bool inverse = false;      // open on silence, close on sound

  // Not copied: the voice followed, the opening it gives, the rest angles taken at start.
  float vv = 0;  // the current opening, 0 to 1
  std::shared_ptr<VoiceSeq> current_voice;
  platform::Vec3 start_angle{0, 0, 0};  // the jaw's local Euler angles at start

  // Routes the source to "Challenges"/"Voice", puts vs's clip on it, plays it and
  // follows vs.
  void PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs);
  // Puts vs's clip on the source without playing it, and follows vs.
  void LoadVoiceSeq(std::shared_ptr<VoiceSeq> vs);
  // Routes the source to "Challenges"/"Voice" and plays the clip already on it.
  void PlayVoiceSeqLoaded();

  // Takes the jaw's rest angles.
  void OnStart() override;
  // Follows a new clip on the source, moves the opening toward the voice's loudness (0
  // while the source is silent) and turns the jaw: start_angle with axis axis_index
  // increased by angle_open × the opening + angle_closed.
  void OnLateUpdate() override;

 private:
  void Route();
};
