#pragma once
// A marker of a bubble's kind in the scene: who speaks in it. It has no behaviour.

#include "platform/engine/Component.h"

class TavikStoriesBubble : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikStoriesBubble, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikStoriesBubble>& t) { t.Field("type", &TavikStoriesBubble::type); }

  enum class TypeBubble { COMPANION_CENTER = 0, CHARACTER_LEFT = 1, CHARACTER_RIGHT = 2 };
  TypeBubble type = TypeBubble::COMPANION_CENTER;
};
