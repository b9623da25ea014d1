#pragma once
// Scales an element so that it always covers its parent's rectangle: every frame its
// scale becomes (parent width / own width, parent height / own height), its z scale
// kept. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class KeepInRect : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(KeepInRect, platform::Behaviour)
  static void Describe(platform::TypeBuilder<KeepInRect>& t) {
    t.Field("rt", &KeepInRect::rt).Field("rt_p", &KeepInRect::rt_p);
  }

  platform::Ref<platform::RectTransform> rt;    // its rectangle: this object's when not set
  platform::Ref<platform::RectTransform> rt_p;  // its parent's rectangle: the parent's when not set

  void OnStart() override;
  void OnUpdate() override;
};
