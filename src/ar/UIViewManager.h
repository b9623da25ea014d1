#pragma once
// The manager of the AR camera screen's permission window, one instance kept across
// scenes (class-wide `instance`). So far it holds what the permission window's
// controller (UIWindowsPermission) asks of it: the screen's size, the tablet rule of the
// AR screen and hiding the window. The camera and permission steps, and the creation
// step that registers `instance`, come with the AR camera screen. Main thread only.

#include "platform/engine/Component.h"

class UIWindowsPermission;

class UIViewManager : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIViewManager, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIViewManager>& t);

  // The one instance; empty until its creation step registers it.
  static inline platform::Ref<UIViewManager> instance;

  // ---- set in the scene ----
  platform::Ref<platform::Object> windowsPermission;            // the permission window
  platform::Ref<UIWindowsPermission> uIWindowsPermission;        // its controller
  bool haveCameraPermission = false;

  // ---- measured ----
  float screenWidth = 0, screenHeight = 0;  // canvas units, from ReviewSizeScreen
  bool isTablet = false;                    // from IsTablet

  // screenWidth and screenHeight from the rectangle of the active object named
  // "CanvasWindowsPermission"; unchanged when there is none.
  void ReviewSizeScreen();
  // The AR screen's own tablet rule: wider than 230 units (the main canvas's rule is
  // 250). Sets isTablet, logs "<ui> IsTablet() " followed by True or False, returns it.
  bool IsTablet();
  // Switches the permission window off.
  void HideWindowsPermission();
};
