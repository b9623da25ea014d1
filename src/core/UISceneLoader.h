#pragma once
// The loader scene's component: it shows the safety message for at least MINIMUN_TIME
// while the scene asked for (nextScene) loads in the background, then lets it replace
// the loader.
//
// The request is class-wide: the manager's scene changes set nextScene, and fromScene to
// the scene the request came from; both keep their last values until the next request.
// A request that cannot be met (no target, "loader" itself, a scene that cannot be
// loaded) still keeps the message up for its minimum time; then the manager takes the
// child back (TavikStoriesManager::ReturnFromFailedLoad), never into another loader of
// the same request.

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"

class UISceneLoader : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UISceneLoader, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UISceneLoader>& t);

  // ---- class-wide (one copy per process) ----
  static inline std::string nextScene;  // the scene the loader is to open
  static inline std::string fromScene;  // the scene that asked for it
  static void ResetClassWideState() {
    nextScene.clear();
    fromScene.clear();
  }

  // The safety messages, by language.
  static constexpr const char* kAdviceES =
      "Recuerda jugar con la supervisión de tus padres.\nPresta atención a tu alrededor.";
  static constexpr const char* kAdviceEN =
      "Remember to play with your parent's supervision.\nPay attention to your surroundings.";

  // ---- set in the scene ----
  float MINIMUN_TIME = 2.7f;  // seconds the message shows at least
  platform::Ref<platform::Text> textAdvice;

  // ---- the run ----
  float seconds = 0;  // since the loader started
  bool doneTime = false, doneAsync = false;
  std::shared_ptr<platform::SceneLoad> async;  // not copied: the pending load of a run

  // Hides the dialogue box and the back button, shows the companion, writes the message
  // in the manager's language and starts the background load of nextScene.
  void OnStart() override;
  // Counts the time; once it reached MINIMUN_TIME and the load is under way, lets it
  // activate, or hands a failed request to the manager.
  void OnUpdate() override;

 private:
  bool handedBack_ = false;  // not copied: a run
};
