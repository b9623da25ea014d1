#pragma once
// The AR camera screen on the object "CanvasUI": its bar of buttons, the window offering a
// cube (with the stories page behind its Get button), the reminder, and the camera
// permission that must be granted before the tracker starts. Main thread only.
//
// Created: unless the screen comes from the AR view or a story, only the companion and its
// dialogue stay on the main canvas and the AR view is set.
// Started (a timed sequence): the screen is laid out (ResizeUIElements); from a story the
// story's AR view is set and the reader's page buttons lead back into the story, else the
// AR view is set with the plain marker picture; the reminder shows its marker picture; the
// AR backgrounds come on and, when the sound is on, the volume goes to 1; the camera
// permission is reviewed; the sequence ends once the tracker reports it is initialised
// (or that it failed).
//
// The camera permission: granted, the tracker starts at once. Otherwise the permission
// window explains it; once the child has touched its button the device is asked, and its
// answer decides: granted, the tracker starts; refused, the home scene "stories_main" is
// loaded. Each request clears its own marks when the answer comes, so a later request
// shows the window again and waits for a new touch. Leaving the screen while the window
// waits hides it.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"
#include "platform/tracking/TrackerCamera.h"
#include "platform/ui/Button.h"

class TavikCanvasGroup;
class TavikReminderPlayTracking;

class UICanvasAR : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UICanvasAR, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UICanvasAR>& t);

  // ---- set in the scene ----
  platform::Ref<platform::RectTransform> bar;             // the button bar
  platform::Ref<TavikReminderPlayTracking> reminder;      // the reminder on this screen
  platform::Ref<platform::RectTransform> windowsGetCubes;  // the get-a-cube window
  platform::Ref<platform::Object> buttonGetCube;          // opens the window (its rectangle is laid out too)
  platform::Ref<platform::RectTransform> buttonGet, buttonReady;  // the window's two buttons
  platform::Ref<TavikCanvasGroup> cGWindows;              // the window's fade
  platform::Ref<platform::Object> imageIndicator;         // shown with the window
  platform::Ref<platform::TrackerCamera> trackerCamera;   // the tracker's camera in the scene
  // The reader's page buttons, taken over when the screen comes from a story.
  platform::Ref<platform::Button> nextPageBtn, previousPageBtn;

  // ---- computed by ResizeUIElements ----
  float wWindows = 0, hWindows = 0, wButtonBar = 0;
  // The device has been asked for the camera and its answer has not come yet.
  bool requestingPerms = false;

  // ---- entry points ----
  void OnCreate() override;
  // Starts the start sequence above.
  void OnStart() override;
  // A permission request still waiting for the window's button: the window is hidden.
  void OnDestroy() override;

  // ---- button handlers (each plays a click of the global sound manager first) ----
  // Click 1; the indicator shown; the window fades in over 0.5 s.
  void ShowWindowsGetCube();
  // Click 2 (a touch beside the window); HideWindowsGetCube.
  void HideWindowsFromArea();
  // Click 1; HideWindowsGetCube.
  void HideWindowsFromButton();
  void ReadyGetCubes();
  // Click 1; opens the stories page of the language shown (StoriesPageUrl on the pack's
  // Cube/stories.json). A missing or unreadable file logs one error and opens nothing.
  void GetCubeStorie();
  // Back to the library through the loader.
  void GoHome();

  // Hides the indicator and fades the window out over 0.5 s.
  void HideWindowsGetCube();

  // ---- the cube ----
  // HAVE_CUBE_APP set and 1 stored under "HAVE_CUBE_APP".
  static void SetHaveCube();
  // The first face recognised: the child has a cube. Without HAVE_CUBE_APP: SetHaveCube,
  // the window hidden, the get-a-cube button hidden and, on the AR-only screen, the
  // reminder's lapse set to 20 s. With it, nothing.
  void ReviewGetCube();

  // ---- canvases ----
  // On the canvas group of the active object called name: alpha 1 and interactable, or
  // alpha 0 and not interactable. Nothing when there is no such object or group.
  static void ShowCanvas(std::string_view name);
  static void HideCanvas(std::string_view name);

  // ---- layout ----
  // Sizes and places the bar, the window and its buttons from the main canvas's values
  // (UIResize), by the phone and tablet table of this screen:
  //
  //   element          tablet                                phone
  //   bar              wcanvas x 1.95 hButtonsBar            wcanvas x 1.5 hButtonsBar
  //   window           70 % wcanvas x 70 % hcanvas, at 5     80 % wcanvas x 60 % hcanvas, at 10
  //   wButtonBar       70 % wWindows                         80 % wWindows
  //   buttonGetCube    70 % wButtonBar x hButtonBar, at -40  wButtonBar x hButtonBar, at -40
  //   buttonGet        wButtonBar x hButtonBar, at -23       the same
  //   buttonReady      wButtonBar x hButtonBar, at -35       wButtonBar x hButtonBar, at -38
  //
  // Sizes are size deltas (width x height); "at p" is the local position (0, hWindows p / 100).
  // A tablet is what TavikStoriesManager::IsTablet(wcanvas) says.
  void ResizeUIElements();

  // ---- the camera permission ----
  // Whether the device grants the camera now; stored in the view manager's
  // haveCameraPermission too.
  bool HaveCameraPermision();
  // Granted: haveCameraPermission set and the tracker started. Otherwise the request
  // sequence: the permission window shown, the child's touch awaited, the device asked.
  void ReviewDevicePermissions();
  // The device's answer to the request (see above).
  void OnCameraPermissionAnswer(bool granted);

  // ---- from a story ----
  // The story's segment one on / one back, and the reader opened.
  void GoToStorieNext();
  void GoToStorieBack();

  // The address the Get button opens: base + "/es/stories/" (Spanish) or "/en/stories/"
  // (otherwise) + page. A base with a scheme ("https://host/x", "file:///dir") is used as
  // it is; any other base is a folder relative to the pack (packRoot), made a file URL
  // with the characters a URL may not hold escaped. Trailing slashes of base are dropped.
  static std::string StoriesPageUrl(std::string_view base, std::string_view page,
                                    const std::filesystem::path& packRoot, LANGUAGES lang);

 private:
  platform::Sequence StartSteps();
  platform::Sequence RequestSteps();
  // Starts the tracker's initialisation and its camera.
  void InitialiseTracker();
  // The button's click sound 1 or 2, when there is a global sound manager.
  static void Click(int which);

  platform::SequenceHandle request_;  // not copied: the request sequence running now
  bool windowWaiting_ = false;        // not copied: the request waits for the window's button
};
