#pragma once
// Selectables: the elements the child operates (buttons, sliders, toggles). Each has an
// interactable switch, and shows its state by tinting its target graphic:
//
//   Disabled     not interactable (its own switch, or a canvas group above it)
//   Pressed      a pointer went down on it and is still over it
//   Highlighted  a pointer is over it
//   Normal       otherwise
//
// A selectable that is not interactable still takes the touches that land on it (they do
// not go through to what lies behind), but does not react to them.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventHandlers.h"

namespace platform {

class Graphic;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  TAVIK_COMPONENT(Selectable, Behaviour)
  static void Describe(TypeBuilder<Selectable>& t);

  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Graphic> targetGraphic;  // the graphic on the same object when not set

  // Its own switch and those of the canvas groups above it.
  bool IsInteractable() const;
  State CurrentState() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  // The state is shown again after every frame's updates (a canvas group may have changed).
  void OnLateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  // Tints the target graphic for the current state.
  void ShowState();

 private:
  // Not copied: the pointers on it now.
  int pointersInside_ = 0;
  int pointersDown_ = 0;
};

}  // namespace platform
