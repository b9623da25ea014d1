// The manager's scene changes: the library and the reader are opened directly, the AR
// camera, the activities and the way back from them through the "loader" scene.

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Engine.h"
#include "story/Storyteller.h"

void TavikStoriesManager::LeaveScene(bool face) {
  if (Speak* speak = TavikStoriesGlobalVariables::Instance()->companionSpeak.Get()) speak->StopVoiceSeq();
  if (face && comStoryteller) comStoryteller->SetNormal();
}

void TavikStoriesManager::LoadThroughLoader(const std::string& scene) {
  UISceneLoader::nextScene = scene;
  GetEngine().LoadScene("loader");
}

void TavikStoriesManager::LoadStoryViewScene() {
  LeaveScene(false);
  GetEngine().LoadScene(TavikStoriesGlobalVariables::Instance()->storyViewScene);
}

void TavikStoriesManager::LoadHomeSceneFromStory() {
  LeaveScene(true);
  GetEngine().LoadScene(TavikStoriesGlobalVariables::Instance()->homeScene);
  SetUIHomeModeView();
}

void TavikStoriesManager::LoadHomeSceneWithLoader() {
  LeaveScene(true);
  EnableUICameraAROnlyOptions(false);
  EnableUICameraARStorieOptions(false);
  LoadThroughLoader("stories_main");
}

void TavikStoriesManager::LoadDrawActivity() {
  LeaveScene(false);
  LoadThroughLoader("activity_draw");
}

void TavikStoriesManager::LoadForestActivity() {
  LeaveScene(false);
  OnlyCompanionDialogue();
  LoadThroughLoader("activity_forest");
}

void TavikStoriesManager::LoadReadingComprehensionActivity() {
  LeaveScene(false);
  OnlyCompanionDialogue();
  LoadThroughLoader("activity_reading_comprehension");
}

void TavikStoriesManager::LoadARScene() {
  // The quiz's level bar is reset here once the quiz exists.
  LeaveScene(true);
  OnlyCompanionDialogue();
  LoadThroughLoader("camera_ar");
}
