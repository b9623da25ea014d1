#pragma once
// The voice of one speaking character, arbitrated by priority against every other voice
// of its context: a line starts only when it is more important than the one playing
// here and than the one playing in the context's current player, and then it silences
// that one. An equal or lower line is dropped while the other plays.
//
// Priorities in use: 0.2 for the random ambient sentences, 1 for the wolf's approach and
// touch lines, 2 for the wolf's first greeting and the girl's flower comments, 3 for the
// girl at the house. Main thread only.

#include <memory>

#include "activities/forest/PAudioContext.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class SpeakJoint;

class PAudioPlay : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(PAudioPlay, platform::Behaviour)
  static void Describe(platform::TypeBuilder<PAudioPlay>& t);

  platform::Ref<platform::AudioSource> aso;  // the character's voice
  float start_volume = 1;  // the voice's volume when nothing ducks it
  platform::Ref<PAudioContext> ctx;
  float current_priority = 0;  // of the clip last started here

  // Plays clip at priority if it wins (see above). A missing clip throws
  // std::runtime_error("Null Clip") before anything else, for the caller's entry point
  // to report; otherwise logs the warning ">> PlayClip " + the clip's name, dropped or
  // not. Without a context the arbitration is with this player only; without a source
  // the line is dropped and nothing is interrupted.
  void PlayClip(std::shared_ptr<platform::AudioClip> clip, float priority);

  // The same arbitration for a line said through a jaw: logs the warning
  // ">> PlayClipForestWolf" first, then throws "Null Clip" for a missing clip; a winning
  // line is put on the source, logged "HEY" and played by spj (PlayVoiceSeqLoaded), which
  // moves the jaw with the voice sequence loaded into it (spj's audioToSpeak is meant to
  // be this player's source). Without spj or a source the line is dropped.
  void PlayClipForestWolf(std::shared_ptr<platform::AudioClip> clip, float priority, SpeakJoint* spj);

  // This player's source is playing.
  bool IsPlaying() const;

  // Applies the context's ducking to the source's volume.
  void OnUpdate() override;

 private:
  // True when a line of this priority may start now.
  bool Wins(float priority) const;
  // Silences the context's current player and this one (which has a source).
  void StopOthers();
  // Puts the winning clip on the source and records its priority.
  void Take(std::shared_ptr<platform::AudioClip> clip, float priority);
};
