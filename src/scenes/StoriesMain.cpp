// "stories_main": the first scene. It holds the persistent object "Tavik Stories" (the
// global manager, the global sound manager, the settings holder and, as its first child,
// the main canvas) and the library (Library.cpp).

#include "core/HomeScene.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UIStartup.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/UIResize.h"

using namespace platform;

namespace {

// A source of the interface sounds; it plays only when asked.
AudioSource* InterfaceSource(Object* o) {
  auto* s = o->AddComponent<AudioSource>();
  s->playOnAwake = false;
  return s;
}

// The three sources sit on the persistent object itself, so they live and travel across
// scene loads exactly as the manager does, and the canvas stays its first child.
void SetUpSounds(Engine& e, Object* root, GlobalSoundsManager& sounds) {
  sounds.btnAudioSrc = InterfaceSource(root);
  sounds.bookAudioSrc = InterfaceSource(root);
  sounds.effectAudioSrc = InterfaceSource(root);
  sounds.btn1Clip = LoadClip(e, "Sounds/UI/button_tok");
  sounds.btn2Clip = LoadClip(e, "Sounds/UI/button_tik");
  sounds.bookOpenClip = LoadClip(e, "Sounds/UI/book_open");
  sounds.bookChapterChangedClip = LoadClip(e, "Sounds/UI/chapter_change");
  sounds.bookPageChangedClips = {LoadClip(e, "Sounds/UI/page_turn_1"), LoadClip(e, "Sounds/UI/page_turn_2"),
                                 LoadClip(e, "Sounds/UI/page_turn_3")};
  sounds.unlockEffect = LoadClip(e, "Sounds/UI/unlock_chime");
}

// The story scenes' backgrounds, by day and by night, when the settings leave them unset.
const Color kPaperCream = Color::Hex(0xF6EBD9);
const Color kNightBlueGrey = Color::Hex(0x2B3142);

constexpr int kHomeCanvasOrder = -1;  // the library's own canvas, below the main one

bool Unset(const Color& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1; }

TavikStoriesManager* BuildPersistentObject(Engine& e) {
  Object* root = e.CreateObject("Tavik Stories");
  auto* manager = root->AddComponent<TavikStoriesManager>();
  SetUpSounds(e, root, *root->AddComponent<GlobalSoundsManager>());
  auto* settings = root->AddComponent<TavikStoriesGlobalVariables>();
  if (Unset(settings->storySceneBGColor)) settings->storySceneBGColor = kPaperCream;
  if (Unset(settings->storySceneNightBGColor)) settings->storySceneNightBGColor = kNightBlueGrey;

  Object* canvas = e.CreateObject<RectTransform>("Canvas", root->GetTransform());
  auto* resize = canvas->AddComponent<UIResize>();
  resize->manager = manager;
  manager->uiResize = resize;
  BuildMainCanvas(e, canvas, manager);
  return manager;
}

}  // namespace

void BuildStoriesMain(Engine& e) {
  TavikStoriesManager* manager = BuildPersistentObject(e);
  // The library's camera and canvas set the home view when they start; the start-up
  // watcher sets it once the edge-pinned controls are placed.
  Camera* camera = BuildMainCamera(e, *manager->GetComponent<TavikStoriesGlobalVariables>());
  camera->GetObject()->AddComponent<TavikStoriesCameraHome>();
  BuildLibrary(e, camera, manager);
  Object* home = e.CreateObject<RectTransform>("CanvasHome");
  home->AddComponent<Canvas>()->sortingOrder = kHomeCanvasOrder;
  home->AddComponent<UICanvasHome>();
  e.CreateObject("UIStartup")->AddComponent<UIStartup>();
}
