#pragma once
// Toggles: a selectable that a click switches on and off while it is interactable; its
// graphic (a check mark) is enabled while it is on.

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  TAVIK_COMPONENT(Toggle, Selectable)
  static void Describe(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Op("SetIsOn", &Toggle::SetIsOn);
  }

  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;  // runs with the new state when it changes

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnCreate() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace platform
