/*
 * Counts the pointers over and pressed on an element and turns them, with the interactable
 * switches, into one state shown as a tint. The handlers and the late update end in ShowState,
 * which works the state out afresh, so no stored state can fall out of step.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("targetGraphic", &Selectable::targetGraphic);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Of(*GetTransform()).interactable; }

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  // A pointer that goes down and slides off no longer counts as Pressed, but does so again if it
  // returns before release.
  if (pointersDown_ > 0 && pointersInside_ > 0) return State::Pressed;
  if (pointersInside_ > 0) return State::Highlighted;
  return State::Normal;
}

void Selectable::ShowState() {
  Graphic* g = targetGraphic.Get();
  if (!g || transition != Transition::ColorTint) return;
  // While inactive the graphic gets a white tint, not the colour of the last state.
  if (!IsActiveAndEnabled()) {
    g->tint = {1, 1, 1, 1};
    return;
  }
  switch (CurrentState()) {
    case State::Normal: g->tint = normalColor; break;
    case State::Highlighted: g->tint = highlightedColor; break;
    case State::Pressed: g->tint = pressedColor; break;
    case State::Disabled: g->tint = disabledColor; break;
  }
}

void Selectable::OnCreate() {
  // A target that is already set is kept.
  if (!targetGraphic) targetGraphic = GetObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { ShowState(); }

void Selectable::OnDisable() {
  // Pointers still down or inside are forgotten; should their release or exit arrive later, the
  // handlers stop the counts at 0.
  pointersInside_ = pointersDown_ = 0;
  ShowState();
}

void Selectable::OnLateUpdate() { ShowState(); }

void Selectable::OnPointerDown(PointerEventData&) {
  ++pointersDown_;
  ShowState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointersDown_ = std::max(0, pointersDown_ - 1);
  ShowState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  ++pointersInside_;
  ShowState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointersInside_ = std::max(0, pointersInside_ - 1);
  ShowState();
}

}  // namespace platform
