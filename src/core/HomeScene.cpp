/*
 * Passes the start of the home canvas and camera, and the end of the camera's fade, on to the
 * manager when there is one.
 */
#include "core/HomeScene.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

void UICanvasHome::OnStart() {
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->SetUIHomeModeView();
}

void TavikStoriesCameraHome::OnStart() {
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->SetUIHomeModeView();
}

void TavikStoriesCameraHome::FadeOutComplete() {
  // Logged even without a manager; only the scene change needs one.
  GetEngine().GetLog().Warning(">> FadeOutComplete" + GetObject()->Name());
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->LoadStoryViewScene();
}
