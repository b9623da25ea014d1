#include "ar/UICanvasAR.h"

#include "ar/TavikReminderPlayTracking.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "ui/TavikCanvasGroup.h"

void UICanvasAR::Describe(platform::TypeBuilder<UICanvasAR>& t) {
  t.Field("buttonGetCube", &UICanvasAR::buttonGetCube)
      .Field("cGWindows", &UICanvasAR::cGWindows)
      .Field("imageIndicator", &UICanvasAR::imageIndicator)
      .Op("ReviewGetCube", &UICanvasAR::ReviewGetCube)
      .Op("HideWindowsGetCube", &UICanvasAR::HideWindowsGetCube);
}

void UICanvasAR::SetHaveCube() {
  TavikStoriesManager::HAVE_CUBE_APP = true;
  platform::Engine::Get().Prefs().SetInt(TavikStoriesManager::HAVE_CUBE, 1);
}

void UICanvasAR::ReviewGetCube() {
  if (TavikStoriesManager::HAVE_CUBE_APP) return;
  SetHaveCube();
  HideWindowsGetCube();
  if (buttonGetCube) buttonGetCube->SetActive(false);
  if (TavikStoriesGlobalVariables::uiModeAR) TavikReminderPlayTracking::TIME_LAPSE = 20;
}

void UICanvasAR::HideWindowsGetCube() {
  if (imageIndicator) imageIndicator->SetActive(false);
  if (cGWindows && IsActiveAndEnabled()) StartSequence(cGWindows->FadeOut(0.5f, false));
}
