// The swipe detector: which press and release make a swipe and in which direction, that it
// stays quiet while disabled and for presses the interface claimed, and the scripted
// swipes on both screen presets.

#include <gtest/gtest.h>

#include <vector>

#include "platform/script/PointerCommands.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/gestures/SwipeDetector.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;
using D = SwipeDirection;

TEST(SwipeClassify, DistanceDurationAndAngleGiveTheDirectionOrNone) {
  constexpr float kTabletDpi = 224, kPhoneDpi = 420;  // 0.4 inch: 89.6 and 168 px
  struct Case {
    Vec2 movement;
    float seconds, dpi;
    std::optional<D> expected;
  };
  const Case cases[] = {
      {{-200, 0}, 0.2f, kTabletDpi, D::Left},
      {{200, 0}, 0.2f, kTabletDpi, D::Right},
      {{0, 200}, 0.2f, kTabletDpi, D::Up},  // y up
      {{0, -200}, 0.2f, kTabletDpi, D::Down},
      {{-150, 150}, 0.2f, kTabletDpi, D::UpLeft},
      {{150, 150}, 0.2f, kTabletDpi, D::UpRight},
      {{-150, -150}, 0.2f, kTabletDpi, D::DownLeft},
      {{150, -150}, 0.2f, kTabletDpi, D::DownRight},
      // The sectors' edges are 22.5 degrees off each axis.
      {{200, 200 * 0.40f}, 0.2f, kTabletDpi, D::Right},      // 21.8 degrees
      {{200, 200 * 0.43f}, 0.2f, kTabletDpi, D::UpRight},    // 23.3 degrees
      {{-200, -200 * 0.40f}, 0.2f, kTabletDpi, D::Left},
      {{90, 0}, 0.2f, kTabletDpi, D::Right},                 // just past 0.4 inch
      {{89, 0}, 0.2f, kTabletDpi, std::nullopt},             // just short of it
      {{-167, 0}, 0.2f, kPhoneDpi, std::nullopt},            // the phone needs more pixels
      {{-169, 0}, 0.2f, kPhoneDpi, D::Left},
      {{-400, 0}, 0.5f, kTabletDpi, D::Left},                // at most half a second
      {{-400, 0}, 0.51f, kTabletDpi, std::nullopt},
      {{0, 0}, 0.1f, kTabletDpi, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.movement.x << ", " << c.movement.y << " in " << c.seconds << " s");
    const auto swipe = SwipeDetector::Classify(c.movement, c.seconds, c.dpi);
    ASSERT_EQ(swipe.has_value(), c.expected.has_value());
    if (swipe) {
      EXPECT_EQ(swipe->direction, *c.expected);
    }
  }
  EXPECT_FLOAT_EQ(SwipeDetector::Classify({300, 400}, 0.25f, kTabletDpi)->velocity, 2000);
}

namespace {

struct Seen {
  D direction;
  float velocity;
};

class Swiping : public testing::Test {
 protected:
  explicit Swiping(ScreenPreset screen = kTabletPreset) : ui(screen) {
    detector = ui.canvasObject->AddComponent<SwipeDetector>();
    detector->onSwipe.AddListener([this](D d, float v) { seen.push_back({d, v}); });
    ui.test().Frames(1);
  }
  // A finger pressed at `from`, moved to `to` over `moves` frames and lifted there.
  void Drag(Vec2 from, Vec2 to, int moves = 6) {
    ui.FingerDown(from);
    for (int i = 1; i <= moves; ++i) ui.FingerMove(from + (to - from) * (static_cast<float>(i) / moves));
    ui.FingerUp(to);
  }
  UiScene ui;
  SwipeDetector* detector;
  std::vector<Seen> seen;
};

}  // namespace

TEST_F(Swiping, AFastStraightDragIsReportedOnceWithItsVelocity) {
  Drag({1500, 600}, {500, 600});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].direction, D::Left);
  // 1000 px from the press's frame to the release's, 7 frames of 1/60 s apart.
  EXPECT_NEAR(seen[0].velocity, 1000 / (7 / 60.0f), 1);
  // A slow one is none: 40 frames are two thirds of a second.
  Drag({500, 600}, {1500, 600}, 40);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Swiping, SwitchedOffItReportsNothingNotEvenAPressUnderWayWhenItWasSwitchedOff) {
  detector->SetEnabled(false);
  Drag({1500, 600}, {500, 600});
  EXPECT_TRUE(seen.empty());
  detector->SetEnabled(true);
  ui.FingerDown({1500, 600});
  detector->SetEnabled(false);
  ui.FingerMove({500, 600});
  detector->SetEnabled(true);
  ui.FingerUp({500, 600});
  EXPECT_TRUE(seen.empty());
  Drag({500, 600}, {1500, 600});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].direction, D::Right);
}

TEST_F(Swiping, APressTheInterfaceClaimedIsNoSwipe) {
  Object* slider = ui.Panel("Slider", nullptr, {0, 0}, {300, 60});
  slider->AddComponent<Button>();
  ui.test().Frames(1);
  const Vec2 on = UiScene::ScreenOf(slider);
  Drag(on, on + Vec2(-600, 0));
  EXPECT_TRUE(seen.empty());
}

TEST(SwipeScripted, TheRunnersSwipesCountOnThePhoneAndTheTablet) {
  for (const ScreenPreset& screen : {kPhonePreset, kTabletPreset}) {
    SCOPED_TRACE(screen.name);
    UiScene ui(screen);
    auto* detector = ui.canvasObject->AddComponent<SwipeDetector>();
    std::vector<D> seen;
    detector->onSwipe.AddListener([&](D d, float) { seen.push_back(d); });
    ScriptRunner runner(ui.engine());
    AddPointerCommands(runner, ui.engine());
    std::string error;
    ASSERT_TRUE(runner.Load("swipe left\nswipe right\n", error)) << error;
    for (int i = 0; i < 100 && runner.Tick() == ScriptRunner::Status::Running; ++i) ui.test().Frames(1);
    EXPECT_EQ(runner.GetStatus(), ScriptRunner::Status::Passed) << runner.Failure();
    EXPECT_EQ(seen, (std::vector<D>{D::Left, D::Right}));
  }
}
