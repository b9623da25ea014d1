// "loader": the calm screen between scenes. Its canvas lies below the persistent main
// canvas, so the 2D companion stays on top:
//
//   Main Camera     the story's paper colour
//   CanvasLoader    a screen canvas under the main one, holding the loader (UISceneLoader)
//     Paper         the paper background over the whole screen
//     Drawing       a grown-up and a child playing with the cube, in the upper part
//     TextAdvice    the safety message in large type (the story bubbles' size), below the
//                   drawing and above the companion, whose bar takes a fifth of a phone's
//                   width in height but a ninth of a tablet's

#include "core/TavikStoriesGlobalVariables.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "ui/UIResize.h"

using namespace platform;

namespace {
const Color kPaper = Color::Hex(0xF6EBD9);
const Color kInk = Color::Hex(0x5A4632);  // the ink of the drawings' outlines
constexpr int kLoaderCanvasOrder = -1;    // below the main canvas (0)

// Where the drawing and the message go, in parts of the screen's height from the bottom.
struct Layout {
  float drawingFrom, drawingTo, adviceFrom, adviceTo;
};
constexpr Layout kTablet{0.44f, 0.84f, 0.19f, 0.43f};
constexpr Layout kPhone{0.67f, 0.97f, 0.45f, 0.66f};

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

  const Layout& at = UIResize::isTablet ? kTablet : kPhone;
  auto* drawing = Element(e, "Drawing", canvasObject, {0.2f, at.drawingFrom}, {0.8f, at.drawingTo})->AddComponent<Image>();
  drawing->sprite = LoadSprite(e, "Images/Loader/loader_play");
  drawing->preserveAspect = true;
  drawing->raycastTarget = false;

  auto* advice = Element(e, "TextAdvice", canvasObject, {0.04f, at.adviceFrom}, {0.96f, at.adviceTo})->AddComponent<Text>();
  advice->fontSize = UIResize::isTablet ? TavikStoriesGlobalVariables::initialFontSizeTextBubbleTablet
                                        : TavikStoriesGlobalVariables::initialFontSizeTextBubblePhone;
  advice->alignment = TextAlignment::MiddleCenter;
  advice->verticalOverflow = VerticalOverflow::Overflow;  // both lines, also on a short phone
  advice->color = kInk;
  advice->raycastTarget = false;

  auto* loader = canvasObject->AddComponent<UISceneLoader>();
  loader->textAdvice = advice;
}
