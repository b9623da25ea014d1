#pragma once
// The base of every visible element of the user interface (images, raw images, texts):
// a colour, and whether the element takes pointer events (a raycast target).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class Graphic : public Behaviour {
 public:
  TAVIK_COMPONENT(Graphic, Behaviour)
  static void Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }

  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // The multiplier a selectable's colour transition lays over `color` (pressed, disabled);
  // not a scene value, so that screens may set `color` freely. Not copied: a copy's
  // selectable lays its own.
  Color tint{1, 1, 1, 1};
  // The colour the element is drawn with: color × tint, its alpha also multiplied by the
  // canvas groups above it.
  Color DrawColor() const;
};

}  // namespace platform
