#pragma once
// The window that explains the camera permission before the platform asks for it (AR
// camera screen). It is sized to the screen when it starts, and its button hides it and
// records that the child has acknowledged it; the AR screen waits for `granted`.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class UIWindowsPermission : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIWindowsPermission, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIWindowsPermission>& t);

  platform::Ref<platform::RectTransform> rectWindows;  // the window
  float wW = 0;          // its width
  bool granted = false;  // the child touched the button; stays set

  // SetSizeUI.
  void OnStart() override;
  // Asks the AR screen's manager (UIViewManager::instance) to measure the screen; its
  // width w gives the window's width wW: 57 % of w on a tablet (its IsTablet) with the
  // log line "<ui> - Tablet", 80 % on a phone with "<ui> - Phone". The window's size
  // delta becomes (wW, 1.7 wW) and its local position (0, 0). Nothing without a manager.
  void SetSizeUI();
  // The window's button: the manager hides the window, and granted is set.
  void TouchButton();
};
