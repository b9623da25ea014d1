#pragma once
// A figure that turns about its own up axis toward a target (the companion toward the
// camera): once the target has stayed outside the dead zone for delay seconds the figure
// turns by velocity of the remaining angle each frame, until it is within 0.6 degrees.
// While it turns the weight of its animator's layer 0 follows the remaining angle (full
// from 30 degrees on), 0 otherwise; the engine keeps a base layer at 1 whatever is asked.
//
// Runs after animation: the facing of the previous frame is restored over the animated
// pose first, and the figure is kept upright. A target straight above or below (within
// 0.2 units of the up axis) turns nothing. Main thread only.

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class CharacterLook : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(CharacterLook, platform::Behaviour)
  static void Describe(platform::TypeBuilder<CharacterLook>& t);

  platform::Ref<platform::Object> target;
  platform::Vec3 axis{0, 1, 0};  // the figure's local up axis
  platform::Vec3 vec{0, 0, 1};   // the figure's local facing; made normal to axis at start
  float angle = 0;     // the dead zone, degrees
  float delay = 0;     // seconds the target must stay outside the dead zone
  float velocity = 0;  // share of the remaining angle turned each frame

  // Not copied: the turn in progress and what start takes; a copy starts at rest.
  bool fix = false;  // turning
  float tw = 0;      // seconds the target has been outside the dead zone
  platform::Vec3 lax{0, 0, 1};  // the facing in the parent's space, as the last step left it
  platform::Ref<platform::Animator> anim;  // the figure's

  // The weight the last step gave layer 0.
  float Weight() const { return weight_; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  // Turns the figure so that its local direction a points along the world direction d.
  void Align(const platform::Vec3& a, const platform::Vec3& d);
  platform::Vec3 Up() const;  // axis of unit length
  // Not copied: the last step's result.
  float weight_ = 0;
};
