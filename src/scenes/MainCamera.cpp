// The main camera of the story scenes: orthographic, cleared to the story's paper colour,
// with its night mode: the colour correction (off by day), then the overlay that darkens
// the picture at night; they apply in that order.

#include "core/TavikStoriesGlobalVariables.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/CameraEffects.h"
#include "scenes/Scenes.h"
#include "story/NightShift.h"

using namespace platform;

Camera* BuildMainCamera(Engine& e, const TavikStoriesGlobalVariables& settings) {
  Object* cam = e.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->backgroundColor = settings.storySceneBGColor;
  cam->AddComponent<ColorCorrectionCurves>()->SetEnabled(false);
  auto* overlay = cam->AddComponent<ScreenOverlay>();
  overlay->blendMode = ScreenOverlay::BlendMode::Additive;
  overlay->color = Color{1, 1, 1, 1};
  overlay->intensity = 0;
  auto* night = cam->AddComponent<NightShift>();
  night->normalBGColor = settings.storySceneBGColor;
  night->nightBGColor = settings.storySceneNightBGColor;
  return camera;
}
