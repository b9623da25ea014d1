/*
 * Chooses the way back to the library by the active scene's name, once the dialogue and the
 * experience bubble are hidden. That hiding comes before the name is checked, so it happens in an
 * unlisted scene too.
 */
#include "core/ButtonHome.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "story/DialogueController.h"

void ButtonHome::GoHome() {
  platform::Engine& e = GetEngine();
  // Without an active scene the name is empty and ends in the error branch.
  const std::string scene = e.ActiveScene() ? e.ActiveScene()->Name() : std::string();
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (!manager) return;
  if (manager->dialogueCtrl) manager->dialogueCtrl->HideAllDialogue();
  manager->ShowBubbleExpSegment(false);
  if (scene == "stories_view" || scene == "activity_forest") {
    manager->LoadHomeSceneFromStory();
  } else if (scene == "camera_ar") {
    TavikStoriesGlobalVariables::fromARStorie = false;
    manager->LoadHomeSceneWithLoader();
  } else {
    e.GetLog().Error("NOT EQUAL NAME SCENE: " + scene);
  }
}
