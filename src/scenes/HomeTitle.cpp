// The home title on the top bar: "My stories" / "Mis cuentos" in the library view, a small
// open book in the book view, nothing in the chapter view (the library camera asks), over
// the middle of the bar:
//
//   homeTitle            a member of the home group (faded with the home view)
//     HomeTitle          TitleAdapter on its own group, as wide as the look shown
//       HomeTitleIcon    the open book, with UIAnimations
//       HomeTitleText    the title, on one line, centred
//
// It starts in its text look: the text shown, the icon transparent.

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TextLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "ui/TitleAdapter.h"
#include "ui/UIAnimations.h"

using namespace platform;

namespace {

constexpr float kIconWidth = 22;  // canvas units: the icon look, a little under the lowest bar (27.6)
constexpr int kTitleSize = 10;
const Color kInk = Color::Hex(0x5A4632);
constexpr float kTitleX = 0.45f;  // of the bar's width

Object* Element(Engine& e, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                Vec2 size = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  return o;
}

}  // namespace

Object* BuildHomeTitle(Engine& e, Object* topBar, TavikStoriesGlobalVariables* settings) {
  // A little left of the middle, clear of the language button on the narrowest phone.
  Object* holder = Element(e, "homeTitle", topBar, {kTitleX, 0}, {kTitleX, 1}, {0.5f, 0.5f});
  Object* frame = Element(e, "HomeTitle", holder, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {kIconWidth, 0});
  auto* group = frame->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;

  Object* iconObject = Element(e, "HomeTitleIcon", frame, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kIconWidth, kIconWidth});
  auto* icon = iconObject->AddComponent<Image>();
  icon->sprite = LoadSprite(e, "Images/Library/title_icon");
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  icon->color = Color{1, 1, 1, 0};
  auto* slide = iconObject->AddComponent<UIAnimations>();

  Object* textObject = Element(e, "HomeTitleText", frame, {0, 0}, {1, 1}, {0.5f, 0.5f});
  auto* text = textObject->AddComponent<Text>();
  text->text = "My stories";
  text->fontSize = kTitleSize;
  text->color = kInk;
  text->alignment = TextAlignment::MiddleCenter;
  text->horizontalOverflow = HorizontalOverflow::Overflow;
  text->verticalOverflow = VerticalOverflow::Overflow;
  text->raycastTarget = false;
  textObject->AddComponent<TextLanguage>()->languages = {{"EN", "My stories"}, {"ES", "Mis cuentos"}};

  auto* title = frame->AddComponent<TitleAdapter>();
  title->cgroup = group;
  title->icon = icon;
  title->text = text;
  title->iconWidth = kIconWidth;
  if (settings) {
    settings->homeTitleAdapter = title;
    settings->animHomeTitleIcon = slide;
  }
  return holder;
}
