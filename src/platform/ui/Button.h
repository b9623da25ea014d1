#pragma once
// Buttons: a selectable that runs its click actions (see UIEvent.h) when clicked while it
// is interactable.

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
 public:
  TAVIK_COMPONENT(Button, Selectable)
  static void Describe(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick).Op("Press", &Button::Press); }

  UIEvent<> onClick;

  // Runs the click actions as a click does: only while the button is active, enabled and
  // interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace platform
