// "stories_main": the first scene. It holds the persistent object "Tavik Stories" (the
// global manager, the global sound manager, the settings holder and, as its first child,
// the main canvas) and the library.

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "scenes/Scenes.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/UIResize.h"

using namespace platform;

namespace {

void BuildPersistentObject(Engine& e) {
  Object* root = e.CreateObject("Tavik Stories");
  auto* manager = root->AddComponent<TavikStoriesManager>();
  root->AddComponent<GlobalSoundsManager>();
  root->AddComponent<TavikStoriesGlobalVariables>();

  Object* canvas = e.CreateObject<RectTransform>("Canvas", root->GetTransform());
  auto* resize = canvas->AddComponent<UIResize>();
  resize->manager = manager;
  manager->uiResize = resize;
}

void BuildLibrary(Engine& e) {
  Object* cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->backgroundColor = Color::Hex(0xF6EBD9);  // the cream of paper
}

}  // namespace

void BuildStoriesMain(Engine& e) {
  BuildPersistentObject(e);
  BuildLibrary(e);
}
