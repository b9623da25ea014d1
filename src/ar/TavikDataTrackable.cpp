#include "ar/TavikDataTrackable.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

void TavikDataTrackable::UnlockHub() {
  platform::Engine& e = platform::Engine::Get();
  e.GetLog().Warning(">> UnlockHub");
  TavikStoriesManager::VIEWED_AR_HUB_APP = true;
  e.Prefs().SetInt(TavikStoriesManager::VIEWED_AR_HUB, 1);
}
