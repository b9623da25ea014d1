// "stories_view": the reader. Its own canvas lies below the persistent main canvas, so the
// bars' buttons and the narrator float over the page:
//
//   Main Camera            the story's paper colour, with the night effects
//   CanvasStory            a screen canvas under the main one
//     segments_parent      the fifteen pages, named after the text that opens each,
//                          hidden until the reader shows one (PageGallery sizes and loads
//                          their pictures)
//       <opening id>
//         Picture          the page's drawing, as wide as the screen, centred
//           PageNumber     its number, which the quiz's hints point to
//           TouchLayer     a transparent layer that takes the page's touches
//     Tale                 the sequencer, in a frame the size of a page's picture: the
//                          story's bubbles hang in it, beside the figures they belong to
//                          (StoryBubbles.cpp), and are kept inside it (BubbleFrame)

#include <iterator>
#include <memory>
#include <string>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/Scenes.h"
#include "scenes/StoryBubbles.h"
#include "story/BubbleFrame.h"
#include "story/DialogueController.h"
#include "story/PageGallery.h"
#include "story/Tale.h"
#include "story/TavikStorySegment.h"

using namespace platform;

namespace {

// The pages, by the text id that opens each (the page's number is its place here).
constexpr const char* kPages[] = {"chapter1", "c1_2",        "c1_9",        "chapter2", "c2_4",
                                  "c2_9",     "c2_12_wolf",  "chapter3",    "c3_6_redcap", "c3_9_redcap",
                                  "c3_21",    "chapter4",    "c4_3",        "c4_6_woodcuter", "c4_8"};

const Color kPageNumberColor = Color::Hex(0x5A4632);  // the ink of the drawings' outlines
const Color kTouchArea{1, 1, 1, 0};
constexpr int kPageNumberSize = 9;  // canvas units
constexpr float kPageNumberBottom = 0.86f;  // of the picture's height; the bubbles stay below it
constexpr int kStoryCanvasOrder = -1;  // below the main canvas (0)

RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

Object* Element(Engine& e, const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax,
                Vec2 pivot = {0.5f, 0.5f}) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  RectTransform* r = Rect(o);
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot(pivot);
  r->SetSizeDelta({0, 0});
  return o;
}

void BuildPage(Engine& e, Object* parent, int number, PageGallery& gallery) {
  const std::string id = kPages[number - 1];
  Object* page = Element(e, id, parent, {0, 0}, {1, 1});
  Object* picture = Element(e, "Picture", page, {0.5f, 0.5f}, {0.5f, 0.5f});
  auto* image = picture->AddComponent<Image>();
  image->raycastTarget = false;
  Object* numberObject = Element(e, "PageNumber", picture, {0.45f, kPageNumberBottom}, {0.55f, 0.98f});
  auto* label = numberObject->AddComponent<Text>();
  label->text = std::to_string(number);
  label->fontSize = kPageNumberSize;
  label->alignment = TextAlignment::MiddleCenter;
  label->color = kPageNumberColor;
  label->verticalOverflow = VerticalOverflow::Overflow;  // a phone's band is less than a line high
  label->raycastTarget = false;
  Object* touch = Element(e, "TouchLayer", picture, {0.5f, 0.5f}, {0.5f, 0.5f});
  touch->AddComponent<Image>()->color = kTouchArea;
  auto* touchGroup = touch->AddComponent<CanvasGroup>();
  touchGroup->alpha = 0;
  auto* segment = touch->AddComponent<TavikStorySegment>();
  segment->pageNumber = number;
  segment->t = Rect(touch);
  segment->canvasGroup = touchGroup;
  segment->containerSegment = Rect(picture);
  page->SetActive(false);

  gallery.pages.push_back(page);
  gallery.pictures.push_back(image);
  gallery.paths.push_back("Images/Story/Pages/" + id);
}

}  // namespace

void BuildStoriesView(Engine& e) {
  const TavikStoriesGlobalVariables* settings = TavikStoriesGlobalVariables::Instance();
  // The reader opens on a clean page: the companion's words in the library (a greeting
  // still showing when the reader opens straight at a chapter) end with it.
  if (TavikStoriesManager::Exists())
    if (DialogueController* box = TavikStoriesManager::Instance()->dialogueCtrl.Get()) {
      box->HideAllDialogue();
      box->HideAllNow();
    }
  BuildMainCamera(e, *settings);

  Object* canvasObject = e.CreateObject<RectTransform>("CanvasStory");
  canvasObject->AddComponent<Canvas>()->sortingOrder = kStoryCanvasOrder;

  Object* pages = Element(e, "segments_parent", canvasObject, {0, 0}, {1, 1});
  auto* gallery = canvasObject->AddComponent<PageGallery>();
  for (int n = 1; n <= static_cast<int>(std::size(kPages)); ++n) BuildPage(e, pages, n, *gallery);

  Object* taleObject = Element(e, "Tale", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f});
  gallery->frames.push_back(Rect(taleObject));
  taleObject->AddComponent<AudioSource>()->playOnAwake = false;
  const StoryBubbles bubbles = BuildStoryBubbles(e, taleObject);
  taleObject->AddComponent<BubbleFrame>()->clear = 1 - kPageNumberBottom;
  auto* tale = taleObject->AddComponent<Tale>();
  tale->segments_parent = pages;
  tale->main_bubble = bubbles.main;
}

void OpenChapterOnFirstFrame(Engine& engine, int chapter) {
  auto id = std::make_shared<int>(0);
  *id = engine.AddFramePhase(FramePhase::Input, [&engine, chapter, id] {
    engine.RemoveFramePhase(*id);
    TavikStoriesManager::chapterSelected = chapter;
    if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->LoadStoryViewScene();
  });
}
