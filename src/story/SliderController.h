#pragma once
// A slider's drag probe: it logs "ondrag" when a drag event reaches it, and "Dragging"
// when the pointer of that event is dragging. It changes nothing. Main thread only.

#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"

class SliderController : public platform::Behaviour, public platform::IDragHandler {
 public:
  TAVIK_COMPONENT(SliderController, platform::Behaviour)

  void OnDrag(platform::PointerEventData& e) override;
};
