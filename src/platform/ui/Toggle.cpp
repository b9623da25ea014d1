/*
 * Every change of state goes through Set, which stores it, brings the graphic in line even when
 * the value is the same, and runs the listeners last, so they find both updated.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace platform {

void Toggle::Set(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
  if (changed && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnCreate() {
  Selectable::OnCreate();
  Set(isOn_, false);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace platform
