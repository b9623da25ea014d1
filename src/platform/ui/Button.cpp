/*
 * Runs the click actions for pointer clicks and direct presses through one shared check.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace platform
