// The companion's dialogue box on the main canvas: a COMPANION story bubble above the
// bottom bar, its tail down to the companion in the bar's middle. It takes no touches
// (a touch on a story bubble turns the page), starts hidden, follows the reading
// options' font-size slider and takes night mode from the manager.
//
//   DialogueBox          the bubble's picture, its fade and its TavikStoryBubbleFixer
//     DialogueTail       the tail's picture
//     DialogueView       the viewport (a rect mask)
//       DialogueContent  the scrolled content
//         Text           the line

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "story/DialogueController.h"
#include "story/TavikStoryBubbleFixer.h"
#include "ui/TavikCanvasGroup.h"

using namespace platform;

namespace {

const Color kInk = Color::Hex(0x3B2F2A);        // the text by day, on the paper bubble
const Color kNightInk = Color::Hex(0xE8E2D4);   // by night, on the dark bubble
const Color kPaper = Color::Hex(0xFBF5E6);     // the paper of the bubble picture
constexpr const char* kTailPicture = "Images/UI/bubble_tail";
constexpr float kBubblePixelsPerUnitMultiplier = 3;  // rounded corners at a third of their size

RectTransform* Child(Engine& e, const char* name, Object* parent, Vec2 anchor, Vec2 pivot) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta({0, 0});
  return r;
}

bool Unset(const Color& c) { return c == Color{}; }

}  // namespace

void BuildDialogueBox(Engine& e, Object* canvas, TavikStoriesManager* manager) {
  auto* settings = manager->GetComponent<TavikStoriesGlobalVariables>();

  RectTransform* box = Child(e, "DialogueBox", canvas, {0.5f, 0}, {0.5f, 0});
  // Under the screen overlay and the sleep overlay, which cover everything else.
  for (const char* above : {"ScreenOverlay", "ModeSleep"})
    if (Transform* t = canvas->GetTransform()->Find(above)) {
      box->SetSiblingIndex(t->SiblingIndex());
      break;
    }
  auto* picture = box->GetObject()->AddComponent<Image>();
  picture->sprite = LoadSprite(e, "Images/UI/bubble");
  picture->type = Image::Type::Sliced;
  picture->pixelsPerUnitMultiplier = kBubblePixelsPerUnitMultiplier;
  picture->raycastTarget = false;
  auto* group = box->GetObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
  auto* fade = box->GetObject()->AddComponent<TavikCanvasGroup>();
  fade->cg = group;

  RectTransform* tail = Child(e, "DialogueTail", box->GetObject(), {0.5f, 0.5f}, {0.5f, 1});
  auto* tailPicture = tail->GetObject()->AddComponent<Image>();
  // The tail's picture where the pack has one, else a plain tail in the bubble's paper.
  if (e.GetResources().Find(kTailPicture, {".png"})) {
    tailPicture->sprite = LoadSprite(e, kTailPicture);
    tailPicture->preserveAspect = true;
  } else {
    tailPicture->color = kPaper;
  }
  tailPicture->raycastTarget = false;

  RectTransform* view = Child(e, "DialogueView", box->GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f});
  view->GetObject()->AddComponent<RectMask>();
  RectTransform* content = Child(e, "DialogueContent", view->GetObject(), {0.5f, 1}, {0.5f, 1});
  RectTransform* label = Child(e, "Text", content->GetObject(), {0.5f, 1}, {0.5f, 1});
  auto* text = label->GetObject()->AddComponent<Text>();
  text->alignment = TextAlignment::UpperCenter;
  text->verticalOverflow = VerticalOverflow::Overflow;
  text->raycastTarget = false;
  text->color = kInk;

  auto* fixer = box->GetObject()->AddComponent<TavikStoryBubbleFixer>();
  fixer->transformBubble = box;
  fixer->bubble = box;
  fixer->tail = tail;
  fixer->rectText = label;
  fixer->text = text;
  fixer->typeBubble = TavikStoryBubbleFixer::TYPE_BUBBLE::COMPANION;
  fixer->cGroup = fade;
  fixer->scrollView = view;
  fixer->contentScrollView = content;
  fixer->percentageXTail = 0;  // the companion is in the bar's middle
  box->GetObject()->SetActive(false);

  auto* ctrl = canvas->AddComponent<DialogueController>();
  ctrl->bubbleFixer = fixer;
  ctrl->dialogueText = text;
  ctrl->dialogueContainer = picture;
  ctrl->dialogueTail = tailPicture;
  ctrl->allCG = canvas->GetComponent<CanvasGroup>();
  ctrl->tavikCG = group;
  manager->dialogueCtrl = ctrl;
  if (settings) {
    if (Unset(settings->dialogueNormalColor)) settings->dialogueNormalColor = kInk;
    if (Unset(settings->textNightShiftColor)) settings->textNightShiftColor = kNightInk;
    if (Slider* slider = settings->sliderFontSize.Get()) {
      ctrl->fontSizeSlider = slider;
      slider->onValueChanged.AddPersistentListener(*ctrl, "SetFontSizeFromSlider");
    }
  }
}
