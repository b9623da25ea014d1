#pragma once
// A component whose description forgets a field (hinge): the field check must name it.
// Read by the field check's test, never compiled.

#include "platform/engine/Component.h"

class Door : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Door, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Door>& t);

  float openAngle = 90;
  platform::Ref<platform::Object> hinge;
  void Open();

 private:
  float swing_ = 0;  // not copied: the swing in progress
};
