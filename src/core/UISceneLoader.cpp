/*
 * Runs one scene change from start to hand-over. OnStart prepares the screen and either starts a
 * held background load or leaves async empty for a bad request. OnUpdate waits out the minimum
 * time in both cases, then passes the load or the failure to the manager exactly once.
 */
#include "core/UISceneLoader.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "story/DialogueController.h"

void UISceneLoader::Describe(platform::TypeBuilder<UISceneLoader>& t) {
  t.Field("MINIMUN_TIME", &UISceneLoader::MINIMUN_TIME)
      .Field("textAdvice", &UISceneLoader::textAdvice)
      .Field("seconds", &UISceneLoader::seconds)
      .Field("doneTime", &UISceneLoader::doneTime)
      .Field("doneAsync", &UISceneLoader::doneAsync);
}

void UISceneLoader::OnStart() {
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (manager) {
    if (manager->dialogueCtrl) manager->dialogueCtrl->HideAllDialogue();
    manager->HideButtonBack();
    manager->Enable2DCompanion(true);
  }
  if (platform::Text* t = textAdvice.Get())
    t->text = TavikStoriesManager::LANGUAGE_APP == LANGUAGES::ES ? kAdviceES : kAdviceEN;

  platform::Engine& e = GetEngine();
  if (nextScene.empty()) {
    e.GetLog().Error("<loader> no scene to open: back to the library after the message");
    return;
  }
  if (nextScene == "loader") {
    e.GetLog().Error("<loader> the loader cannot open itself: back after the message");
    return;
  }
  async = e.LoadSceneAsync(nextScene);
  // Holds the loaded scene back; otherwise a quick load could replace the message before its
  // minimum time.
  async->allowSceneActivation = false;
  // Means that the load has been started, not that it has finished.
  doneAsync = true;
}

void UISceneLoader::OnUpdate() {
  seconds += GetEngine().GetTime().deltaTime;
  if (seconds >= MINIMUN_TIME) doneTime = true;
  // handedBack_ keeps later frames from handing the same request over again while this scene is
  // still alive.
  if (!doneTime || handedBack_) return;
  // async is null when OnStart rejected the request, so that case and a failed load share one
  // path.
  const bool failed = !async || async->failed;
  if (!failed) {
    if (!doneAsync) return;
    async->allowSceneActivation = true;
    // Activation replaces this scene at the frame's end; a builder that throws then is
    // seen by the manager, which outlives this scene.
    if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->FollowLoaderRequest(async, fromScene);
    handedBack_ = true;
    return;
  }
  handedBack_ = true;
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance())
    manager->ReturnFromFailedLoad(nextScene, fromScene);
}
