#pragma once
// The AR camera screen on the object "CanvasUI". So far it holds what the cube's handlers
// call after building a face: recording that the child has a cube, which hides the
// get-a-cube window and its button. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class TavikCanvasGroup;

class UICanvasAR : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UICanvasAR, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UICanvasAR>& t);

  platform::Ref<platform::Object> buttonGetCube;     // opens the get-a-cube window
  platform::Ref<TavikCanvasGroup> cGWindows;         // the get-a-cube window's fade
  platform::Ref<platform::Object> imageIndicator;    // shown with the window

  // HAVE_CUBE_APP set and 1 stored under "HAVE_CUBE_APP".
  static void SetHaveCube();
  // The first face recognised: the child has a cube. Without HAVE_CUBE_APP: SetHaveCube,
  // the window hidden, the get-a-cube button hidden and, on the AR-only screen, the
  // reminder's lapse set to 20 s. With it, nothing.
  void ReviewGetCube();
  // Hides the indicator and fades the window out over 0.5 s.
  void HideWindowsGetCube();
};
