/*
 * Switches the components beside the camera between two looks. OnCreate finds them, OnStart reads
 * the global flag once and applies the matching look, and later changes come through the two
 * operations, since the flag is not polled here. Both write fixed values rather than toggling, so
 * repeating one gives the same look.
 */
#include "story/NightShift.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

namespace {
constexpr float kNightOverlayIntensity = -0.25f;  // an additive overlay this far below 0 darkens
}

void NightShift::Describe(platform::TypeBuilder<NightShift>& t) {
  using N = NightShift;
  t.Field("normalBGColor", &N::normalBGColor)
      .Field("nightBGColor", &N::nightBGColor)
      .Field("cam", &N::cam)
      .Field("colorCorrection", &N::colorCorrection)
      .Field("anim", &N::anim)
      .Field("screenOverlay", &N::screenOverlay)
      .Op("SetNightShift", &N::SetNightShift)
      .Op("UnsetNightShift", &N::UnsetNightShift);
}

void NightShift::OnCreate() {
  // The lookup replaces whatever the scene stored in these four fields; a component that is not
  // there leaves its reference empty, which the switches test for.
  cam = GetComponent<platform::Camera>();
  colorCorrection = GetComponent<platform::ColorCorrectionCurves>();
  anim = GetComponent<platform::Animator>();
  screenOverlay = GetComponent<platform::ScreenOverlay>();
}

void NightShift::OnStart() {
  if (TavikStoriesManager::NIGHT_MODE_APP)
    SetNightShift();
  else
    UnsetNightShift();
}

void NightShift::SetNightShift() {
  GetEngine().GetLog().Info("- SetNightShift - CAMERA");
  if (cam) cam->backgroundColor = nightBGColor;
  if (colorCorrection) colorCorrection->SetEnabled(true);
  if (anim) anim->SetEnabled(false);
  if (screenOverlay) screenOverlay->intensity = kNightOverlayIntensity;
}

void NightShift::UnsetNightShift() {
  GetEngine().GetLog().Info("- UnsetNightShift - CAMERA");
  if (cam) cam->backgroundColor = normalBGColor;
  if (colorCorrection) colorCorrection->SetEnabled(false);
  if (screenOverlay) screenOverlay->intensity = 0;
}
