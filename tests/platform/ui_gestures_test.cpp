// The finger gestures a multi-finger drag reads: which fingers count, the filters that
// give no list at all, and the fingers' combined movement.

#include <gtest/gtest.h>

#include "platform/ui/gestures/FingerGestures.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// A drawing canvas (with its selectable) and a palette button beside it.
class Gestures : public testing::Test {
 protected:
  Gestures() {
    drawing = ui.Panel("Drawing", nullptr, {-60, 0}, {180, 160});
    selectable = drawing->AddComponent<FingerSelectable>();
    palette = ui.Panel("Palette", nullptr, {140, 0}, {40, 160});
    gestures = &ui.engine().GetService<FingerGestures>();
  }
  Vec2 OnDrawing(float dx = 0) { return UiScene::ScreenOf(drawing) + Vec2(dx, 0); }
  const Vec2 world{10, 10};  // a corner of the screen with no interface

  UiScene ui;
  Object *drawing, *palette;
  FingerSelectable* selectable;
  FingerGestures* gestures;
};

TEST_F(Gestures, NoFingersIsNoListAtAll) {
  EXPECT_FALSE(gestures->GetFingers(false, 0, nullptr));
  EXPECT_FALSE(gestures->GetFingers(true, 2, selectable));
  EXPECT_FALSE(selectable->IsSelected());
}

TEST_F(Gestures, FingersOverTheInterfaceCanBeIgnored) {
  ui.FingerDown(world, 0);
  ui.FingerDown(UiScene::ScreenOf(palette), 1);
  auto all = gestures->GetFingers(false, 0, nullptr);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2u);
  auto outside = gestures->GetFingers(true, 0, nullptr);
  ASSERT_TRUE(outside);
  ASSERT_EQ(outside->size(), 1u);
  EXPECT_EQ((*outside)[0].id, 0);
  // A finger that started in the world stays out of the interface's count as it moves over it.
  ui.FingerMove(UiScene::ScreenOf(palette), 0);
  EXPECT_EQ(gestures->GetFingers(true, 0, nullptr)->size(), 1u);
  // Requiring two fingers: the one outside is not enough.
  EXPECT_FALSE(gestures->GetFingers(true, 2, nullptr));
  EXPECT_TRUE(gestures->GetFingers(false, 2, nullptr));
}

TEST_F(Gestures, ARequiredSelectableCountsOnlyTheFingersThatSelectedIt) {
  ui.FingerDown(OnDrawing(), 0);
  EXPECT_TRUE(selectable->IsSelected());
  // One finger on the picture: a two-finger drag has no list, a one-finger one has.
  EXPECT_FALSE(gestures->GetFingers(true, 2, selectable));
  ASSERT_TRUE(gestures->GetFingers(true, 1, selectable));

  ui.FingerDown(UiScene::ScreenOf(palette), 1);  // a finger on the palette does not join
  EXPECT_FALSE(gestures->GetFingers(true, 2, selectable));
  ui.FingerDown(OnDrawing(50), 2);
  auto two = gestures->GetFingers(true, 2, selectable);
  ASSERT_TRUE(two);
  EXPECT_EQ((*two)[0].id, 0);
  EXPECT_EQ((*two)[1].id, 2);

  // Both move: the combined movement is the mean of theirs.
  ui.input().QueueFingerMove(0, OnDrawing(30));
  ui.input().QueueFingerMove(2, OnDrawing(50 + 10));
  ui.test().Frames(1);
  two = gestures->GetFingers(true, 2, selectable);
  ASSERT_TRUE(two);
  EXPECT_EQ(FingerGestures::ScreenDelta(*two), Vec2(20, 0));

  ui.FingerUp(OnDrawing(30), 0);
  ui.FingerUp(OnDrawing(60), 2);
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_FALSE(gestures->GetFingers(true, 0, selectable));
  // A selectable that is switched off is never selected.
  selectable->SetEnabled(false);
  ui.FingerDown(OnDrawing(), 3);
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_FALSE(gestures->GetFingers(true, 1, selectable));
}

}  // namespace
