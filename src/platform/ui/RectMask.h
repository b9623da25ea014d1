#pragma once
// A rect mask: the elements under it are seen, and take pointer events, only inside its
// rectangle (the viewport of a scroll view, say). The element that carries it is not
// clipped by it.

#include "platform/engine/Component.h"

namespace platform {

class RectMask : public Behaviour {
 public:
  TAVIK_COMPONENT(RectMask, Behaviour)
  static void Describe(TypeBuilder<RectMask>&) {}
};

}  // namespace platform
