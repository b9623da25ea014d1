// Event routing: which element a pointer event goes to, the press the user interface
// claims, scroll views taking drags from the elements inside them, and exits on lift.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::Recorder;
using uitest::UiScene;

namespace {

using Events = std::vector<std::string>;

// A scroll view records the drag events it gets, on top of scrolling.
class RecordingScroll : public ScrollRect {
 public:
  TAVIK_COMPONENT(RecordingScroll, ScrollRect)
  Events events;
  void OnBeginDrag(PointerEventData& e) override { events.push_back("BeginDrag"), ScrollRect::OnBeginDrag(e); }
  void OnDrag(PointerEventData& e) override { events.push_back("Drag"), ScrollRect::OnDrag(e); }
  void OnEndDrag(PointerEventData& e) override { events.push_back("EndDrag"), ScrollRect::OnEndDrag(e); }
};

// A paging view that refuses to be dragged back (to the right): it ends such a drag itself.
class OneWayView : public RecordingScroll {
 public:
  TAVIK_COMPONENT(OneWayView, RecordingScroll)
  void OnDrag(PointerEventData& e) override {
    if (e.position.x > e.dragStartPosition.x) {
      e.pointerDrag.Reset();
      OnEndDrag(e);
      return;
    }
    RecordingScroll::OnDrag(e);
  }
};

class DestroysOnDown : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
 public:
  TAVIK_COMPONENT(DestroysOnDown, Behaviour)
  int clicks = 0;
  void OnPointerDown(PointerEventData&) override { GetEngine().DestroyImmediate(GetObject()); }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST(EventRouting, TheTopmostElementGetsTheEvent) {
  UiScene ui;
  Object* back = ui.Panel("back", nullptr, {0, 0}, {100, 100});
  Object* front = ui.Panel("front", nullptr, {10, 0}, {100, 100});  // a later sibling
  Object* child = ui.Panel("child", back, {-42, 0}, {10, 10});      // a deeper child of back
  auto* backRec = back->AddComponent<Recorder>();
  auto* frontRec = front->AddComponent<Recorder>();
  auto* childRec = child->AddComponent<Recorder>();

  ui.FingerTap(UiScene::ScreenOf(back));  // where front and back overlap
  EXPECT_EQ(frontRec->events, (Events{"Enter", "Down", "Up", "Click", "Exit"}));
  EXPECT_TRUE(backRec->events.empty());

  // A child lies over its parent, where the later sibling does not cover it.
  ui.FingerTap(UiScene::ScreenOf(child));
  EXPECT_EQ(childRec->Count("Click"), 1);
  EXPECT_EQ(backRec->Count("Click"), 0);
  // Where the later sibling covers the child, the sibling is on top.
  ui.FingerTap(UiScene::ScreenOf(child) + Vec2(3.5f * 5.6f, 0));
  EXPECT_EQ(childRec->Count("Click"), 1);
  EXPECT_EQ(frontRec->Count("Click"), 2);
  front->GetTransform()->SetAsFirstSibling();
  ui.FingerTap(UiScene::ScreenOf(front));
  EXPECT_EQ(backRec->Count("Click"), 1);
  EXPECT_EQ(frontRec->Count("Click"), 2);
}

TEST(EventRouting, AnEventNobodyTakesOnTheElementGoesToTheNearestAncestorThatDoes) {
  UiScene ui;
  Object* card = ui.Panel("Card", nullptr, {0, 0}, {100, 60});
  auto* button = card->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto* cardRec = card->AddComponent<Recorder>();
  Object* title = ui.Panel("Chapter_Title", card, {0, 0}, {80, 20});  // over the card, no handlers
  Object* number = ui.Panel("Chapter_Number", card, {0, 20}, {20, 10});
  number->GetComponent<Image>()->raycastTarget = false;

  ui.FingerTap(UiScene::ScreenOf(title));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(cardRec->events, (Events{"Enter", "Down", "Up", "Click", "Exit"}));
  ui.FingerTap(UiScene::ScreenOf(number));  // not a target: the touch lands on the card
  EXPECT_EQ(clicks, 2);

  // A disabled handler is passed over as if it were not there.
  cardRec->SetEnabled(false);
  ui.FingerTap(UiScene::ScreenOf(title));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(cardRec->Count("Click"), 2);
}

TEST(EventRouting, APressOnTheInterfaceIsClaimedAndOneElsewhereIsNot) {
  UiScene ui;
  Object* bar = ui.Panel("bar", nullptr, {0, 80}, {300, 30});
  ui.FingerDown(UiScene::ScreenOf(bar));
  EXPECT_TRUE(ui.input().PressClaimed());
  ui.FingerUp(UiScene::ScreenOf(bar));
  ui.FingerDown({960, 200});  // below the bar: the world
  EXPECT_FALSE(ui.input().PressClaimed());
  ui.FingerUp({960, 200});
  ui.MouseDown(UiScene::ScreenOf(bar));
  EXPECT_TRUE(ui.input().PressClaimed());
  ui.MouseUp(UiScene::ScreenOf(bar));

  // A second finger on the bar does not claim the first finger's press in the world.
  ui.FingerDown({960, 200}, 1);
  ui.FingerDown(UiScene::ScreenOf(bar), 2);
  EXPECT_FALSE(ui.input().PressClaimed());
  EXPECT_TRUE(ui.engine().GetService<EventSystem>().IsPointerOverUI(2));
  EXPECT_FALSE(ui.engine().GetService<EventSystem>().IsPointerOverUI(1));
}

TEST(EventRouting, ALiftingFingerLeavesTheElementAndAMouseButtonDoesNot) {
  UiScene ui;
  Object* card = ui.Panel("card", nullptr, {0, 0}, {60, 60});
  auto* rec = card->AddComponent<Recorder>();
  const Vec2 at = UiScene::ScreenOf(card);

  ui.FingerTap(at);
  EXPECT_EQ(rec->events, (Events{"Enter", "Down", "Up", "Click", "Exit"}));

  rec->events.clear();
  ui.MouseMove(at);
  ui.MouseDown(at);
  ui.MouseUp(at);
  EXPECT_EQ(rec->events, (Events{"Enter", "Down", "Up", "Click"}));
  ui.MouseMove({10, 10});
  EXPECT_EQ(rec->events.back(), "Exit");

  // A press that slides off the element before lifting: exit, then no click.
  rec->events.clear();
  ui.FingerDown(at);
  ui.FingerMove({10, 10});
  ui.FingerUp({10, 10});
  EXPECT_EQ(rec->events, (Events{"Enter", "Down", "Exit", "Up"}));
}

// A list of cards in a scroll view, as the chapter list has them.
class ScrollList : public testing::Test {
 protected:
  ScrollList() {
    view = ui.Panel("Page View", nullptr, {0, 0}, {200, 100});
    view->AddComponent<RectMask>();
    content = ui.Element("Content", view, {0, 0}, {600, 100});
    scroll = view->AddComponent<RecordingScroll>();
    scroll->content = UiScene::Rect(content);
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    UiScene::Rect(content)->SetAnchoredPosition({200, 0});  // its left edge on the view's
    card = ui.Panel("Card", content, {-250, 0}, {80, 80});
    button = card->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    cardRec = card->AddComponent<Recorder>();
  }
  float Threshold() { return ui.engine().GetService<EventSystem>().DragThreshold(); }

  UiScene ui;
  Object *view, *content, *card;
  RecordingScroll* scroll;
  Button* button;
  Recorder* cardRec;
  int clicks = 0;
};

TEST_F(ScrollList, ATapThatMovesALittleIsStillAClick) {
  const Vec2 at = UiScene::ScreenOf(card);
  EXPECT_NEAR(Threshold(), 10 * 224.0f / 160, 1e-4);
  ui.FingerDown(at);
  ui.FingerMove(at + Vec2(Threshold() * 0.6f, 0));
  ui.FingerMove(at + Vec2(Threshold() * 0.9f, 0));
  ui.FingerUp(at + Vec2(Threshold() * 0.9f, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(scroll->events.empty());
  EXPECT_EQ(UiScene::Rect(content)->AnchoredPosition().x, 200);
}

TEST_F(ScrollList, ADragGoesToTheScrollViewAndThePressedCardGetsUpAndNoClick) {
  const Vec2 at = UiScene::ScreenOf(card);
  ui.FingerDown(at);
  ui.FingerMove(at - Vec2(Threshold() + 1, 0));
  EXPECT_EQ(scroll->events, (Events{"BeginDrag", "Drag"}));
  EXPECT_EQ(cardRec->events, (Events{"Enter", "Down", "Up"}));
  ui.FingerMove(at - Vec2(56, 0));  // 10 units to the left on the tablet
  ui.FingerUp(at - Vec2(56, 0));
  EXPECT_EQ(scroll->events, (Events{"BeginDrag", "Drag", "Drag", "EndDrag"}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(cardRec->Count("Click"), 0);
  EXPECT_EQ(cardRec->events.back(), "Exit");  // still under the finger when it lifted
  // The content followed the finger from where it passed the threshold.
  EXPECT_NEAR(UiScene::Rect(content)->AnchoredPosition().x, 200 - (56 - Threshold()) / 5.6f, 1e-3);

  // Clamped: it cannot be dragged past its start, even in one long move.
  ui.FingerDown(at);
  ui.FingerMove(at + Vec2(400, 0));
  ui.FingerUp(at + Vec2(400, 0));
  EXPECT_NEAR(UiScene::Rect(content)->AnchoredPosition().x, 200, 1e-3);
}

TEST_F(ScrollList, ScrollingSwitchedOffKeepsTheContentStill) {
  const Vec2 at = UiScene::ScreenOf(card);
  scroll->horizontal = false;
  ui.FingerDown(at);
  ui.FingerMove(at - Vec2(100, 0));
  ui.FingerUp(at - Vec2(100, 0));
  EXPECT_EQ(UiScene::Rect(content)->AnchoredPosition().x, 200);
  EXPECT_EQ(clicks, 0);  // the view still took the drag

  // Disabled, the view takes nothing: a drag on the card ends as a click if it ends on it.
  scroll->SetEnabled(false);
  ui.FingerDown(at);
  ui.FingerMove(at - Vec2(30, 0));
  ui.FingerUp(at - Vec2(30, 0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollList, ElasticContentStretchesPastItsEdgeAndSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Elastic;
  const Vec2 at = UiScene::ScreenOf(card);
  ui.FingerDown(at);
  ui.FingerMove(at + Vec2(20, 0));
  ui.FingerMove(at + Vec2(20 + 280, 0));  // 50 units past the start edge
  const float stretched = UiScene::Rect(content)->AnchoredPosition().x;
  EXPECT_GT(stretched, 200 + 5);
  EXPECT_LT(stretched, 200 + 50 * 0.5f);  // it resists
  ui.FingerUp(at + Vec2(300, 0));
  ui.test().Frames(3);
  const float returning = UiScene::Rect(content)->AnchoredPosition().x;
  EXPECT_LT(returning, stretched);
  EXPECT_GT(returning, 200);
  ui.test().Seconds(1);
  EXPECT_NEAR(UiScene::Rect(content)->AnchoredPosition().x, 200, 1e-3);
}

TEST_F(ScrollList, WithInertiaTheContentGlidesOnAndSlowsToAStop) {
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->inertia = true;
  Vec2 at = UiScene::ScreenOf(card);
  ui.FingerDown(at);
  for (int i = 0; i < 6; ++i) ui.FingerMove(at -= Vec2(30, 0));
  ui.FingerUp(at);
  const float released = UiScene::Rect(content)->AnchoredPosition().x;
  EXPECT_LT(scroll->Velocity().x, 0);
  ui.test().Frames(1);
  const float next = UiScene::Rect(content)->AnchoredPosition().x;
  EXPECT_LT(next, released);
  ui.test().Seconds(5);
  EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
  const float stopped = UiScene::Rect(content)->AnchoredPosition().x;
  ui.test().Frames(10);
  EXPECT_EQ(UiScene::Rect(content)->AnchoredPosition().x, stopped);
  // A new press stops a glide at once.
  ui.FingerDown(at);
  ui.FingerUp(at);
  ui.FingerDown(at);
  for (int i = 0; i < 3; ++i) ui.FingerMove(at -= Vec2(30, 0));
  ui.FingerUp(at);
  ui.FingerDown(at);
  EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
}

TEST(DerivedScrollView, MayEndADragItself) {
  UiScene ui;
  Object* view = ui.Panel("Page View", nullptr, {0, 0}, {200, 100});
  Object* content = ui.Element("Content", view, {0, 0}, {600, 100});
  auto* pages = view->AddComponent<OneWayView>();
  pages->content = UiScene::Rect(content);
  pages->movementType = ScrollRect::MovementType::Unrestricted;
  pages->inertia = false;
  const Vec2 at = UiScene::ScreenOf(view);
  ui.FingerDown(at);
  ui.FingerMove(at + Vec2(30, 0));  // backwards: ended at once
  ui.FingerMove(at + Vec2(80, 0));
  ui.FingerMove(at - Vec2(80, 0));  // no drag any more, whichever way
  ui.FingerUp(at - Vec2(80, 0));
  EXPECT_EQ(pages->events, (Events{"BeginDrag", "EndDrag"}));
  EXPECT_FALSE(pages->IsDragging());
  EXPECT_EQ(UiScene::Rect(content)->AnchoredPosition().x, 0);
}

TEST_F(ScrollList, CardsScrolledOutOfTheViewTakeNoTouches) {
  Object* hidden = ui.Panel("Far card", content, {-80, 0}, {80, 80});  // right of the mask
  Object* below = ui.Panel("Below", nullptr, {0, 0}, {400, 200});
  below->GetTransform()->SetAsFirstSibling();
  const Vec2 at = UiScene::ScreenOf(hidden);
  EXPECT_EQ(ui.engine().GetService<EventSystem>().Raycast(at).graphic->GetObject(), below);
  view->GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(ui.engine().GetService<EventSystem>().Raycast(at).graphic->GetObject(), hidden);
}

TEST_F(ScrollList, AnEventTriggerWithPointerDownEntriesLeavesTheDragToTheView) {
  auto* trigger = card->AddComponent<EventTrigger>();
  Events order;
  trigger->AddEntry(EventTriggerType::PointerDown).AddListener([&](PointerEventData&) { order.push_back("record"); });
  trigger->AddEntry(EventTriggerType::PointerDown).AddListener([&](PointerEventData& e) {
    order.push_back("answer at " + std::to_string(static_cast<int>(e.position.x)));
  });
  const Vec2 at = UiScene::ScreenOf(card);
  ui.FingerDown(at);
  EXPECT_EQ(order, (Events{"record", "answer at " + std::to_string(static_cast<int>(at.x))}));
  ui.FingerMove(at - Vec2(100, 0));
  ui.FingerUp(at - Vec2(100, 0));
  EXPECT_EQ(scroll->events.front(), "BeginDrag");
}

TEST(EventRouting, AHandlerThatDestroysItsElementEndsThatPress) {
  UiScene ui;
  Object* bubble = ui.Panel("bubble", nullptr, {0, 0}, {50, 50});
  auto* d = bubble->AddComponent<DestroysOnDown>();
  (void)d;
  const Vec2 at = UiScene::ScreenOf(bubble);
  ui.FingerDown(at);
  EXPECT_EQ(ui.engine().Find("bubble"), nullptr);
  ui.FingerMove(at + Vec2(50, 0));
  ui.FingerUp(at + Vec2(50, 0));
  EXPECT_FALSE(ui.test().Log().Contains("error"));
}

TEST(EventRouting, FingersArePointersOfTheirOwn) {
  UiScene ui;
  Object* a = ui.Panel("a", nullptr, {-60, 0}, {40, 40});
  Object* b = ui.Panel("b", nullptr, {60, 0}, {40, 40});
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  ui.FingerDown(UiScene::ScreenOf(a), 0);
  ui.FingerDown(UiScene::ScreenOf(b), 1);
  ui.FingerUp(UiScene::ScreenOf(a), 0);
  EXPECT_EQ(ra->Count("Click"), 1);
  EXPECT_EQ(rb->events, (Events{"Enter", "Down"}));
  ui.FingerUp(UiScene::ScreenOf(b), 1);
  EXPECT_EQ(rb->Count("Click"), 1);
  const PointerEventData* gone = ui.engine().GetService<EventSystem>().GetPointer(1);
  EXPECT_EQ(gone, nullptr);
}

TEST(EventRouting, AFingerDownAndUpWithinOneFrameIsATap) {
  UiScene ui;
  Object* a = ui.Panel("a", nullptr, {0, 0}, {40, 40});
  auto* rec = a->AddComponent<Recorder>();
  ui.input().QueueFingerDown(0, UiScene::ScreenOf(a));
  ui.input().QueueFingerUp(0, UiScene::ScreenOf(a));
  ui.test().Frames(1);
  EXPECT_EQ(rec->events, (Events{"Enter", "Down", "Up", "Click", "Exit"}));
  EXPECT_TRUE(ui.input().PressClaimed());
}

}  // namespace
