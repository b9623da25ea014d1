// The read button and the chapter list: the list following the zoom (and clamped when
// the camera goes back out), equal view sizes, one list per press, closing with and
// without a list, a book without its template or cover, open and locked cards, the
// exit that still reads, the page view's width, and the sounds on the way.

#include <gtest/gtest.h>

#include <string>

#include "library/UIChaptersReziseSlider.h"
#include "platform/audio/AudioSource.h"
#include "support/AudioTestSupport.h"
#include "ui/GlobalSoundsManager.h"
#include "library_rig.h"
#include "ui/UIResize.h"

using namespace platform;
using namespace librarytest;
using M = TavikStoriesManager;

namespace {

int Errors(LibraryRig& r) {
  int n = 0;
  // Each comparison adds 1 for an error entry and 0 for any other level.
  for (const LogEntry& e : r.test().Log().Entries()) n += e.level == LogLevel::Error;
  return n;
}

Object* Card(StoryChapters* list, int n) {
  // The number is the one in the card's name, counted from 1. The list must have that card,
  // because the result of the search is used at once.
  return list->GetTransform()->Find("Chapter_" + std::to_string(n))->GetObject();
}

}  // namespace

TEST(LibraryChapters, TheListGrowsAndFadesInWithTheZoomFromTheBookToTheChapterSize) {
  LibraryRig r;
  r.Build();
  r.OpenBook(1);
  ASSERT_EQ(r.cam->orthographicSize, 3);
  // The list is made by hand and not through the read button, so no zoom to the chapters starts
  // and the test can set the camera's size itself.
  Object* made = r.engine().Instantiate(*r.engine().LoadTemplate(kOpenList), r.Book(1)->GetTransform());
  auto* list = made->GetComponent<StoryChapters>();
  auto* group = made->GetComponent<CanvasGroup>();
  struct Row {
    float size, scale, alpha;
  };
  // In order: the list stops following once the zoom is complete.
  const Row rows[] = {{3, 0.6f, 0},    {3.5f, 0.6f, 0}, {2.6f, 0.8f, 0.5f},
                      {2.9f, 0.65f, 0.125f}, {2.2f, 1, 1},    {3, 1, 1}};
  // The progress is (3 - size) / (3 - 2.2). It is the alpha, and the scale is 0.6 + 0.4 *
  // progress: at 2.6 that is 0.5 and 0.8. At 3.5 it would be negative and is held at 0. The last
  // row returns to 3 after the zoom was complete at 2.2, and the list stays at full size.
  for (const Row& row : rows) {
    r.cam->orthographicSize = row.size;
    r.Frames(1);
    EXPECT_NEAR(list->scale, row.scale, 1e-5f) << row.size;
    EXPECT_NEAR(made->GetTransform()->LocalScale().x, row.scale, 1e-5f) << row.size;
    EXPECT_NEAR(group->alpha, row.alpha, 1e-5f) << row.size;
    EXPECT_GE(list->orthLerp, 0) << row.size;
  }
}

TEST(LibraryChapters, TheReadButtonOpensTheListAtItsSmallestAndTheZoomBringsItToFullSize) {
  LibraryRig r;
  r.Build();
  r.OpenBook(1);
  r.TapReadButton(1);
  ASSERT_EQ(r.Lists().size(), 1u);
  StoryChapters* list = r.Lists()[0];
  EXPECT_EQ(list->GetTransform()->Parent()->GetObject(), r.Book(1));
  // Both limits stand for the same early moment: a progress of 0.05 is an alpha of 0.05 and a
  // scale of 0.6 + 0.4 * 0.05 = 0.62. A list that appeared at full size and shrank afterwards
  // would fail here.
  EXPECT_LT(list->scale, 0.62f);
  EXPECT_LT(list->getCanvasAlpha(), 0.05f);
  r.Seconds(3);
  EXPECT_FLOAT_EQ(list->scale, 1);
  EXPECT_FLOAT_EQ(list->getCanvasAlpha(), 1);
  EXPECT_TRUE(r.Book(1)->GetComponent<Animator>()->GetBool(ReadBookButton::kShowChapters));
  EXPECT_EQ(r.ButtonOf(1)->GetComponent<SpriteRenderer>()->color.a, 0) << "the button faded out";
  EXPECT_TRUE(M::chaptersOpened);
  EXPECT_EQ(r.test().Log().Count(">> Read Book"), 1);
  EXPECT_TRUE(r.test().Log().Contains(">> AnimateViewToChapters RGBA(0.800, 0.350, 0.300, 1.000)"));
}

TEST(LibraryChapters, WithEqualViewSizesTheListShowsAtFullSizeAtOnce) {
  LibraryRig::Options o;
  // With both sizes at 2.5 the zoom has no range, and its progress would be 0 / 0. The list has to
  // count as fully zoomed, without any time passing.
  o.bookSize = o.chaptersSize = 2.5f;
  LibraryRig r(o);
  r.Build();
  r.OpenBook(0);
  r.TapReadButton(0);
  ASSERT_EQ(r.Lists().size(), 1u);
  EXPECT_EQ(r.Lists()[0]->scale, 1);
  EXPECT_EQ(r.Lists()[0]->getCanvasAlpha(), 1);
}

TEST(LibraryChapters, ASecondPressMakesNoSecondListAndTheLibraryClosesTheOneThereIs) {
  LibraryRig r;
  r.Build();
  r.OpenChapters(1);
  r.ReadButton(1)->ReadBook();  // the button keeps its collider: a second tap comes here
  r.Frames(1);
  EXPECT_EQ(r.Lists().size(), 1u);
  EXPECT_EQ(r.test().Log().Count(">> Read Book"), 1);

  r.ClickLibraryButton();
  r.Frames(1);
  // Closing starts a fade and does not remove the list at once: a frame later it is still there,
  // marked as hiding.
  ASSERT_EQ(r.Lists().size(), 1u);
  EXPECT_TRUE(r.Lists()[0]->hide);
  // A press during the fade must neither make a new list nor stop the old one from going away,
  // which the empty result a second later confirms.
  r.ReadButton(1)->ReadBook();  // still fading out: still its list
  r.Seconds(1);
  EXPECT_TRUE(r.Lists().empty());
  EXPECT_FALSE(r.Book(1)->GetComponent<Animator>()->GetBool(ReadBookButton::kShowChapters));
  EXPECT_EQ(r.ButtonOf(1)->GetComponent<SpriteRenderer>()->color.a, 1) << "the button is back for the next visit";
  EXPECT_EQ(Errors(r), 0);
}

TEST(LibraryChapters, ClosingWithoutAListOrTwiceOnlyClosesTheCover) {
  LibraryRig r;
  r.Build();
  r.OpenChapters(2);
  ReadBookButton* read = r.ReadButton(2);
  // The second call meets a list that is already closing, and the one after the wait meets none.
  // Both have to pass without logging an error.
  read->resetBookOptions();
  read->resetBookOptions();
  r.Seconds(1);
  EXPECT_TRUE(r.Lists().empty());
  read->resetBookOptions();  // no list any more
  r.Frames(2);
  EXPECT_FALSE(r.Book(2)->GetComponent<Animator>()->GetBool(ReadBookButton::kShowChapters));
  EXPECT_EQ(Errors(r), 0);
}

TEST(LibraryChapters, ABookWithoutItsListTemplateOrCoverZoomsButItsReadButtonOnlySaysSoOnce) {
  LibraryRig::Options o;
  // The entries go by book index. Book_1 gets a template path that leads nowhere, and Book_2 gets
  // a good one but loses its cover below, so each lacks one different thing.
  o.lists = {kOpenList, "Prefabs/Chapters/Missing", kOpenList};
  o.adjustBook = [](Object& book, int i) {
    if (i == 2) book.GetComponent<SpriteRenderer>()->sprite = nullptr;
  };
  LibraryRig r(o);
  r.Build();
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    r.OpenBook(i);
    EXPECT_EQ(r.cam->orthographicSize, 3);
    r.TapReadButton(i);
    // A second press right after the tap. The message about the book must still be counted once,
    // so it is not repeated for each press.
    r.ReadButton(i)->ReadBook();
    r.Seconds(3);
    EXPECT_TRUE(r.Lists().empty());
    // If this were set without a list on screen, the library would behave as if chapters were open
    // and ignore taps on books.
    EXPECT_FALSE(M::chaptersOpened);
    EXPECT_EQ(r.cam->orthographicSize, 3);
    EXPECT_EQ(r.test().Log().Count("the book Book_" + std::to_string(i)), 1);
    // Back to the library before the next round, because both books are tried on the same shelf
    // and a book can be opened only from there.
    r.ClickLibraryButton();
    r.Seconds(3);
  }
  EXPECT_EQ(r.test().Log().Count(">> Read Book"), 0);
}

TEST(LibraryChapters, ATapOnAnOpenCardRecordsItFadesTheListOutAndTheOverlayIn) {
  LibraryRig r;
  r.Build();
  r.OpenChapters(1);
  StoryChapters* list = r.Lists().at(0);
  Object* card = Card(list, 2);
  const TavikStoriesGlobalVariables& g = *r.settings;
  EXPECT_TRUE(card->GetComponent<Button>()->interactable);
  EXPECT_EQ(card->GetComponent<Image>()->color, g.chapterPageNormalColor);
  EXPECT_EQ(card->GetTransform()->Find("Chapter_Number")->GetObject()->GetComponent<Text>()->color,
            g.chapterNumberNormalColor);
  EXPECT_EQ(card->GetTransform()->Find("Chapter_Title")->GetObject()->GetComponent<Text>()->color,
            g.chapterTitleNormalColor);

  // One tap runs the whole chain: press, click, the chapter's number recorded, the overlay started
  // and the list told to hide.
  r.TapScreen(uitest::UiScene::ScreenOf(card));
  EXPECT_EQ(M::chapterSelected, 2);
  EXPECT_TRUE(r.test().Log().Contains(">> SCC - Down"));
  EXPECT_TRUE(r.test().Log().Contains(">> SCC - Click"));
  EXPECT_GE(r.test().Log().Count(">> FadeInOverlay"), 1);
  EXPECT_TRUE(list->hide);
  // Long enough for the fade to finish, so the alpha must be exactly 0 and not just small.
  r.Seconds(0.6);
  EXPECT_EQ(list->getCanvasAlpha(), 0);
}

TEST(LibraryChapters, ALockedCardOnlyRecordsItsNumber) {
  LibraryRig::Options o;
  // The second entry belongs to Book_1, the book opened below.
  o.lists = {kOpenList, kLockedList};
  LibraryRig r(o);
  r.Build();
  r.OpenChapters(1);
  StoryChapters* list = r.Lists().at(0);
  Object* card = Card(list, 1);
  const TavikStoriesGlobalVariables& g = *r.settings;
  EXPECT_FALSE(card->GetComponent<Button>()->interactable);
  EXPECT_EQ(card->GetComponent<Image>()->color, g.chapterPageLockedColor);
  EXPECT_EQ(card->GetTransform()->Find("Chapter_Number")->GetObject()->GetComponent<Text>()->color,
            g.chapterNumberLockedColor);
  EXPECT_EQ(card->GetTransform()->Find("Chapter_Title")->GetObject()->GetComponent<Text>()->color,
            g.chapterTitleLockedColor);

  r.TapScreen(uitest::UiScene::ScreenOf(card));
  // The number is recorded even though the button is not interactable, so a recorded chapter does
  // not mean that it may be read. What sets a locked card apart is that no overlay starts and the
  // list stays fully visible.
  EXPECT_EQ(M::chapterSelected, 1);
  EXPECT_TRUE(r.test().Log().Contains(">> SCC - Click"));
  EXPECT_FALSE(r.test().Log().Contains(">> FadeInOverlay"));
  EXPECT_FALSE(list->hide);
  EXPECT_EQ(list->getCanvasAlpha(), 1);
}

TEST(LibraryChapters, APointerLeavingACardCloseToItsPressStillReadsTheChapter) {
  struct Case {
    float away;  // pixels from the press
    bool reads;
  };
  // The distance has to be below 25 pixels: 24 still reads and 25 does not.
  for (const Case c : {Case{0, true}, Case{24, true}, Case{25, false}, Case{80, false}}) {
    SCOPED_TRACE(c.away);
    LibraryRig r;
    r.Build();
    r.OpenChapters(0);
    auto* card = Card(r.Lists().at(0), 2)->GetComponent<StoriesChapterController>();
    PointerEventData e;
    e.position = {500, 400};
    // The handlers are called directly with made-up positions, so the distance is exact and no
    // release or click takes part.
    card->OnPointerDown(e);
    e.position += Vec2(0, c.away);
    card->OnPointerExit(e);
    EXPECT_TRUE(r.test().Log().Contains(">> SCC - Exit"));
    EXPECT_EQ(r.test().Log().Contains(">> FadeInOverlay"), c.reads);
    // The 0 shows that a press alone records nothing. The value is static, so it also shows that a
    // new library starts without the chapter chosen in the round before.
    EXPECT_EQ(M::chapterSelected, c.reads ? 2 : 0);
  }
}

TEST(LibraryChapters, ThePageViewTakesSixtyPerCentOfTheCanvasOnATabletAndSeventyOnAPhone) {
  struct Case {
    float wcanvas, width;
  };
  // The tablet share starts above 250: 251 gives 60 % of the 1000 wide canvas, while 250 itself
  // still gives 70 %.
  for (const Case c : {Case{300, 600}, Case{251, 600}, Case{250, 700}, Case{200, 700}}) {
    SCOPED_TRACE(c.wcanvas);
    TestEngine e;
    // A static value shared by all users of UIResize, so it must be set before the frame in which
    // the slider works out its width.
    UIResize::wcanvas = c.wcanvas;
    Object* canvas = e->CreateObject<RectTransform>("Chapters");
    static_cast<RectTransform*>(canvas->GetTransform())->SetSizeDelta({1000, 500});
    Object* view = e->CreateObject<RectTransform>("PageView", canvas->GetTransform());
    static_cast<RectTransform*>(view->GetTransform())->SetSizeDelta({400, 300});
    auto* slider = canvas->AddComponent<UIChaptersReziseSlider>();
    slider->canvas = static_cast<RectTransform*>(canvas->GetTransform());
    slider->pageView = static_cast<RectTransform*>(view->GetTransform());
    e.Frames(1);
    EXPECT_FLOAT_EQ(slider->w, c.width);
    EXPECT_FLOAT_EQ(slider->pageView->GetRect().width, c.width);
    // The view started at 400 by 300. Its width is replaced and its height must be left alone.
    EXPECT_FLOAT_EQ(slider->pageView->GetRect().height, 300);
  }
}

TEST(LibraryChapters, EachStepOfTheRoadToAChapterPlaysItsSound) {
  LibraryRig r;
  r.Build();
  Object* o = r.engine().CreateObject("Sounds");
  auto* sounds = o->AddComponent<GlobalSoundsManager>();
  sounds->isPersistent = false;
  sounds->btnAudioSrc = o->AddComponent<AudioSource>();
  sounds->bookAudioSrc = o->AddComponent<AudioSource>();
  sounds->btn2Clip = audio_test::Named("btn2", 0.5);
  sounds->bookOpenClip = audio_test::Named("open", 0.5);
  sounds->bookChapterChangedClip = audio_test::Named("chapter", 0.5);
  r.manager->globalSoundsManager = sounds;
  // Gives the name of the clip a source holds, or an empty string when it holds none. It tells
  // which clip was chosen last, not whether it is still sounding.
  const auto playing = [&](const Ref<AudioSource>& s) { return s->clip ? s->clip->Name() : std::string(); };

  r.OpenBook(0);
  EXPECT_EQ(playing(sounds->btnAudioSrc), "btn2");
  r.TapReadButton(0);
  EXPECT_EQ(playing(sounds->bookAudioSrc), "open");
  r.Seconds(3);
  StoryChapters* list = r.Lists().at(0);
  list->PlayChapterChangeSound();
  EXPECT_EQ(playing(sounds->bookAudioSrc), "chapter");
  // The source still holds btn2 from opening the book. Without clearing it, the check after the
  // tap would pass even if the card set no sound.
  sounds->btnAudioSrc->clip = nullptr;
  r.TapScreen(uitest::UiScene::ScreenOf(Card(list, 1)));
  EXPECT_EQ(playing(sounds->btnAudioSrc), "btn2");
}

TEST(LibraryChapters, WhileAListIsOpenTapsOnBooksAreIgnoredAndASecondTapOnACardRepeatsItsSteps) {
  LibraryRig r;
  r.Build();
  r.OpenChapters(1);
  const Vec3 at = r.CameraPosition();
  auto* other = r.Book(2)->GetComponent<ZoomToBook>();
  // Calling the handlers directly shows that they turn the tap down themselves while chapters are
  // open: the camera, its size and the selected story all stay as they were.
  other->OnTouchDown();  // its collider is off: straight to its handlers
  other->OnTouchUp();
  r.Seconds(3);
  EXPECT_EQ(r.CameraPosition(), at);
  EXPECT_EQ(r.cam->orthographicSize, 2.2f);
  EXPECT_EQ(r.manager->story_selected, "Prefabs/Books/Book_1");

  Object* card = Card(r.Lists().at(0), 1);
  r.TapScreen(uitest::UiScene::ScreenOf(card));
  // One tap may log this more than once, so the second tap is checked against the count so far and
  // not against a fixed number.
  const int fades = r.test().Log().Count(">> FadeInOverlay");
  EXPECT_GE(fades, 1);
  // The list is already fading out from the first tap, yet its card still takes this one and
  // records the same chapter again.
  r.TapScreen(uitest::UiScene::ScreenOf(card));
  EXPECT_GT(r.test().Log().Count(">> FadeInOverlay"), fades);
  EXPECT_EQ(M::chapterSelected, 1);
}
