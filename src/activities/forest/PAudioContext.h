#pragma once
// What the speaking characters of one scene share: which of them started the latest
// clip, so that a more important line can interrupt it, and a source whose sound lowers
// every character's voice while it plays.

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class PAudioPlay;

class PAudioContext : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(PAudioContext, platform::Behaviour)
  static void Describe(platform::TypeBuilder<PAudioContext>& t) {
    t.Field("current", &PAudioContext::current)
        .Field("hidder", &PAudioContext::hidder)
        .Field("hidder_factor", &PAudioContext::hidder_factor);
  }

  // The player that started the latest clip; set by the players themselves.
  platform::Ref<PAudioPlay> current;
  // While it plays, every player's volume is its start_volume times hidder_factor.
  platform::Ref<platform::AudioSource> hidder;
  float hidder_factor = 1;  // the scene sets how far the voices duck
};
