// The library camera on a small shelf: position, size and colour in each view and back,
// by day and by night; the library button acting once per visit; the short zoom that
// ends short; moves dropped while the shelf is held; the colour landing on its target;
// books left out of the shelf; a new library forgetting the last one's list and press;
// one zoom at a time; the companion's lines; the title and the library icon.

#include <gtest/gtest.h>

#include <string>

#include "ar/CompanionSentences.h"
#include "library_rig.h"

using namespace platform;
using namespace librarytest;
using M = TavikStoriesManager;

namespace {

// The sentence comes back through a static member that the next call replaces. Returning a copy
// keeps earlier results intact.
std::string Sentence(const std::string& id) {
  CompanionSentences::SetMessageCompanion(id, false);
  return CompanionSentences::sentence;
}

// Within 1 % of the way from `from` to `to`.
void ExpectArrived(Vec3 at, Vec3 from, Vec3 to, const std::string& what) {
  // The allowance grows with the length of the move: one of 4 units may end 0.04 away, and one of
  // no length must match exactly. The z has no allowance, as the views do not change it.
  EXPECT_LE(glm::distance(at, to), 0.01f * glm::distance(from, to))
      << what << ": at (" << at.x << ", " << at.y << "), target (" << to.x << ", " << to.y << ")";
  EXPECT_EQ(at.z, to.z) << what;
}

}  // namespace

TEST(LibraryCamera, EachViewPlacesSizesAndColoursTheCameraAndTheLibraryButtonBringsTheShelfBack) {
  struct Case {
    bool night, viaChapters;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.night ? "night" : "day") + (c.viaChapters ? ", from the chapters" : ", from the book"));
    LibraryRig::Options o;
    o.night = c.night;
    LibraryRig r(o);
    r.Build();
    // The library, as placed.
    EXPECT_EQ(r.CameraPosition(), kCameraStart);
    EXPECT_EQ(r.cam->orthographicSize, 5);
    EXPECT_EQ(r.cam->backgroundColor, o.placed);
    EXPECT_TRUE(r.gallery->Enabled());

    r.OpenBook(1);
    // The camera rests half a unit below the book's middle and keeps its z, so the book grows
    // through orthographicSize and not through a closer camera.
    const Vec3 bookView{kBookSpacing, -0.5f, kCameraStart.z};
    ExpectArrived(r.CameraPosition(), kCameraStart, bookView, "book view");
    // The position may end slightly off, but the size has to land exactly.
    EXPECT_EQ(r.cam->orthographicSize, 3);
    EXPECT_EQ(r.cam->backgroundColor, o.placed);
    EXPECT_EQ(r.libraryBtn->sprite, r.inactiveIcon);
    EXPECT_FALSE(r.gallery->Enabled());
    EXPECT_TRUE(r.topBar->GetBool("show"));
    EXPECT_TRUE(r.ButtonCollider(1)->Enabled());

    // The start of the next leg. ExpectArrived measures its allowance from here, where the camera
    // really stopped, and not from the ideal book view.
    Vec3 before = r.CameraPosition();
    if (c.viaChapters) {
      r.TapReadButton(1);
      r.Seconds(10);  // the colour eases for several seconds before it lands
      // The target is taken from the read button where it stands now, with the camera half a unit
      // above it.
      const Vec3 button = r.ButtonOf(1)->GetTransform()->Position();
      ExpectArrived(r.CameraPosition(), before, {button.x, button.y + 0.5f, kCameraStart.z}, "chapter view");
      EXPECT_EQ(r.cam->orthographicSize, 2.2f);
      EXPECT_EQ(r.cam->backgroundColor, kBookColor);
      EXPECT_FALSE(r.topBar->GetBool("show"));
      EXPECT_EQ(r.libraryBtn->sprite, r.inactiveIcon);
      EXPECT_EQ(r.BookAlpha(1), 0);
      EXPECT_TRUE(M::chaptersOpened);
      before = r.CameraPosition();
    }

    r.ClickLibraryButton();
    r.Seconds(10);
    // The way back keeps x and returns y to 0, so the shelf stays centred on the book just
    // visited.
    ExpectArrived(r.CameraPosition(), before, {before.x, 0, kCameraStart.z}, "library view");
    EXPECT_EQ(r.cam->orthographicSize, 5);
    // The day or night colour comes in only after the chapters, which had replaced the background
    // with kBookColor. Straight from the book view the background was not touched, so the placed
    // colour stays.
    EXPECT_EQ(r.cam->backgroundColor, c.viaChapters ? (c.night ? kNight : kDay) : o.placed);
    EXPECT_EQ(r.libraryBtn->sprite, r.activeIcon);
    EXPECT_TRUE(r.topBar->GetBool("show"));
    EXPECT_TRUE(r.gallery->Enabled());
    EXPECT_FALSE(M::chaptersOpened);
    EXPECT_EQ(r.BookAlpha(1), 1);
    EXPECT_TRUE(r.Lists().empty());
    // The shelf must be ready for another visit: each book exactly on its place and open to taps,
    // each read button closed to them.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.Book(i)->GetTransform()->Position(), r.Book(i)->GetComponent<MoveBooks>()->init_pos) << i;
      EXPECT_TRUE(r.Book(i)->GetComponent<BoxCollider2D>()->Enabled()) << i;
      EXPECT_FALSE(r.ButtonCollider(i)->Enabled()) << i;
    }
  }
}

TEST(LibraryCamera, TheLibraryButtonActsOncePerVisitToABook) {
  LibraryRig r;
  r.Build();
  r.ClickLibraryButton();  // already in the library
  r.Seconds(1);
  // This line is logged when the button does its work, so its count tells how many clicks took
  // effect.
  EXPECT_EQ(r.test().Log().Count("ShowUITop ()"), 0);
  EXPECT_EQ(r.CameraPosition(), kCameraStart);

  r.OpenBook(2);
  r.ClickLibraryButton();
  // Only ten frames pass, so the second click comes early on the way back. It must not start the
  // return again.
  r.Frames(10);
  r.ClickLibraryButton();
  r.Seconds(3);
  EXPECT_EQ(r.test().Log().Count("ShowUITop ()"), 1);
  EXPECT_EQ(r.cam->orthographicSize, 5);
}

TEST(LibraryCamera, AShortZoomEndsShortOfItsPlaceButItsSizeLands) {
  LibraryRig::Options o;
  o.timeToZoom = 0.5f;
  LibraryRig r(o);
  r.Build();
  const Vec3 target{kBookSpacing, -0.5f, kCameraStart.z};
  r.zoom->ZoomToBook({kBookSpacing, 0}, r.Book(1)->GetComponent<MoveBooks>());
  r.Seconds(1);
  const Vec3 stopped = r.CameraPosition();
  // The move is at least 4 units long, so the camera stops more than 0.8 short of the book view.
  // The size follows a different rule and still reaches 3 exactly.
  EXPECT_GT(glm::distance(stopped, target), 0.2f * glm::distance(kCameraStart, target));
  EXPECT_EQ(r.cam->orthographicSize, 3);
  r.Seconds(1);
  EXPECT_EQ(r.CameraPosition(), stopped) << "the position move has ended";
}

TEST(LibraryCamera, MovesAskedForWhileTheShelfIsHeldAreDropped) {
  LibraryRig r;
  r.Build();
  r.zoom->lockZoom();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.Book(i)->GetComponent<BoxCollider2D>()->Enabled()) << i;
  // With the colliders off a tap could not get this far. Calling the moves directly shows that
  // they check the hold themselves.
  r.zoom->ZoomToBook({kBookSpacing, 0}, r.Book(1)->GetComponent<MoveBooks>());
  r.zoom->updateCameraPosition({1, 1});
  r.Seconds(3);
  EXPECT_EQ(r.CameraPosition(), kCameraStart);
  EXPECT_EQ(r.cam->orthographicSize, 5);

  r.zoom->unlockZoom();
  // Releasing the shelf gives back the books' colliders and no others; with no book zoomed, the
  // read buttons stay off.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(r.Book(i)->GetComponent<BoxCollider2D>()->Enabled()) << i;
    EXPECT_FALSE(r.ButtonCollider(i)->Enabled()) << i;
  }
}

TEST(LibraryCamera, TheBackgroundColourLandsExactlyOnTheLastColourAskedFor) {
  LibraryRig r;
  r.Build();
  // The two colours differ in alpha too, so all four channels have to land. The uneven fractions
  // would expose a value that only came close.
  const Color first{0.7f, 0.123456f, 0.9f, 1}, last{0.333333f, 0.987654f, 0.0123f, 0.5f};
  r.zoom->setCameraColor(first);
  r.Frames(5);
  r.zoom->setCameraColor(last);
  // Counted while the colour is still changing, so a smaller count afterwards means that its
  // sequence finished and does not idle on.
  const size_t sequences = r.engine().SequenceCount();
  r.Seconds(30);
  EXPECT_EQ(r.cam->backgroundColor, last);
  EXPECT_LT(r.engine().SequenceCount(), sequences) << "the colour sequence has ended";
}

TEST(LibraryCamera, ABookWithoutItsColliderOrSlidesIsLeftOutOfTheShelfWithOneWarning) {
  LibraryRig::Options o;
  o.books = 3;
  // Book_1 loses its collider and Book_2 its slides, which leaves Book_0 as the one complete book.
  o.adjustBook = [](Object& book, int i) {
    if (i == 1) book.GetEngine().Destroy(book.GetComponent<BoxCollider2D>());
    if (i == 2) book.GetEngine().Destroy(book.GetComponent<MoveBooks>());
  };
  LibraryRig r(o);
  r.Build();
  ASSERT_EQ(r.zoom->getBooks().size(), 1u);
  EXPECT_EQ(r.zoom->getBooks()[0].Get(), r.Book(0));
  // Books, colliders and slides are kept in separate lists, which must stay in step: a book left
  // out of one is left out of all three.
  EXPECT_EQ(r.zoom->booksColliders.size(), 1u);
  EXPECT_EQ(r.zoom->booksMoveScr.size(), 1u);
  EXPECT_EQ(r.test().Log().Count("Book_1"), 1);
  EXPECT_EQ(r.test().Log().Count("Book_2"), 1);
  r.OpenBook(0);
  EXPECT_EQ(r.cam->orthographicSize, 3);
}

TEST(LibraryCamera, ANewLibraryForgetsTheListAndThePressOfTheLastOne) {
  LibraryRig r;
  // These are static members, so they outlive the library that set them. Setting them before Build
  // stands in for that, and opening a book afterwards shows that taps work again.
  M::chaptersOpened = true;  // as the library left them when the reader opened
  StoryGalleryController::mouseDown = true;
  r.Build();
  EXPECT_FALSE(M::chaptersOpened);
  EXPECT_FALSE(StoryGalleryController::mouseDown);
  r.OpenBook(1);
  EXPECT_EQ(r.cam->orthographicSize, 3);
  EXPECT_EQ(r.manager->story_selected, "Prefabs/Books/Book_1");
}

TEST(LibraryCamera, ATapOnAnotherBookDuringTheZoomIsNotASecondZoom) {
  LibraryRig r;
  r.Build();
  r.TapBook(1);
  // The zoom is under way and the collider of the other book is already off, so the tap below
  // finds nothing to hit and the selected story stays Book_1.
  r.Seconds(0.2);
  EXPECT_FALSE(r.Book(2)->GetComponent<BoxCollider2D>()->Enabled());
  r.TapBook(2);  // where it is now, sliding away
  r.Seconds(3);
  ExpectArrived(r.CameraPosition(), kCameraStart, {kBookSpacing, -0.5f, kCameraStart.z}, "book view");
  EXPECT_TRUE(r.ButtonCollider(1)->Enabled());
  EXPECT_FALSE(r.ButtonCollider(2)->Enabled());
  EXPECT_EQ(r.manager->story_selected, "Prefabs/Books/Book_1");
}

TEST(LibraryCamera, TheCompanionGreetsThenSpeaksOfTheBookAndOfReading) {
  LibraryRig r;
  r.Build();
  // Copied before Sentence runs, as that replaces the shared sentence. Either of two greetings may
  // come up, so both are accepted.
  const std::string greeting = r.companionText->text;
  EXPECT_TRUE(greeting == Sentence("companion_hello_discover_redcap") ||
              greeting == Sentence("companion_hello_go_to_read"))
      << greeting;
  EXPECT_TRUE(r.test().Log().Contains("Start Zooming Function"));
  r.OpenBook(0);
  EXPECT_EQ(r.companionText->text, Sentence("companion_you_know_redcap_like_read"));
  r.ClickLibraryButton();
  // One frame is enough: the line changes with the click and does not wait for the camera to
  // arrive.
  r.Frames(1);
  EXPECT_EQ(r.companionText->text, Sentence("companion_go_to_read"));
}

TEST(LibraryCamera, TheTitleIsItsTextInTheLibraryItsIconInTheBookViewAndHiddenInTheChapterView) {
  LibraryRig r;
  r.Build();
  // Reads the width anew at each call, since every view may change it.
  const auto width = [&] { return static_cast<RectTransform*>(r.title->GetTransform())->SizeDelta().x; };
  r.Seconds(5);  // the width eases for a few seconds before it lands
  // A new library shows the library's look, whatever the reader left on the top bar.
  EXPECT_EQ(r.libraryBtn->sprite, r.activeIcon);
  EXPECT_EQ(width(), r.title->textWidth);
  EXPECT_EQ(r.title->text->color.a, 1);

  r.OpenBook(0);
  EXPECT_EQ(width(), kTitleIconWidth);
  // Between the library and the book view, icon and text trade places through their own alphas.
  EXPECT_EQ(r.title->icon->color.a, 1);
  EXPECT_EQ(r.title->text->color.a, 0);
  r.TapReadButton(0);
  r.Seconds(3);
  // The chapter view hides the title as a whole through its group. Coming back therefore takes two
  // things: the group at 1 again, and the text showing in place of the icon.
  EXPECT_EQ(r.title->cgroup->alpha, 0);
  r.ClickLibraryButton();
  r.Seconds(3);
  EXPECT_EQ(r.title->cgroup->alpha, 1);
  EXPECT_EQ(width(), r.title->textWidth);
  EXPECT_EQ(r.title->text->color.a, 1);
  EXPECT_EQ(r.title->icon->color.a, 0);
}
