#pragma once
// Canvas groups: one alpha, one interactable switch and one touch-blocking switch for a
// whole branch of the user interface.
//
// An element is governed by the enabled groups on its own object and on its ancestors:
// their alphas multiply, and it is interactable (it blocks touches) only when every one
// of them is. A group with ignoreParentGroups ends the search: the groups above it have no
// say. A group that does not block touches lets the pointer through to what lies behind;
// a group that is not interactable still blocks touches but its selectables do not react.

#include "platform/engine/Component.h"

namespace platform {

class Transform;

class CanvasGroup : public Behaviour {
 public:
  TAVIK_COMPONENT(CanvasGroup, Behaviour)
  static void Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  float alpha = 1;  // taken within [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups over the element at t (its own object included) allow together.
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect Of(const Transform& t);
};

}  // namespace platform
