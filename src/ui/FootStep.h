#pragma once
// A footstep each time a foot dips below the ground line: the foot sounds once as it
// goes below and must come up to the line or above before it can sound again.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/VarSound.h"

class FootStep : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(FootStep, platform::Behaviour)
  static void Describe(platform::TypeBuilder<FootStep>& t);

  platform::Ref<platform::Object> ground;  // its world height is the ground line
  platform::Ref<VarSound> audio;  // the one on this object when not set
  bool upp = false;  // the foot is up: the next dip sounds

  // Compares this object's world height with the ground's and sounds on a dip.
  void OnUpdate() override;
};
