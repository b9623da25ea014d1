#pragma once
// The manager of the AR camera screen's camera and permission window, one instance kept
// across scenes (class-wide `instance`): it starts and stops the tracker's camera, shows
// and hides the permission window, and measures the screen for the window's controller
// (UIWindowsPermission). Main thread only.
//
// Created: the engine's log output is switched off (from then on the program prints no
// log lines; the log's listeners still get every entry); the first instance is kept across
// scene loads with its object (the permission window "CanvasWindowsPermission" is its
// child) and registered; a later one is destroyed with its object.

#include "platform/engine/Component.h"
#include "platform/tracking/TrackerCamera.h"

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

  void OnCreate() override;
  void OnDestroy() override;

  // With state true: the tracker camera vB enabled, its capture started and the camera set
  // to continuous autofocus. With false: its capture stopped and vB disabled. lights is
  // not used. Nothing without vB.
  void ActiveCamera(bool state, platform::TrackerCamera* vB, bool lights);

  // screenWidth and screenHeight from the rectangle of the active object named
  // "CanvasWindowsPermission"; unchanged when there is none.
  void ReviewSizeScreen();
  // The AR screen's own tablet rule: wider than 230 units (the main canvas's rule is
  // 250). Sets isTablet, logs "<ui> IsTablet() " followed by True or False, returns it.
  bool IsTablet();
  // Switch the permission window on / off.
  void ShowWindowsPermission();
  void HideWindowsPermission();

  static void ResetClassWideState() { instance.Reset(); }
};
