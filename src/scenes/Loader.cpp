// "loader": the calm screen between scenes. Its canvas lies below the persistent main
// canvas, so the 2D companion stays on top:
//
//   Main Camera     the story's paper colour
//   CanvasLoader    a screen canvas under the main one, holding the loader (UISceneLoader)
//     Paper         the paper background over the whole screen
//     Drawing       a grown-up and a child playing with the cube, in the upper half
//     TextAdvice    the safety message in large type, below the drawing

#include "core/TavikStoriesGlobalVariables.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"

using namespace platform;

namespace {
const Color kPaper = Color::Hex(0xF6EBD9);
const Color kInk = Color::Hex(0x5A4632);  // the ink of the drawings' outlines
constexpr int kAdviceSize = 13;           // canvas units: large type for a grown-up to read aloud
constexpr int kLoaderCanvasOrder = -1;    // below the main canvas (0)

Object* Element(Engine& e, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot({0.5f, 0.5f});
  r->SetSizeDelta({0, 0});
  return o;
}
}  // namespace

void BuildLoader(Engine& e) {
  BuildMainCamera(e, *TavikStoriesGlobalVariables::Instance());
  Object* canvasObject = e.CreateObject<RectTransform>("CanvasLoader");
  canvasObject->AddComponent<Canvas>()->sortingOrder = kLoaderCanvasOrder;

  auto* paper = Element(e, "Paper", canvasObject, {0, 0}, {1, 1})->AddComponent<Image>();
  paper->color = kPaper;
  paper->raycastTarget = false;

  // Between the bars: the top bar's buttons and the companion below stay clear of it.
  auto* drawing = Element(e, "Drawing", canvasObject, {0.2f, 0.42f}, {0.8f, 0.84f})->AddComponent<Image>();
  drawing->sprite = LoadSprite(e, "Images/Loader/loader_play");
  drawing->preserveAspect = true;
  drawing->raycastTarget = false;

  auto* advice = Element(e, "TextAdvice", canvasObject, {0.06f, 0.18f}, {0.94f, 0.42f})->AddComponent<Text>();
  advice->fontSize = kAdviceSize;
  advice->alignment = TextAlignment::MiddleCenter;
  advice->color = kInk;
  advice->raycastTarget = false;

  auto* loader = canvasObject->AddComponent<UISceneLoader>();
  loader->textAdvice = advice;
}
