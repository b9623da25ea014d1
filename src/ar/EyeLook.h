#pragma once
// An eye that looks at a target, never more than angle degrees away from the direction
// it had at start: it snaps to the target (look_speed 0) or turns look_speed × the frame
// time of the way each frame, and stops at the edge of its cone. Runs after animation,
// so it overrides an animated eye. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class EyeLook : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(EyeLook, platform::Behaviour)
  static void Describe(platform::TypeBuilder<EyeLook>& t);

  platform::Ref<platform::Object> target;
  float angle = 30;            // the widest look away from the rest direction, degrees
  platform::Vec3 vec{0, 0, 1}; // the eye's local look axis; normalised at start
  float look_speed = 0;        // share of the way turned per second; 0 snaps

  // Not copied: taken at start.
  platform::Vec3 pvec{0, 0, 1};  // the rest look axis in the parent's space
  float init_look_speed = 0;     // look_speed at start

  void OnStart() override;
  void OnLateUpdate() override;
};
