#pragma once
// A character's random sentence every now and then: every min_gap to max_gap seconds
// one of audios, never the same one twice in a row unless a second draw lands on it,
// through the character's priority player at the lowest priority in use (0.2), so that
// any other line wins. Main thread only.

#include <memory>
#include <vector>

#include "activities/forest/PAudioPlay.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

class RandomAudioPlayer : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(RandomAudioPlayer, platform::Behaviour)
  static void Describe(platform::TypeBuilder<RandomAudioPlayer>& t);

  // The priority of a random sentence.
  static constexpr float kPriority = 0.2f;

  // The sentences; the owner fills the list, and a list filled later is used from the
  // next expiry of the countdown on.
  std::vector<std::shared_ptr<platform::AudioClip>> audios;
  platform::Ref<PAudioPlay> aso;  // the player that says them
  float min_gap = 10;  // seconds between two sentences, at least...
  float max_gap = 16;  // ...and at most
  float tonn = 0;  // seconds until the next sentence
  int las = -1;    // index of the last sentence chosen

  // Starts the countdown.
  void OnStart() override;
  // Counts down; on expiry restarts the countdown and, with a player and a sentence,
  // chooses one and asks the player to say it. The choice is remembered even when the
  // player drops it. An empty entry makes the player throw "Null Clip", which ends the
  // frame step here (the engine logs it): that sentence is not said nor remembered.
  void OnUpdate() override;

 private:
  float NextGap();
};
