// The chapter lists, one template per book ("Prefabs/Chapters/<book>"), which the read
// button makes under its book. A list is a world canvas of 700 × 380 units at a hundredth
// of a world unit each, above its book and the bookcase, where the chapter view looks:
//
//   Chapters               the canvas: StoryChapters (it grows and fades in with the
//                          camera's zoom), UIChaptersReziseSlider (the page view's width)
//     PageView             the paging view of the cards, masked to its rectangle, two cards
//                          a page; its page change plays the chapter-change sound
//       Content
//         Page_1, Page_2
//           Chapter_1 .. Chapter_4   a card: StoriesChapterController on its paper, with
//             Chapter_Number         the two parts of the story database's "chapterN"
//             Chapter_Title          (before and after its '*'), in both languages
//             Page_Picture           the chapter's first page, small (the reader's pages
//                                    1, 4, 8 and 12), or the book's cover when it is to come
//             Padlock                shown on a locked card only
//     Dots                 the page view's dots
//
// The tale's cards are open; a coming-soon book's are locked and say so.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TextLanguage.h"
#include "library/StoriesChapterController.h"
#include "library/StoryChapters.h"
#include "library/UIChaptersReziseSlider.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "scenes/Library.h"
#include "scenes/Scenes.h"
#include "story/Tale.h"
#include "ui/PageView.h"
#include "ui/PageViewChild.h"

using namespace platform;

namespace {

// ---- sizes, in canvas units (a hundredth of a world unit) ----
constexpr float kUnitsToWorld = 0.01f;
constexpr Vec2 kListSize{700, 380};
constexpr Vec3 kListPlace{0, kChapterListY, -0.5f};
constexpr float kPageViewHeight = 290;
constexpr float kPageViewY = 22;
constexpr Vec2 kCardSize{190, 270};
constexpr float kDotsY = -160;
constexpr float kDotsScale = 2.5f;  // the dot templates are 6 units: 15 here
constexpr float kDotSpacing = 4;
constexpr int kNumberSize = 22, kTitleSize = 19;
constexpr Vec2 kPictureSize{170, 69};  // the pages' 640 × 260, small
constexpr Vec2 kPadlockSize{44, 51};
constexpr float kPaperPixelsPerUnit = 2;  // the paper's corners at half their drawn size
const Color kLockedPicture = Color::Hex(0xBDB6AA);  // a cover still to come, greyed

constexpr int kChapters = 4;
constexpr int kCardsPerPage = 2;
// The first page of each chapter in the reader.
constexpr const char* kChapterPages[kChapters] = {"chapter1", "chapter2", "chapter3", "chapter4"};

RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

Object* Element(Engine& e, const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                Vec2 size = {0, 0}, Vec2 at = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent);
  RectTransform* r = Rect(o);
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(at);
  return o;
}

// A chapter card's two lines in one language: the story database's "chapterN" split at
// its '*' ("Chapter one*A basket for Grandma").
struct CardLines {
  std::string number, title;
};
using CardTexts = std::map<std::string, std::vector<CardLines>>;  // by language code

CardTexts ReadCardTexts(Engine& e) {
  CardTexts out;
  for (const char* code : {"EN", "ES"}) {
    std::vector<CardLines>& lines = out[code];
    lines.assign(kChapters, {});
    const std::string path = std::string("Text Story/") + code;
    auto asset = e.GetResources().Load<TextAsset>(path);
    if (!asset) {
      e.GetLog().Warning("<library> the chapter cards have no texts: '" + path + "' is missing");
      continue;
    }
    std::map<std::string, Tale::TText> db;
    std::vector<std::string> errors;
    Tale::ParseTextDB(asset->text, db, errors);
    for (int i = 0; i < kChapters; ++i) {
      auto it = db.find(kChapterPages[i]);
      if (it == db.end()) continue;
      const std::string& t = it->second.text;
      const size_t star = t.find('*');
      lines[static_cast<size_t>(i)] = {t.substr(0, star), star == std::string::npos ? "" : t.substr(star + 1)};
    }
  }
  return out;
}

Text* Label(Engine& e, const char* name, Transform* card, float fromY, float toY, int size, const std::string& en,
            const std::string& es) {
  Object* o = Element(e, name, card, {0.06f, fromY}, {0.94f, toY}, {0.5f, 0.5f});
  auto* t = o->AddComponent<Text>();
  t->text = en;
  t->fontSize = size;
  t->alignment = TextAlignment::MiddleCenter;
  t->raycastTarget = false;
  auto* lang = o->AddComponent<TextLanguage>();
  lang->languages = {{"EN", en}, {"ES", es}};
  return t;
}

void BuildCard(Engine& e, Transform* page, float anchorX, int number, const LibraryBook& book, const CardTexts& texts,
               StoryChapters* list) {
  Object* card = Element(e, "Chapter_" + std::to_string(number), page, {anchorX, 0.5f}, {anchorX, 0.5f}, {0.5f, 0.5f},
                         kCardSize);
  auto* paper = card->AddComponent<Image>();
  paper->sprite = LoadSprite(e, "Images/Library/card_paper");
  paper->type = Image::Type::Sliced;
  paper->pixelsPerUnitMultiplier = kPaperPixelsPerUnit;
  card->AddComponent<Button>();

  const size_t i = static_cast<size_t>(number - 1);
  const CardLines& en = texts.at("EN")[i];
  const CardLines& es = texts.at("ES")[i];
  Label(e, StoriesChapterController::kNumber, card->GetTransform(), 0.8f, 0.94f, kNumberSize, en.number, es.number);
  Object* picture = Element(e, "Page_Picture", card->GetTransform(), {0.5f, 0.56f}, {0.5f, 0.56f}, {0.5f, 0.5f},
                            kPictureSize);
  auto* image = picture->AddComponent<Image>();
  image->preserveAspect = true;
  image->raycastTarget = false;
  if (book.comingSoon) {
    image->sprite = LoadSprite(e, book.cover);
    image->color = kLockedPicture;
    Label(e, StoriesChapterController::kTitle, card->GetTransform(), 0.06f, 0.36f, kTitleSize, "Coming soon",
          "Muy pronto");
  } else {
    image->sprite = LoadSprite(e, std::string("Images/Story/Pages/") + kChapterPages[i]);
    Label(e, StoriesChapterController::kTitle, card->GetTransform(), 0.06f, 0.36f, kTitleSize, en.title, es.title);
  }
  Object* padlock = Element(e, "Padlock", card->GetTransform(), {0.5f, 0.56f}, {0.5f, 0.56f}, {0.5f, 0.5f},
                            kPadlockSize);
  auto* lock = padlock->AddComponent<Image>();
  lock->sprite = LoadSprite(e, "Images/Library/padlock");
  lock->preserveAspect = true;
  lock->raycastTarget = false;
  padlock->SetActive(book.comingSoon);

  auto* chapter = card->AddComponent<StoriesChapterController>();
  chapter->chapterNumberInt = number;
  chapter->isLocked = book.comingSoon;
  chapter->storyChapters = list;
}

Object* BuildChapterList(Engine& e, Transform* parent, const LibraryBook& book) {
  const CardTexts texts = ReadCardTexts(e);
  Object* root = e.CreateObject<RectTransform>("Chapters", parent);
  root->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  RectTransform* rt = Rect(root);
  rt->SetSizeDelta(kListSize);
  rt->SetLocalPosition(kListPlace);
  rt->SetLocalScale({kUnitsToWorld, kUnitsToWorld, kUnitsToWorld});
  root->AddComponent<CanvasGroup>();
  auto* list = root->AddComponent<StoryChapters>();

  // The page view, as wide as the resize component makes it; a transparent picture
  // takes the swipes that start between the cards.
  Object* viewObject = Element(e, "PageView", root->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {kListSize.x * 0.6f, kPageViewHeight}, {0, kPageViewY});
  viewObject->AddComponent<Image>()->color = Color{1, 1, 1, 0};
  viewObject->AddComponent<RectMask>();
  Object* content = Element(e, "Content", viewObject->GetTransform(), {0, 0}, {0, 1}, {0, 0.5f});
  auto* row = content->AddComponent<HorizontalLayoutGroup>();
  row->childAlignment = TextAnchor::MiddleLeft;
  for (int p = 0; p < kChapters / kCardsPerPage; ++p) {
    Object* page = Element(e, "Page_" + std::to_string(p + 1), content->GetTransform(), {0, 0.5f}, {0, 0.5f},
                           {0, 0.5f}, {kListSize.x * 0.6f, kPageViewHeight});
    page->AddComponent<ASPageView::PageViewChild>();
    for (int c = 0; c < kCardsPerPage; ++c)
      BuildCard(e, page->GetTransform(), c == 0 ? 0.25f : 0.75f, p * kCardsPerPage + c + 1, book, texts, list);
  }
  Object* dots = Element(e, "Dots", root->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 8},
                         {0, kDotsY});
  Rect(dots)->SetLocalScale({kDotsScale, kDotsScale, 1});
  auto* dotRow = dots->AddComponent<HorizontalLayoutGroup>();
  dotRow->childAlignment = TextAnchor::MiddleCenter;
  dotRow->spacing = kDotSpacing;

  auto* view = viewObject->AddComponent<ASPageView::PageView>();
  view->content = Rect(content);
  view->vertical = false;
  view->inertia = false;
  view->movementType = ScrollRect::MovementType::Unrestricted;
  view->pageIndicator = Rect(dots);
  view->OnPageIndexChanged.AddPersistentListener(*list, "PlayChapterChangeSound");

  auto* resize = root->AddComponent<UIChaptersReziseSlider>();
  resize->canvas = rt;
  resize->pageView = Rect(viewObject);
  return root;
}

}  // namespace

void RegisterChapterLists(Engine& engine) {
  for (const LibraryBook& b : kLibraryBooks)
    engine.RegisterTemplate(ChapterListTemplatePath(b.name),
                            [&b](Engine& e, Transform* parent) { return BuildChapterList(e, parent, b); });
}
