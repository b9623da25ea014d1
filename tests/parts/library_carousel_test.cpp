// The shelf around the zoom: which way books slide and how fast, their return, the
// sideways drag against a tap (a drag ending on a book is no tap), and the drag's limits.

#include <gtest/gtest.h>

#include <string>

#include "library_rig.h"

using namespace platform;
using namespace librarytest;

namespace {

// One book with its slides at the origin, started.
struct LoneBook {
  LoneBook() {
    Object* o = e->CreateObject("Book");
    move = o->AddComponent<MoveBooks>();
    e.Frames(1);
  }
  Vec3 At() const { return move->GetTransform()->Position(); }
  TestEngine e;
  MoveBooks* move;
};

// Screen pixels per world unit of the camera now.
float PixelsPerUnit(const LibraryRig& r) { return r.cam->PixelHeight() / (2 * r.cam->orthographicSize); }

}  // namespace

TEST(LibraryCarousel, ABookSlidesAwayFromTheZoomedOneUpDownOrSidewaysByItsLimit) {
  struct Case {
    Vec3 from, to;
  };
  const Case cases[] = {
      {{0, 2, 0}, {0, -5, 0}},   // the zoomed book above: down
      {{0, -2, 0}, {0, 5, 0}},   // below: up
      {{3, 0, 0}, {-5, 0, 0}},   // on its row to the right: left
      {{-3, 0, 0}, {5, 0, 0}},   // to the left: right
      {{3, 2, 0}, {0, -5, 0}},   // above and to the right: the rows come first
      {{0, 0, 0}, {0, 0, 0}},    // itself: it stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from (" + std::to_string(c.from.x) + ", " + std::to_string(c.from.y) + ")");
    {
      LoneBook forced;
      forced.move->ForcedMoveAwayFromPosition(c.from);
      EXPECT_EQ(forced.At(), c.to);
    }
    LoneBook sliding;  // one engine at a time
    sliding.move->MoveAwayFromPosition(c.from);
    sliding.e.Seconds(2);
    EXPECT_EQ(sliding.At(), c.to);
  }
}

TEST(LibraryCarousel, WithTheDefaultsABookSlidesFiveUnitsInOneAndAQuarterSecondsAndLandsBackOnItsPlace) {
  LoneBook b;
  b.move->MoveAwayFromPosition({0, 1, 0});
  b.e.Seconds(1.0);
  EXPECT_NEAR(b.At().y, -4, 1.0f / 15);
  b.e.Seconds(0.25);
  EXPECT_NEAR(b.At().y, -5, 1e-4f);
  b.e.Seconds(1);
  EXPECT_EQ(b.At(), Vec3(0, -5, 0)) << "it stops at its limit";
  b.move->MoveToInitPosition();
  b.e.Seconds(0.5);
  EXPECT_GT(b.At().y, -5);
  b.e.Seconds(5);
  EXPECT_EQ(b.At(), Vec3(0, 0, 0));
}

TEST(LibraryCarousel, ABookGivenALookingPositionStartsAlreadySlidAway) {
  TestEngine e;
  Object* zoomed = e->CreateObject("Zoomed");
  zoomed->GetTransform()->SetPosition({4, 0, 0});
  Object* o = e->CreateObject("Book");
  o->GetTransform()->SetPosition({1, 0, 0});
  auto* move = o->AddComponent<MoveBooks>();
  move->initialLookingPosition = zoomed->GetTransform();
  e.Frames(1);
  EXPECT_EQ(move->init_pos, Vec3(1, 0, 0));
  EXPECT_EQ(o->GetTransform()->Position(), Vec3(-4, 0, 0));
}

TEST(LibraryCarousel, TheOtherBooksSlideOutOfTheBookViewAndBackWhileTheZoomedOneStays) {
  LibraryRig r;
  r.Build();
  r.OpenBook(1);
  EXPECT_EQ(r.Book(0)->GetTransform()->Position(), Vec3(-5, 0, 0));
  EXPECT_EQ(r.Book(1)->GetTransform()->Position(), Vec3(kBookSpacing, 0, 0));
  EXPECT_EQ(r.Book(2)->GetTransform()->Position(), Vec3(2 * kBookSpacing + 5, 0, 0));
  r.ClickLibraryButton();
  r.Seconds(5);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(r.Book(i)->GetTransform()->Position(), Vec3(kBookSpacing * static_cast<float>(i), 0, 0)) << i;
}

TEST(LibraryCarousel, ADragEndingOnABookMovesTheShelfAndNeitherZoomsNorSlidesABook) {
  LibraryRig r;
  r.Build();
  const Vec3 book = r.Book(1)->GetTransform()->Position();
  const Vec2 press = r.Screen(book);
  const float ppu = PixelsPerUnit(r);
  r.input().QueueMouseDown(press);
  r.Frames(1);
  // The finger goes 1.5 units to the left and 0.3 back, over several frames.
  for (int step = 1; step <= 5; ++step) {
    r.input().QueueMouseMove(press - Vec2(0.3f * ppu * static_cast<float>(step), 0));
    r.Frames(1);
    EXPECT_EQ(r.zoom->zoomLock, step >= 2) << step;  // 0.3 is within the sensitivity of 0.5
  }
  r.input().QueueMouseMove(press - Vec2(1.2f * ppu, 0));
  r.Frames(1);
  EXPECT_TRUE(r.zoom->zoomLock) << "back within the sensitivity, still a drag";
  EXPECT_TRUE(r.gallery->IsDragging());
  // The world point under the finger stayed under it: the camera went the other way.
  EXPECT_NEAR(r.CameraPosition().x, 1.2f, 1e-3f);
  r.input().QueueMouseUp(press - Vec2(1.2f * ppu, 0));
  r.Frames(1);
  r.Seconds(2);
  EXPECT_EQ(r.cam->orthographicSize, 5);
  EXPECT_FALSE(r.zoom->firstTouchLibrary);
  EXPECT_FALSE(r.zoom->zoomLock);
  EXPECT_FALSE(r.gallery->IsDragging());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Book(i)->GetTransform()->Position(), Vec3(kBookSpacing * static_cast<float>(i), 0, 0)) << i;
    EXPECT_TRUE(r.Book(i)->GetComponent<BoxCollider2D>()->Enabled()) << i;
  }
  EXPECT_TRUE(r.manager->story_selected.empty());

  r.TapBook(1);  // a tap right after still zooms
  r.Seconds(3);
  EXPECT_EQ(r.cam->orthographicSize, 3);
}

TEST(LibraryCarousel, APressThatStaysWithinTheSensitivityIsATap) {
  LibraryRig r;
  r.Build();
  const Vec2 press = r.Screen(r.Book(2)->GetTransform()->Position());
  const float ppu = PixelsPerUnit(r);
  r.input().QueueMouseDown(press);
  r.Frames(1);
  r.input().QueueMouseMove(press + Vec2(0.3f * ppu, 0));
  r.Frames(1);
  EXPECT_FALSE(r.zoom->zoomLock);
  EXPECT_EQ(r.CameraPosition(), kCameraStart);
  r.input().QueueMouseUp(press + Vec2(0.3f * ppu, 0));
  r.Frames(1);
  EXPECT_TRUE(r.zoom->firstTouchLibrary);
  EXPECT_FALSE(StoryGalleryController::mouseDown);
  r.Seconds(3);
  EXPECT_EQ(r.cam->orthographicSize, 3);
  EXPECT_EQ(r.manager->story_selected, "Prefabs/Books/Book_2");
}

TEST(LibraryCarousel, TheDragStopsShortOfTheShelfsLimitsAStepThatWouldReachOneIsNotMade) {
  // Books at x 0, 4 and 8 with a margin of 2: the camera stays strictly within (-2, 10).
  struct Case {
    float step;   // world units the finger moves a frame, to the right (camera to the left)
    float stops;  // where the camera ends
  };
  for (const Case c : {Case{0.6f, -1.8f}, Case{0.7f, -1.4f}, Case{-0.9f, 9.9f}, Case{-1.3f, 9.1f}}) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    LibraryRig r;
    r.Build();
    EXPECT_EQ(r.gallery->leftLimit, -2);
    EXPECT_EQ(r.gallery->rightLimit, 10);
    const float ppu = PixelsPerUnit(r);
    const Vec2 press = r.Screen({0, 1.8f, 0});  // above the books
    r.input().QueueMouseDown(press);
    r.Frames(1);
    for (int frame = 1; frame <= 20; ++frame) {
      r.input().QueueMouseMove(press + Vec2(c.step * ppu * static_cast<float>(frame), 0));
      r.Frames(1);
      const float x = r.CameraPosition().x;
      EXPECT_TRUE(x > -2 && x < 10) << x;
    }
    EXPECT_NEAR(r.CameraPosition().x, c.stops, 1e-3f);
    r.input().QueueMouseUp(press);
    r.Frames(1);
  }
}

TEST(LibraryCarousel, AShelfWithoutBooksKeepsTheCameraStill) {
  LibraryRig::Options o;
  o.books = 0;
  LibraryRig r(o);
  r.Build();
  const Vec2 press = r.Screen({0, 0, 0});
  r.input().QueueMouseDown(press);
  r.Frames(1);
  for (int frame = 1; frame <= 10; ++frame) {
    r.input().QueueMouseMove(press + Vec2(40.0f * static_cast<float>(frame), 0));
    r.Frames(1);
  }
  r.input().QueueMouseUp(press);
  r.Frames(1);
  EXPECT_EQ(r.CameraPosition(), kCameraStart);
}
