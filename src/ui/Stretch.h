#pragma once
// Stretches an object up to a target: its top follows `dst` as the target moves up and
// down. The height difference to the target at start is the object's world scale then;
// every frame its local y scale becomes that scale times the height difference now over
// the one at start, divided by the parent's world y scale. A frame whose scale would not
// be a finite number (a target that started level with the object) changes nothing.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Stretch : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Stretch, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Stretch>& t) {
    t.Field("dst", &Stretch::dst).Field("l0", &Stretch::l0).Field("i", &Stretch::i);
  }

  platform::Ref<platform::Object> dst;  // the target, set in the scene
  float l0 = 0;                         // dst's world y − own world y, at start
  platform::Vec3 i{1, 1, 1};            // own scale in the world, at start

  void OnStart() override;
  void OnUpdate() override;
};
