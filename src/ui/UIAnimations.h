#pragma once
// Slides a panel up out of view or down into view (the home title's icon comes down into
// view this way when the home view opens).
//
// At rest the panel's anchored y is posY; sliding up moves it along its up axis at
// `speed` units a second until its anchored y reaches targetY (posY + its height);
// sliding down moves it back until its anchored y is no longer above 0, and it then rests
// at (0, 0). Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class UIAnimations : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIAnimations, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIAnimations>& t);

  platform::Ref<platform::RectTransform> rect;  // the panel's rectangle: this object's when not set
  float speed = 60;                             // units per second
  float posY = 0;                               // anchored y at rest
  float targetY = 0;                            // posY + the panel's height
  bool go = false;                              // a slide runs
  bool hideToUp = false, hideToDown = false;    // which slide

  // Starts the slide down into view; ignored while a slide runs.
  void BeginShowDown();
  // Puts the panel at (0, 0) at once and, unless a slide runs, starts the slide up.
  void BeginHideUp();

  // Takes posY and targetY from where the panel is.
  void OnStart() override;
  // One step of the running slide.
  void OnUpdate() override;

 private:
  void Rest(float y);
};
