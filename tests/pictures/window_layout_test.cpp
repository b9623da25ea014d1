// The desktop backend's geometry and bookkeeping that need no window: window sizes,
// letterboxing, mapping window points to screen pixels, the frame clock and its pace,
// the paused state and finger numbers.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/backends/sdl/FingerIds.h"
#include "platform/backends/sdl/FocusTracker.h"
#include "platform/backends/sdl/FrameClock.h"
#include "platform/backends/sdl/FramePacer.h"
#include "platform/backends/sdl/WindowLayout.h"

using namespace platform;

namespace {

// Drives the window helpers with plain numbers: no window opens and no real time passes, since
// sizes, points and seconds are passed in as arguments. The geometry tests walk tables of cases,
// and a trace names the case that failed. The clock, pacer, focus and finger tests call one object
// repeatedly, so the order of calls matters: an expectation depends on the state that earlier
// calls left behind. PacedLoop gives the pacer pretend time by adding work and sleeps to its own
// clock.
struct FitCase {
  const char* what;
  PixelSize wanted, room, expected;
};

TEST(WindowLayout, FitInsideKeepsProportionsAndNeverGrows) {
  // The tighter side gives the scale, and the other side is rounded to the nearest pixel with a
  // floor of one. 2340 x 1080 in 1728 x 1080 turns 1080 into about 797.5, expected as 798; 1280 x
  // 800 in a room 500 wide gives 312.5, expected as 313.
  const FitCase cases[] = {
      {"a phone on a 1920x1200 desktop's 90%", {2340, 1080}, {1728, 1080}, {1728, 798}},
      {"a tablet on the same desktop", {1920, 1200}, {1728, 1080}, {1728, 1080}},
      {"a window smaller than the room keeps its size", {1280, 800}, {1728, 1080}, {1280, 800}},
      {"a tall narrow room", {1280, 800}, {500, 2000}, {500, 313}},
      {"no room known: the size asked", {1280, 800}, {0, 0}, {1280, 800}},
      {"an empty size becomes one pixel", {0, 800}, {1728, 1080}, {1, 1}},
      {"a sliver never rounds to nothing", {10000, 10}, {100, 100}, {100, 1}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitInside(c.wanted, c.room), c.expected);
  }
}

struct LetterboxCase {
  const char* what;
  PixelSize screen, drawable;
  PixelRect expected;
};

TEST(WindowLayout, LetterboxCentresThePictureAtTheLargestUndistortedSize) {
  // The smaller of the two ratios sets the scale, and half the leftover goes before the picture,
  // rounded down. For 100 x 100 in 101 x 50 the scale is 0.5, which leaves 101 - 50 = 51 pixels
  // across: 25 on the left and 26 on the right.
  const LetterboxCase cases[] = {
      {"the same size fills it", {1920, 1200}, {1920, 1200}, {0, 0, 1920, 1200}},
      {"a wider window has bars left and right", {1920, 1200}, {2000, 1200}, {40, 0, 1920, 1200}},
      {"a taller window has bars above and below", {1920, 1200}, {960, 1000}, {0, 200, 960, 600}},
      {"a larger window scales up", {1170, 540}, {2340, 1080}, {0, 0, 2340, 1080}},
      {"an odd leftover pixel goes to the far bar", {100, 100}, {101, 50}, {25, 0, 50, 50}},
      {"an empty drawable (a minimised window)", {1920, 1200}, {0, 0}, {0, 0, 0, 0}},
      {"an empty screen", {0, 0}, {800, 600}, {0, 0, 0, 0}},
  };
  for (const LetterboxCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Letterbox(c.screen, c.drawable), c.expected);
  }
}

struct MapCase {
  const char* what;
  PixelSize screen, window, drawable;
  Vec2 point;
  std::optional<Vec2> expected;
};

TEST(WindowLayout, WindowPointsMapToScreenPixelsFromTheBottomLeft) {
  // Window y runs down while screen y runs up, and window units need not be drawable pixels. In
  // the tall window the picture is 960 x 600 between 200-pixel bars, so (480, 500) lies 300 below
  // the picture's top; doubled that is 600, and 1200 - 600 is again 600.
  const MapCase cases[] = {
      {"the top left pixel's centre", {800, 600}, {800, 600}, {800, 600}, {0.5f, 0.5f}, Vec2{0.5f, 599.5f}},
      {"the bottom right pixel's centre", {800, 600}, {800, 600}, {800, 600}, {799.5f, 599.5f}, Vec2{799.5f, 0.5f}},
      {"past the right edge", {800, 600}, {800, 600}, {800, 600}, {800.5f, 10}, std::nullopt},
      {"a high-density drawable has two pixels a unit", {800, 600}, {400, 300}, {800, 600}, {200, 150}, Vec2{400, 300}},
      {"a phone's screen in a window half its size", {2340, 1080}, {1170, 540}, {1170, 540}, {585, 135}, Vec2{1170, 810}},
      {"on the left bar", {1920, 1200}, {2000, 1200}, {2000, 1200}, {20, 600}, std::nullopt},
      {"just inside the picture beside the bar", {1920, 1200}, {2000, 1200}, {2000, 1200}, {40.5f, 0.5f},
       Vec2{0.5f, 1199.5f}},
      {"on the right bar", {1920, 1200}, {2000, 1200}, {2000, 1200}, {1980, 600}, std::nullopt},
      {"on the top bar of a tall window", {1920, 1200}, {960, 1000}, {960, 1000}, {480, 100}, std::nullopt},
      {"the middle of a tall window", {1920, 1200}, {960, 1000}, {960, 1000}, {480, 500}, Vec2{960, 600}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowToScreen map(c.screen, c.window, c.drawable);
    const std::optional<Vec2> got = map.Map(c.point);
    // Asserted rather than expected, because the block below reads c.expected whenever got holds a
    // value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(got->x, c.expected->x, 1e-3);
      EXPECT_NEAR(got->y, c.expected->y, 1e-3);
    }
  }
}

TEST(WindowLayout, ClampedMappingHoldsADragOnThePictureEdge) {
  // The picture covers x from 40 to 1960, so both points miss it. The left edge clamps to 0, while
  // the right and top stop half a pixel short of the screen's size.
  const WindowToScreen map({1920, 1200}, {2000, 1200}, {2000, 1200});
  const Vec2 left = map.MapClamped({5, 600});
  EXPECT_FLOAT_EQ(left.x, 0);
  EXPECT_FLOAT_EQ(left.y, 600);
  const Vec2 right = map.MapClamped({1999, -50});  // right bar, above the window
  EXPECT_FLOAT_EQ(right.x, 1919.5f);
  EXPECT_FLOAT_EQ(right.y, 1199.5f) << "just inside the last pixel, so the point still lies on the picture";
}

TEST(WindowLayout, TouchFractionsAreOfTheWindow) {
  // The window has 960 x 600 units over twice as many pixels each way. A fraction is multiplied by
  // the window's units, not the drawable's: 0.25 * 960 = 240, which Map() then turns into 480.
  const WindowToScreen map({1920, 1200}, {960, 600}, {1920, 1200});
  const Vec2 p = map.WindowPointOfFraction({0.25f, 0.5f});
  EXPECT_FLOAT_EQ(p.x, 240);
  EXPECT_FLOAT_EQ(p.y, 300);
  const auto s = map.Map(p);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->x, 480);
  EXPECT_FLOAT_EQ(s->y, 600);
}

TEST(WindowLayout, AnEmptyWindowMapsNothing) {
  // Sizes of zero leave nothing to divide by. Map() has to answer with no point, while
  // MapClamped() still has to return numbers: a NaN would fail both comparisons below.
  const WindowToScreen map({1920, 1200}, {0, 0}, {0, 0});
  EXPECT_FALSE(map.Map({0, 0}));
  const Vec2 p = map.MapClamped({10, 10});
  EXPECT_GE(p.x, 0);
  EXPECT_GE(p.y, 0);
}

TEST(FrameClock, TheRealClockMeasuresAndCapsEachFrame) {
  FrameClock clock(1.0 / 60, false);
  EXPECT_DOUBLE_EQ(clock.Next(100.0), 1.0 / 60) << "the first frame has nothing to measure";
  EXPECT_NEAR(clock.Next(100.020), 0.020, 1e-9);
  EXPECT_NEAR(clock.Next(100.025), 0.005, 1e-9);
  EXPECT_DOUBLE_EQ(clock.Next(103.0), FrameClock::kMaxStep) << "a stall comes back as one capped step";
  // 102.0 becomes the new reference even though it yields no time; measured against the old 103.0,
  // the next call could not give 0.010.
  EXPECT_DOUBLE_EQ(clock.Next(102.0), 0) << "a clock going backwards gives no time";
  EXPECT_NEAR(clock.Next(102.010), 0.010, 1e-9) << "and measuring goes on from there";
}

TEST(FrameClock, TheSimulatedClockIgnoresTheRealOne) {
  FrameClock clock(1.0 / 30, true);
  for (double now : {0.0, 5.0, 5.0, 1000.0, 2.0}) EXPECT_DOUBLE_EQ(clock.Next(now), 1.0 / 30);
}

// A loop whose frames take `work` seconds and whose sleeps each oversleep by `late`.
struct PacedLoop {
  explicit PacedLoop(double rate) : pacer(rate) {}
  FramePacer pacer;
  double now = 1000;
  std::vector<double> sleeps;
  // One frame: its work, then the pacer's sleep.
  void Frame(double work, double late = 0) {
    now += work;
    const double sleep = pacer.Delay(now);
    sleeps.push_back(sleep);
    if (sleep > 0) now += sleep + late;
  }
};

TEST(FramePacer, SleepsUntilEachDeadlineOnAGridThatOversleepingDoesNotMove) {
  PacedLoop loop(50);  // 20 ms a frame
  loop.Frame(0.002);
  EXPECT_EQ(loop.sleeps.back(), 0) << "the first frame sets the grid going";
  const double start = loop.now;
  for (int i = 0; i < 100; ++i) loop.Frame(0.004, 0.001);
  // Each sleep ends 1 ms late, and the next is 1 ms shorter for it: frames start on the
  // grid (plus the last sleep's lateness), not 100 ms behind it.
  EXPECT_NEAR(loop.now, start + 100 * 0.020 + 0.001, 1e-9);
  // Index 0 is the frame that started the grid. Index 1 has no lateness before it: 20 - 4 = 16 ms.
  // Later frames start 1 ms late, leaving 20 - 1 - 4 = 15 ms.
  EXPECT_NEAR(loop.sleeps[1], 0.016, 1e-9);
  EXPECT_NEAR(loop.sleeps.back(), 0.015, 1e-9);
}

TEST(FramePacer, AFrameThatTookItsTimeStartsTheNextAtOnce) {
  PacedLoop loop(50);
  // Counting from this frame, the deadlines fall at 20, 40, 60 and 80 ms, and the work of the
  // frames below ends at 20, 50.2, 52.2 and 79.9 ms.
  loop.Frame(0);
  loop.Frame(0.020);  // the swap waited for the display until the deadline
  EXPECT_EQ(loop.sleeps.back(), 0);
  loop.Frame(0.0302);  // a slow frame: 10.2 ms past its deadline
  EXPECT_EQ(loop.sleeps.back(), 0);
  loop.Frame(0.002);  // catches up on the grid: its deadline is 7.8 ms on
  EXPECT_NEAR(loop.sleeps.back(), 0.0078, 1e-9);
  loop.Frame(0.0199);  // due in 0.1 ms: not worth a sleep
  EXPECT_EQ(loop.sleeps.back(), 0);
  EXPECT_LT(0.0001, FramePacer::kShortestSleep);
}

TEST(FramePacer, AfterAStallTheGridStartsAfreshInsteadOfRushing) {
  PacedLoop loop(50);
  loop.Frame(0);
  // The missed deadlines are dropped here, unlike the 10.2 ms slip in the test above, which kept
  // its grid. The next deadline is 520 ms, so 5 ms of work leaves 15.
  loop.Frame(0.5);  // a stall of 25 frames (a dragged window)
  EXPECT_EQ(loop.sleeps.back(), 0);
  loop.Frame(0.005);
  EXPECT_NEAR(loop.sleeps.back(), 0.015, 1e-9) << "a whole frame's time from the stall's end";
}

TEST(FramePacer, TheRateCanChangeAndNoneIsSixty) {
  FramePacer pacer(0);
  EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 60);
  pacer.SetRate(144);
  EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 144);
  pacer.SetRate(-5);
  EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 60);
}

TEST(FocusTracker, EachChangeOfTheForegroundIsToldOnce) {
  enum Event { FocusLost, FocusGained, Minimised, Restored };
  struct Step {
    Event event;
    std::optional<bool> told;
  };
  // The foreground means focused and not minimised. An entry holds the new paused state when that
  // combination flips, and nothing otherwise: losing focus while minimised reports nothing, and
  // false comes once both conditions hold again.
  const Step steps[] = {
      {FocusGained, std::nullopt},  // a window opens focused
      {FocusLost, true},      {Minimised, std::nullopt}, {Restored, std::nullopt},  // still unfocused
      {FocusGained, false},   {Minimised, true},         {FocusLost, std::nullopt},
      {FocusGained, std::nullopt},  // still minimised
      {Restored, false},      {Restored, std::nullopt},
  };
  FocusTracker focus;
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    std::optional<bool> told;
    switch (s.event) {
      case FocusLost: told = focus.SetFocused(false); break;
      case FocusGained: told = focus.SetFocused(true); break;
      case Minimised: told = focus.SetMinimised(true); break;
      case Restored: told = focus.SetMinimised(false); break;
    }
    EXPECT_EQ(told, s.told);
  }
  EXPECT_FALSE(focus.Paused());
}

TEST(FingerIds, FingersGetTheLowestFreeNumber) {
  FingerIds ids;
  EXPECT_EQ(ids.Down(1, 900), 0);
  EXPECT_EQ(ids.Down(1, 901), 1);
  EXPECT_EQ(ids.Down(2, 900), 2) << "the same finger id on another touch device is another finger";
  EXPECT_EQ(ids.Down(1, 901), 1) << "a repeated down keeps its number";
  EXPECT_EQ(ids.Up(1, 900), 0);
  EXPECT_EQ(ids.Find(1, 900), std::nullopt);
  EXPECT_EQ(ids.Down(1, 902), 0) << "a lifted finger's number is free again";
  EXPECT_EQ(ids.Find(1, 901), 1);
  EXPECT_EQ(ids.Up(1, 777), std::nullopt) << "a finger never seen down";
  // Still down are (1, 901), (2, 900) and (1, 902); lifting an unknown finger must not lower the
  // count.
  EXPECT_EQ(ids.Count(), 3u);
}

}  // namespace
