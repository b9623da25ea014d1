#pragma once
// The layout component of the main canvas. Its creation step reads the settings (before
// anything is laid out); the layout itself and the shared sizes it publishes come with
// the user-interface toolkit.

#include "platform/engine/Component.h"

class TavikStoriesManager;

class UIResize : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIResize, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIResize>& t) { t.Field("manager", &UIResize::manager); }

  // Class-wide layout values, set once at start-up (0 until the canvas is measured).
  static inline float wcanvas = 0;
  static inline float hcanvas = 0;
  static inline bool isTablet = false;

  platform::Ref<TavikStoriesManager> manager;  // the global manager

  void OnCreate() override;
};
