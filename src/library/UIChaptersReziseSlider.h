#pragma once
// Sizes the chapter list's page view at start: 60 % of its canvas's width on a tablet
// (the manager's IsTablet for the main canvas's width, UIResize::wcanvas), 70 % on a
// phone; its height is kept.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class UIChaptersReziseSlider : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIChaptersReziseSlider, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIChaptersReziseSlider>& t);

  platform::Ref<platform::RectTransform> canvas;
  platform::Ref<platform::RectTransform> pageView;
  float w = 0;  // not copied: the width applied

  void OnStart() override;
};
