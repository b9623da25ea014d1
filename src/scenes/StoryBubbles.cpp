// The story's bubbles in the reader, all under the sequencer's frame (a rectangle the size
// of a page's picture, so a place on a drawing is a place in the frame):
//
//   <id>_bubble      one per line a character says, beside its speaker: the speaker on
//                    the left of the page gets a LEFT_HALF bubble (its tail at the left),
//                    one on the right a RIGHT_HALF
//   chapterN_bubble  the chapter cards: the title ("Text1") over a card with the subtitle
//                    ("Text2"); a card has no tail
//   main_bubble      the narrator's passages and the closing card, low in the middle of
//                    the page, near the companion who reads them
//
// Each bubble is anchored at the same point of the frame as its owner, the rectangle
// that stands for its speaker, so the bubble's offsets from the owner hold on every
// screen. A bubble takes touches: a touch replays the passage or turns the page.
//
//   bubble          its picture, a fade, a button, its TavikStoryBubbleFixer
//     Tail          the tail's picture
//     View          the viewport (a rect mask)
//       Content     the scrolled content
//         Text      the passage

#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "scenes/StoryBubbles.h"
#include "story/TavikStoryBubbleFixer.h"
#include "ui/TavikCanvasGroup.h"

using namespace platform;
using Kind = TavikStoryBubbleFixer::TYPE_BUBBLE;

namespace {

const Color kInk = Color::Hex(0x3B2F2A);
const Color kCardTitleInk = Color::Hex(0x8E2A22);  // the hood's red, darkened for reading
constexpr float kBubblePixelsPerUnitMultiplier = 3;
constexpr float kOwnerSize = 40;  // the speaker's rectangle, canvas units
// Offsets of a speaker's bubble from its owner, in percent of the owner's size: over the
// speaker's shoulder, so that the tail, near the bubble's end on the speaker's side,
// points down at the head.
constexpr float kBesideX = 180, kBesideLeftY = 25, kBesideRightY = 12.5f;
constexpr int kCardTitleSize = 14;  // canvas units; the subtitle follows the reading options
constexpr float kCardTitleWidth = 200;

// Where each speaker stands on its page, as parts of the picture from its bottom left.
struct Speaker {
  const char* id;
  float u, v;
};
constexpr Speaker kSpeakers[] = {
    // page 2: the mother at the table, the girl waving
    {"c1_3_mother", 0.30f, 0.71f}, {"c1_3_1_mother", 0.30f, 0.71f}, {"c1_4_redcap", 0.69f, 0.55f},
    {"c1_7_mother", 0.30f, 0.71f}, {"c1_7_1_mother", 0.30f, 0.71f}, {"c1_8_redcap", 0.69f, 0.55f},
    // page 3: at the door
    {"c1_10_redcap", 0.50f, 0.52f}, {"c1_11_mother", 0.29f, 0.71f}, {"c1_13_mother", 0.29f, 0.71f},
    {"c1_14_redcap", 0.50f, 0.52f},
    // page 4: the wolf behind the bush
    {"c2_3_wolf", 0.68f, 0.45f},
    // page 5: on the path
    {"c2_5_redcap", 0.33f, 0.54f}, {"c2_6_wolf", 0.53f, 0.71f}, {"c2_8_wolf", 0.53f, 0.71f},
    {"c2_8_1_wolf", 0.53f, 0.71f},
    // page 6: the grandmother answers from her house
    {"c2_10_grandmother", 0.85f, 0.55f},
    // page 7: the wolf in bed, the grandmother in the wardrobe
    {"c2_12_wolf", 0.78f, 0.55f}, {"c2_14_grandmother", 0.20f, 0.69f},
    // page 8: the wolf inside the house
    {"c3_4_wolf", 0.62f, 0.52f},
    // page 9: the girl by the bed
    {"c3_6_redcap", 0.27f, 0.54f}, {"c3_7_wolf", 0.59f, 0.71f},
    // page 10: what big eyes
    {"c3_9_redcap", 0.23f, 0.58f}, {"c3_10_wolf", 0.62f, 0.63f}, {"c3_12_wolf", 0.62f, 0.63f},
    {"c3_14_redcap", 0.23f, 0.58f}, {"c3_15_wolf", 0.62f, 0.63f}, {"c3_17_redcap", 0.23f, 0.58f},
    {"c3_18_wolf", 0.62f, 0.63f}, {"c3_19_redcap", 0.23f, 0.58f}, {"c3_20_wolf", 0.62f, 0.63f},
    // page 14: the woodcutter by the fire
    {"c4_6_woodcuter", 0.75f, 0.69f},
};
// The narrator's bubble, low in the middle of the page, and the chapter cards, in its middle.
constexpr Vec2 kNarratorPlace{0.5f, 0.42f};
constexpr Vec2 kCardPlace{0.5f, 0.45f};

RectTransform* Child(Engine& e, const std::string& name, Object* parent, Vec2 anchor, Vec2 pivot = {0.5f, 0.5f}) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  auto* r = static_cast<RectTransform*>(o->GetTransform());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta({0, 0});
  return r;
}

Text* Label(Engine& e, const std::string& name, Object* parent, Vec2 anchor, Vec2 pivot) {
  auto* text = Child(e, name, parent, anchor, pivot)->GetObject()->AddComponent<Text>();
  text->alignment = TextAlignment::UpperCenter;
  text->verticalOverflow = VerticalOverflow::Overflow;
  text->raycastTarget = false;
  text->color = kInk;
  return text;
}

// A bubble at `place` of the frame, owned by a rectangle there; `label` names its text.
TavikStoryBubbleFixer* Bubble(Engine& e, Object* frame, const std::string& name, Kind kind, Vec2 place,
                              const char* label, const char* sprite, float spaceX, float spaceY, bool withTail = true) {
  RectTransform* owner = Child(e, name + "_owner", frame, place);
  owner->SetSizeDelta({kOwnerSize, kOwnerSize});

  RectTransform* box = Child(e, name, frame, place);
  auto* picture = box->GetObject()->AddComponent<Image>();
  picture->sprite = LoadSprite(e, sprite);
  picture->type = Image::Type::Sliced;
  picture->pixelsPerUnitMultiplier = kBubblePixelsPerUnitMultiplier;
  auto* group = box->GetObject()->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* fade = box->GetObject()->AddComponent<TavikCanvasGroup>();
  fade->cg = group;

  RectTransform* tail = Child(e, "Tail", box->GetObject(), {0.5f, 0.5f}, {0.5f, 1});
  if (withTail) {
    auto* tailPicture = tail->GetObject()->AddComponent<Image>();
    tailPicture->sprite = LoadSprite(e, "Images/UI/bubble_tail");
    tailPicture->preserveAspect = true;
    tailPicture->raycastTarget = false;
  }

  RectTransform* view = Child(e, "View", box->GetObject(), {0.5f, 0.5f});
  view->GetObject()->AddComponent<RectMask>();
  RectTransform* content = Child(e, "Content", view->GetObject(), {0.5f, 1}, {0.5f, 1});
  Text* text = Label(e, label, content->GetObject(), {0.5f, 1}, {0.5f, 1});

  auto* fixer = box->GetObject()->AddComponent<TavikStoryBubbleFixer>();
  fixer->transformBubble = box;
  fixer->bubble = box;
  fixer->tail = tail;
  fixer->rectText = static_cast<RectTransform*>(text->GetObject()->GetTransform());
  fixer->text = text;
  fixer->typeBubble = kind;
  fixer->characterOwner = owner;
  fixer->cGroup = fade;
  fixer->scrollView = view;
  fixer->contentScrollView = content;
  fixer->spaceX = spaceX;
  fixer->spaceY = spaceY;
  box->GetObject()->AddComponent<Button>()->onClick.AddPersistentListener(*fixer, "RepeatSegment");
  box->GetObject()->SetActive(false);
  return fixer;
}

}  // namespace

StoryBubbles BuildStoryBubbles(Engine& e, Object* frame) {
  StoryBubbles out;
  for (const Speaker& s : kSpeakers) {
    const bool left = s.u < 0.5f;
    Bubble(e, frame, std::string(s.id) + "_bubble", left ? Kind::LEFT_HALF : Kind::RIGHT_HALF, {s.u, s.v}, "Text",
           "Images/UI/bubble", left ? kBesideX : -kBesideX, left ? kBesideLeftY : kBesideRightY);
    ++out.speakers;
  }
  for (int n = 1; n <= 4; ++n) {
    TavikStoryBubbleFixer* card = Bubble(e, frame, "chapter" + std::to_string(n) + "_bubble",
                                         Kind::CENTER_COMPLETED, kCardPlace, "Text2", "Images/UI/chapter_card", 0, 0,
                                         false);
    // The title stands over the card, outside its viewport.
    Text* title = Label(e, "Text1", card->GetObject(), {0.5f, 1}, {0.5f, 0});
    title->fontSize = kCardTitleSize;
    title->color = kCardTitleInk;
    title->alignment = TextAlignment::LowerCenter;
    static_cast<RectTransform*>(title->GetObject()->GetTransform())->SetSizeDelta({kCardTitleWidth, 2 * kCardTitleSize});
  }
  out.main = Bubble(e, frame, "main_bubble", Kind::CENTER_COMPLETED, kNarratorPlace, "Text", "Images/UI/bubble", 0, 0)
                 ->GetObject();
  return out;
}
