#pragma once
// Night mode of the main camera: a night background colour, the colour-correction screen
// effect switched on and the picture darkened by the screen overlay (intensity −0.25);
// normal mode puts the day background back, switches the correction off and the overlay
// to 0. The effects are values on components beside the camera, which the renderer
// applies (see platform/render/CameraEffects.h). Main thread only.
//
// The camera's animation controller is switched off by night mode and left off by normal
// mode, so an animated background cannot take over the night colour. A camera without
// the correction, the controller or the overlay skips that step.

#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/CameraEffects.h"

class NightShift : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(NightShift, platform::Behaviour)
  static void Describe(platform::TypeBuilder<NightShift>& t);

  // Set in the scene.
  platform::Color normalBGColor;
  platform::Color nightBGColor;

  // Found on this object when it is created.
  platform::Ref<platform::Camera> cam;
  platform::Ref<platform::ColorCorrectionCurves> colorCorrection;
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::ScreenOverlay> screenOverlay;

  // Logs "- SetNightShift - CAMERA" and switches the camera to night.
  void SetNightShift();
  // Logs "- UnsetNightShift - CAMERA" and switches the camera back to normal.
  void UnsetNightShift();

  void OnCreate() override;
  // Night or normal, as NIGHT_MODE_APP says.
  void OnStart() override;
};
