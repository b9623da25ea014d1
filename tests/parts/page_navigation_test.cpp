// Page turning in a scene of its own: a StoryManager with three pages (sprites, colliders,
// TextLanguage) turned by the reader's page buttons and by swipes; dragging a page; the
// paging PageView with its dots; StoryInstancer and the selected book's template.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/TextLanguage.h"
#include "platform/engine/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/gestures/SwipeDetector.h"
#include "scenes/Scenes.h"
#include "story/StoryInstancer.h"
#include "story/StoryManager.h"
#include "story/StoryPageController.h"
#include "support/TestEngine.h"
#include "ui/PageView.h"
#include "ui/PageViewChild.h"

using namespace platform;
using namespace ASPageView;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// The persistent manager with the reader's two page buttons, a camera 10 units high (120
// pixels a unit on the tablet), and the page set.
class PageSet : public testing::Test {
 protected:
  // Builds the whole scene, then runs one frame so that the components have started before a test
  // body looks at them. The story is added before its pages exist and the fixture never fills
  // story->pages, so the tests also cover how the pages are found. With pages = 0 the loop adds
  // none.
  explicit PageSet(int pages = 3) {
    e_->Build([&] {
      Object* root = e_->CreateObject("Tavik Stories");
      manager = root->AddComponent<M>();
      settings = root->AddComponent<G>();
      Object* cam = e_->CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      cam->GetTransform()->SetLocalPosition({0, 0, -10});
      auto* camera = cam->AddComponent<Camera>();
      camera->orthographic = true;
      camera->orthographicSize = 5;
      Object* canvas = e_->CreateObject<RectTransform>("Canvas");
      canvas->AddComponent<Canvas>();
      next = ButtonNamed("next", canvas);
      back = ButtonNamed("back", canvas);
      // Added before the StoryManager exists, so the tests can tell whether hooking up page
      // turning leaves earlier listeners in place.
      next->onClick.AddListener([this] { ++otherNext; });  // an action already there
      settings->storiesViewNextPage = next;
      settings->storiesViewPreviousPage = back;
      Object* set = e_->CreateObject("Pages");
      detector = set->AddComponent<SwipeDetector>();
      story = set->AddComponent<StoryManager>();
      for (int n = 1; n <= pages; ++n) {
        Object* page = e_->CreateObject("Page " + std::to_string(n), set->GetTransform());
        page->AddComponent<SpriteRenderer>();
        // 4 units are 480 pixels on the tablet, so a page at the origin takes presses up to 240
        // pixels from the screen's centre.
        page->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
        page->AddComponent<TextLanguage>()->languages = {{"EN", "page " + std::to_string(n)}};
        auto* ctrl = page->AddComponent<StoryPageController>();
        ctrl->pageNumber = n;
        controllers.push_back(ctrl);
      }
    });
    e_.Frames(1);
  }
  Button* ButtonNamed(const std::string& name, Object* canvas) {
    Object* o = e_->CreateObject<RectTransform>(name, canvas->GetTransform());
    return o->AddComponent<Button>();
  }
  // Whether each page is active, in page order. It reads every controller, so it must not be
  // called once a page has been destroyed.
  std::vector<bool> Shown() {
    std::vector<bool> out;
    for (auto* c : controllers) out.push_back(c->GetObject()->ActiveSelf());
    return out;
  }
  Input& input() { return e_->GetService<Input>(); }
  // Plays one whole swipe: a frame for the press, four for moves of 275 pixels each, and one for
  // the release. Each event gets its own frame, so the detector sees a moving finger and not a
  // single jump.
  void Swipe(bool left) {
    // Both ends lie more than 500 pixels from the centre at x = 960, outside the page's collider,
    // so the press begins a swipe without grabbing the page.
    const Vec2 from{left ? 1500.f : 400.f, 600}, to{left ? 400.f : 1500.f, 600};
    input().QueueFingerDown(0, from);
    e_.Frames(1);
    for (int i = 1; i <= 4; ++i) input().QueueFingerMove(0, from + (to - from) * (i / 4.0f)), e_.Frames(1);
    input().QueueFingerUp(0, to);
    e_.Frames(1);
  }

  // The engine owns the objects that the raw pointers below refer to, so they are good only while
  // e_ and those objects live.
  TestEngine e_;
  M* manager = nullptr;
  G* settings = nullptr;
  Button *next = nullptr, *back = nullptr;
  SwipeDetector* detector = nullptr;
  StoryManager* story = nullptr;
  std::vector<StoryPageController*> controllers;
  int otherNext = 0;
};

using T = std::vector<bool>;

}  // namespace

TEST_F(PageSet, ShowsTheFirstPageAndRegistersItWithTheManager) {
  EXPECT_EQ(Shown(), (T{true, false, false}));
  EXPECT_EQ(manager->getStoryManager(), story);
  EXPECT_EQ(manager->storyPageController.Get(), controllers[0]);
  EXPECT_EQ(story->pages.size(), 3u);
}

// current_page counts from 0: three presses of next go 1, 2 and stay at 2, and three of back go 1,
// 0 and stay at 0.
TEST_F(PageSet, TheButtonsTurnPagesAndStopAtTheEndsKeepingTheirOtherActions) {
  next->Press();
  EXPECT_EQ(Shown(), (T{false, true, false}));
  EXPECT_EQ(manager->storyPageController.Get(), controllers[1]);
  EXPECT_EQ(otherNext, 1);
  next->Press();
  next->Press();  // on the last page: nothing
  EXPECT_EQ(Shown(), (T{false, false, true}));
  EXPECT_EQ(story->current_page, 2);
  for (int i = 0; i < 3; ++i) back->Press();  // the third on the first page: nothing
  EXPECT_EQ(Shown(), (T{true, false, false}));
  EXPECT_EQ(story->current_page, 0);
  EXPECT_TRUE(e_.Log().Contains("Pages: 3"));
}

TEST_F(PageSet, ALeftSwipeTurnsOnARightSwipeBackAndLockedSwipesDoNothing) {
  Swipe(true);
  EXPECT_EQ(Shown(), (T{false, true, false}));
  Swipe(false);
  EXPECT_EQ(Shown(), (T{true, false, false}));
  // The same left swipe that turned the page above now has to leave it alone, and works again
  // after the unlock.
  manager->lockStorySwipe();
  Swipe(true);
  EXPECT_EQ(Shown(), (T{true, false, false}));
  manager->unlockStorySwipe();
  Swipe(true);
  EXPECT_EQ(Shown(), (T{false, true, false}));
}

TEST_F(PageSet, APageSlotWhoseObjectIsGoneLeavesNoPageShown) {
  // After the next frame controllers[1] may no longer be used, which is why this test checks
  // single pages instead of calling Shown().
  e_->Destroy(controllers[1]->GetObject());
  e_.Frames(1);
  next->Press();
  EXPECT_FALSE(controllers[0]->GetObject()->ActiveSelf());
  // The index moves onto the empty slot although nothing is shown there, so the next press reaches
  // the third page. The slot is neither skipped nor removed.
  EXPECT_EQ(story->current_page, 1);
  next->Press();
  EXPECT_TRUE(controllers[2]->GetObject()->ActiveSelf());
}

TEST_F(PageSet, ADraggedPageFadesWithDistanceAndComesBackOpaqueWhenLetGo) {
  StoryPageController* page = controllers[0];
  SpriteRenderer* sprite = page->spriteRdr.Get();
  ASSERT_TRUE(sprite);
  const Vec2 centre{960, 600};
  input().QueueFingerDown(0, centre);
  e_.Frames(1);
  ASSERT_TRUE(page->mouseDown) << "the press reached the page's collider";
  // 240 pixels at 120 a unit are 2 units. The alpha is then 0.5, and at 4 units it is 0, whichever
  // side the page is dragged to.
  input().QueueFingerMove(0, centre + Vec2(-240, 50));  // 2 units left (and a little up)
  e_.Frames(1);
  EXPECT_NEAR(page->GetTransform()->Position().x, -2, 1e-3f);
  EXPECT_NEAR(page->GetTransform()->Position().y, 0, 1e-6f) << "only sideways";
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3f);
  // Measured from the press, not from the last move: the page goes from 2 units left to 4 units
  // right.
  input().QueueFingerMove(0, centre + Vec2(480, 0));  // 4 units right
  e_.Frames(1);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  input().QueueFingerUp(0, centre + Vec2(480, 0));
  e_.Frames(1);
  EXPECT_FALSE(page->mouseDown);
  EXPECT_NEAR(page->GetTransform()->Position().x, 0, 1e-6f);
  EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));
}

namespace {
// The same scene with no page at all: the manager, the buttons and the StoryManager are there, but
// controllers stays empty.
class EmptyPageSet : public PageSet {
 protected:
  EmptyPageSet() : PageSet(0) {}
};
}  // namespace

// The StoryManager still registers itself with the manager, while the current page controller
// stays null. Pressing either button must not move the index off 0.
TEST_F(EmptyPageSet, RegistersNoPageAndItsButtonsDoNothing) {
  EXPECT_EQ(manager->getStoryManager(), story);
  EXPECT_FALSE(manager->storyPageController);
  next->Press();
  back->Press();
  EXPECT_EQ(story->current_page, 0);
}

// ---- the paging view ----------------------------------------------------------------------

namespace {

// A view 300 units wide holding `pages` pages side by side.
class Paging : public testing::Test {
 protected:
  // Lays the pages out at x = 0, 300, 600 and so on, inside a content whose pivot and anchors sit
  // on the view's left edge. Page i is therefore in view when the content stands at -300 * i, for
  // example -600 for page 2. The dot templates are registered before the scene is built; passing
  // dots = false leaves them out.
  explicit Paging(int pages = 5, bool dots = true) {
    if (dots) RegisterPageViewDots(*e_);
    e_->Build([&] {
      Object* canvas = e_->CreateObject<RectTransform>("Canvas");
      canvas->AddComponent<Canvas>();
      Object* viewObject = e_->CreateObject<RectTransform>("View", canvas->GetTransform());
      Rect(viewObject)->SetSizeDelta({300, 200});
      Object* contentObject = e_->CreateObject<RectTransform>("Content", viewObject->GetTransform());
      Rect(contentObject)->SetPivot({0, 0.5f});
      Rect(contentObject)->SetAnchors({0, 0.5f}, {0, 0.5f});
      for (int i = 0; i < pages; ++i) {
        Object* page = e_->CreateObject<RectTransform>("Page " + std::to_string(i), contentObject->GetTransform());
        Rect(page)->SetAnchors({0, 0.5f}, {0, 0.5f});
        Rect(page)->SetPivot({0, 0.5f});
        Rect(page)->SetAnchoredPosition({300.0f * static_cast<float>(i), 0});
        page->AddComponent<PageViewChild>();
      }
      Object* dotsObject = e_->CreateObject<RectTransform>("Dots", viewObject->GetTransform());
      view = viewObject->AddComponent<PageView>();
      view->content = Rect(contentObject);
      // With free movement and no inertia, the scroll view neither pulls the content back nor lets
      // it glide on, so the positions the tests read come from the paging alone.
      view->movementType = ScrollRect::MovementType::Unrestricted;
      view->inertia = false;
      view->pageIndicator = Rect(dotsObject);
      view->OnPageIndexChanged.AddListener([this](int from, int to) { changes.push_back({from, to}); });
    });
    e_.Frames(1);
  }
  static RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }
  // Three seconds are ample for the content to come to rest on its page; tests that read
  // ContentX() after a page change call this first.
  void Settle() { e_.Seconds(3); }
  // The dots by name, in order.
  std::vector<std::string> Dots() {
    std::vector<std::string> out;
    RectTransform* holder = view->pageIndicator.Get();
    for (int i = 0; i < holder->ChildCount(); ++i) {
      Object* d = holder->GetChild(i)->GetObject();
      // A dot being destroyed can still be among the holder's children, so it is left out of the
      // count.
      if (!d->IsDestroying()) out.push_back(d->Name() == PageView::kFullDot ? "full" : "empty");
    }
    return out;
  }
  // Lets go of a drag with the content at x after a last move of `speed` units.
  void ReleaseAt(float x, float speed) {
    view->content->SetAnchoredPosition({x, 0});
    view->lastDragSpeed = speed;
    PointerEventData e;
    view->OnEndDrag(e);
  }
  float ContentX() { return view->content->AnchoredPosition().x; }

  TestEngine e_;
  PageView* view = nullptr;
  std::vector<std::pair<int, int>> changes;
};

using S = std::vector<std::string>;

}  // namespace

// From -320 the throw would reach -1220, about page 4, but the drag began on page 1, so the result
// is held to page 2.
TEST_F(Paging, AFastDragMovesAtMostOnePageFromWhereItWas) {
  EXPECT_FLOAT_EQ(view->pageWidth, 300) << "taken at creation, with no size change";
  view->SetCurrentPage(1);
  Settle();
  EXPECT_NEAR(ContentX(), -300, 0.05f);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}}));
  ReleaseAt(-320, -30);  // thrown 900 units on: page 4's place
  Settle();
  EXPECT_EQ(view->currentPageIndex, 2);
  EXPECT_NEAR(ContentX(), -600, 0.05f);
  EXPECT_EQ(changes.back(), (std::pair<int, int>{1, 2}));
}

// Rounding half up would give 3 for the second release. Page 3 is only one page from page 2, so
// the limit of one page per drag does not decide the result; the rounding does. The speed is 0, so
// the position alone counts.
TEST_F(Paging, ADragEndingHalfAPageAwayRoundsToTheEvenPage) {
  view->SetCurrentPage(1);
  Settle();
  ReleaseAt(-450, 0);  // 1.5 pages: to 2
  EXPECT_EQ(view->currentPageIndex, 2);
  Settle();
  ReleaseAt(-750, 0);  // 2.5 pages: to 2 again
  EXPECT_EQ(view->currentPageIndex, 2);
}

// The dots are read straight after each call, without a frame between, so they have to be updated
// within SetCurrentPage. Indexes outside 0 to 4 are taken to the nearest end.
TEST_F(Paging, TheDotsFollowThePagesAndTheCurrentOne) {
  EXPECT_EQ(Dots(), (S{"full", "empty", "empty", "empty", "empty"}));
  view->SetCurrentPage(3);
  EXPECT_EQ(Dots(), (S{"empty", "empty", "empty", "full", "empty"}));
  view->SetCurrentPage(9);  // past the end: the last page
  EXPECT_EQ(view->currentPageIndex, 4);
  EXPECT_EQ(Dots(), (S{"empty", "empty", "empty", "empty", "full"}));
  view->SetCurrentPage(-2);
  EXPECT_EQ(view->currentPageIndex, 0);
}

TEST_F(Paging, PagesThatGoTakeTheIndexAndTheirDotsWithThem) {
  view->SetCurrentPage(4);
  Settle();
  // Counting upwards works because Destroy leaves the children in place until a frame runs. If
  // they went at once, the indexes would shift and the loop would miss pages.
  for (int i = 2; i < 5; ++i) e_->Destroy(view->content->GetChild(i)->GetObject());
  e_.Frames(2);
  EXPECT_EQ(view->PageCount(), 2);
  // Page 4 is gone and pages 0 and 1 remain, so the index falls to the last one left, and the
  // content settles at -300 to match.
  EXPECT_EQ(view->currentPageIndex, 1);
  EXPECT_EQ(Dots(), (S{"empty", "full"}));
  Settle();
  EXPECT_NEAR(ContentX(), -300, 0.05f) << "back on a page that is there";
  for (int i = 0; i < 2; ++i) e_->Destroy(view->content->GetChild(i)->GetObject());
  e_.Frames(2);
  EXPECT_EQ(view->currentPageIndex, 0);
  EXPECT_EQ(Dots(), S{}) << "no dot without a page";
  // With no pages there is no last page to clamp to, so both a direct call and a drag's end must
  // leave the index at 0.
  view->SetCurrentPage(3);
  EXPECT_EQ(view->currentPageIndex, 0);
  ReleaseAt(-100, -5);
  EXPECT_EQ(view->currentPageIndex, 0);
}

namespace {
class PagingWithoutWidth : public Paging {
 protected:
  // Runs after the base constructor has built the view and run its frame, so it replaces the width
  // of 300 already taken.
  PagingWithoutWidth() { view->pageWidth = 0; }
};
class PagingWithoutDots : public Paging {
 protected:
  PagingWithoutDots() : Paging(3, false) {}
};
}  // namespace

// The release happens where the content already stands, so a different position afterwards could
// only come from paging. A division by the zero width would show as an infinite or undefined
// position.
TEST_F(PagingWithoutWidth, NothingPagesAndNothingDividesByZero) {
  const float before = ContentX();
  ReleaseAt(before, -40);
  view->SetCurrentPage(2);
  Settle();
  EXPECT_TRUE(std::isfinite(ContentX()));
  EXPECT_FLOAT_EQ(ContentX(), before);
  EXPECT_TRUE(changes.empty());
}

// Two page changes follow the creation, and the count of exactly one shows that the error is not
// repeated with each of them.
TEST_F(PagingWithoutDots, MissingDotTemplatesGiveNoDotsAndOneError) {
  EXPECT_EQ(Dots(), S{});
  view->SetCurrentPage(2);
  view->SetCurrentPage(1);
  EXPECT_EQ(e_.Log().Count("no dot template"), 1);
}

// The page has no parent, so the search for a view above it finds nothing and must end in null,
// with the 40 by 30 size untouched.
TEST(PageViewChild, WithoutAViewAboveItStaysAsItIs) {
  TestEngine e;
  Object* page = e->CreateObject<RectTransform>("Page");
  static_cast<RectTransform*>(page->GetTransform())->SetSizeDelta({40, 30});
  PageViewChild* child = nullptr;
  e->Build([&] { child = page->AddComponent<PageViewChild>(); });
  e.Frames(1);
  EXPECT_EQ(child->GetParentPageView(), nullptr);
  EXPECT_EQ(static_cast<RectTransform*>(page->GetTransform())->SizeDelta(), Vec2(40, 30));
}

// ---- the selected book ----------------------------------------------------------------------

TEST(StoryInstancer, CopiesTheSelectedBooksTemplateAfterTheLibraryIsGoneOrLogsThatThereIsNone) {
  TestEngine e;
  // Makes the book from code under the path used as the selection below, so a copy can be placed
  // without an object from the library scene.
  e->RegisterTemplate("Prefabs/Books/Test", [](Engine& en, Transform* parent) {
    return en.CreateObject("Test book", parent);
  });
  e->RegisterScene("library", [](Engine& en) {
    Object* root = en.CreateObject("Tavik Stories");
    // Loading the reader drops the library's objects. The root has to survive, because the manager
    // on it carries the selection into the next scene.
    en.DontDestroyOnLoad(root);
    root->AddComponent<M>();
    root->AddComponent<G>();
    en.CreateObject("Test book");  // the library's own copy, gone with it
  });
  e->RegisterScene("reader", [](Engine& en) { en.CreateObject("Instancer")->AddComponent<StoryInstancer>(); });
  e->LoadSceneNow("library");
  e.Frames(1);

  // The selection comes before the load, since the instancer acts on it while the reader starts.
  M::Instance()->SetStorySelected("Prefabs/Books/Test");
  e->LoadSceneNow("reader");
  e.Frames(1);
  auto* instancer = e->FindObjectOfType<StoryInstancer>();
  ASSERT_TRUE(instancer && instancer->Placed());
  EXPECT_EQ(instancer->Placed()->GetTransform()->Position(), Vec3(1, 1, 1));
  EXPECT_TRUE(e.Log().Contains("- StoryInstancer - Story obj not null"));
  EXPECT_TRUE(e.Log().Contains("<ui><view> = SetUIStoryModeView()"));
  EXPECT_TRUE(e.Log().Contains("ShowUITop"));

  M::Instance()->SetStorySelected("");
  e->LoadSceneNow("reader");
  e.Frames(1);
  // Looked up again because the first instancer went with its scene when the reader was loaded a
  // second time.
  instancer = e->FindObjectOfType<StoryInstancer>();
  ASSERT_TRUE(instancer);
  EXPECT_FALSE(instancer->Placed());
  EXPECT_TRUE(e.Log().Contains("- StoryInstancer - Story obj NULL"));
}
