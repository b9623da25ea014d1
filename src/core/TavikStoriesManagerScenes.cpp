// The manager's scene changes: the library and the reader are opened directly, the AR
// camera, the activities and the way back from them through the "loader" scene; and the
// way back when a scene cannot be loaded.

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RawImage.h"
#include "story/Storyteller.h"
#include "story/Tale.h"
#include "ui/ScreenOverlayHelper.h"

namespace {
TavikStoriesGlobalVariables& Settings() { return *TavikStoriesGlobalVariables::Instance(); }

std::string ActiveSceneName(platform::Engine& e) { return e.ActiveScene() ? e.ActiveScene()->Name() : std::string(); }
}  // namespace

void TavikStoriesManager::LeaveScene(bool face) {
  if (Speak* speak = Settings().companionSpeak.Get()) speak->StopVoiceSeq();
  if (face && comStoryteller) comStoryteller->SetNormal();
}

void TavikStoriesManager::LoadThroughLoader(const std::string& scene) {
  UISceneLoader::nextScene = scene;
  UISceneLoader::fromScene = ActiveSceneName(GetEngine());
  GetEngine().LoadScene("loader");
}

bool TavikStoriesManager::LoadDirect(const std::string& scene) {
  const bool known = GetEngine().HasScene(scene);
  directFrom_ = ActiveSceneName(GetEngine());
  GetEngine().LoadScene(scene);  // an unknown name fails at once, through the listener
  return known;
}

void TavikStoriesManager::LoadStoryViewScene() {
  LeaveScene(false);
  LoadDirect(Settings().storyViewScene);
}

void TavikStoriesManager::LoadHomeSceneFromStory() {
  LeaveScene(true);
  if (LoadDirect(Settings().homeScene)) SetUIHomeModeView();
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

void TavikStoriesManager::SeTypeExperienceStorie() {
  platform::Log& log = GetEngine().GetLog();
  if (ActiveSceneName(GetEngine()) == "stories_main") {
    log.Info("<ar><experience> - FROM MAIN");
    TavikStoriesGlobalVariables::fromARStorie = false;
    if (buttonARVR) buttonARVR->onClick.RemoveAllListeners();
    LoadARScene();
  } else {
    log.Info("<ar><experience> - FROM OTHER");
    TavikStoriesGlobalVariables::fromARStorie = true;
  }
}

// ---- loads that fail -------------------------------------------------------------------

void TavikStoriesManager::ReturnFromFailedLoad(const std::string& failed, const std::string& from) {
  platform::Engine& e = GetEngine();
  directFrom_.clear();
  if (recovering_ == Recovery::Library) {
    e.GetLog().Error("<app> the library could not be loaded either: the application ends");
    e.Quit(1);
    return;
  }
  // Nothing may stay covered: the overlay of a change that did not happen goes.
  if (ScreenOverlayHelper* overlay = screenOverlayHelper.Get())
    if (overlay->overlayImg && overlay->overlayImg->color.a > 0) overlay->FadeOutOverlay();

  const TavikStoriesGlobalVariables& settings = Settings();
  const bool noWayBack = failed.empty() || from.empty() || from == "loader" || from == failed;
  if (noWayBack || recovering_ == Recovery::Back) {
    e.GetLog().Warning("<app> back to the library");
    recovering_ = Recovery::Library;
    LoadDirect(settings.homeScene);
    return;
  }
  recovering_ = Recovery::Back;
  if (from == settings.storyViewScene) {
    // The reader resumes: at the next segment after an experience it could not open, as
    // the experience's next-segment button would take it there.
    TavikStoriesGlobalVariables::fromARStorie = true;
    if (failed == "camera_ar" || failed == "activity_forest") {
      ++Tale::segment_index;
      NARRATION_MODE_APP = ACTIVED_NARRATION_MODE_APP;
    }
    LoadDirect(settings.storyViewScene);
  } else if (from == settings.homeScene) {
    LoadDirect(settings.homeScene);
  } else {
    LoadThroughLoader(from);
  }
}

void TavikStoriesManager::FollowLoaderRequest(std::shared_ptr<platform::SceneLoad> load, const std::string& from) {
  if (load) StartSequence(Following(std::move(load), from));
}

platform::Sequence TavikStoriesManager::Following(std::shared_ptr<platform::SceneLoad> load, std::string from) {
  while (!load->isDone) co_await platform::NextFrame();
  if (load->failed) ReturnFromFailedLoad(load->sceneName, from);
}

void TavikStoriesManager::OnUpdate() {
  // A scene that came with its objects is a load that went ahead (a failed builder leaves
  // an empty scene); the loader's own scene is only a step on the way.
  const platform::Scene* scene = GetEngine().ActiveScene();
  if (scene == seenScene_ || !scene || scene->Roots().empty()) return;
  seenScene_ = scene;
  directFrom_.clear();
  if (scene->Name() != "loader") recovering_ = Recovery::None;
}
