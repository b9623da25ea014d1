#pragma once
// The library's own components that call into the manager: the home canvas and the home
// camera set the home view when they start; the camera's fade-out opens the reader.

#include "platform/engine/Component.h"

class UICanvasHome : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UICanvasHome, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UICanvasHome>&) {}
  void OnStart() override;
};

class TavikStoriesCameraHome : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikStoriesCameraHome, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikStoriesCameraHome>& t) {
    t.Op("FadeOutComplete", &TavikStoriesCameraHome::FadeOutComplete);
  }
  void OnStart() override;
  // Called by the home camera's animation when its fade-out ends: logs and opens the reader.
  void FadeOutComplete();
};

// Markers without behaviour, kept for the scenes that carry them: the activities' exit
// button, and a sprite's fade helper that only caches its sprite renderer.
class ButtonExitActivity : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ButtonExitActivity, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ButtonExitActivity>&) {}
};
