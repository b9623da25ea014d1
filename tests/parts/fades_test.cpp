// Fades of user-interface groups, the screen overlay's fades and the sliding panel: timing
// by the frame time, the latest fade winning, touches switched with the fades, the
// overlay's single completion event, and the slides' snapping and ignoring rules.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/TavikStoriesGlobalVariables.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "ui/ScreenOverlayHelper.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIAnimations.h"
#include "platform/ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// Runs user-interface fades and slides in a simulated scene, frame by frame, and checks alpha,
// position, touch flags and events between frames. Three fixtures each build their scene and run
// one frame in the constructor, so a test body begins with components started and a frame time of
// 1/60 s. A fade takes its first step inside the call that starts it, so after n further frames it
// has made n + 1 steps; a slide first moves on the next frame. Expected frame counts usually allow
// one extra frame, because repeated float additions can stop just short of an end value.
constexpr float kFrame = 1.0f / 60;

// A screen that starts fades, as the manager and the screens do.
class Screen : public Behaviour {
 public:
  TAVIK_COMPONENT(Screen, Behaviour)
};

// Counts the completions of the overlay's fades, bound as the scenes bind them.
class OverlayListener : public Behaviour {
 public:
  TAVIK_COMPONENT(OverlayListener, Behaviour)
  static void Describe(TypeBuilder<OverlayListener>& t) {
    // The scene events find their handlers by these strings, so a name changed here must change in
    // the AddPersistentListener calls of the Overlay fixture too.
    t.Op("FadeInDone", &OverlayListener::FadeInDone).Op("FadeOutDone", &OverlayListener::FadeOutDone);
  }
  int fadeIns = 0, fadeOuts = 0;
  uint64_t fadeInFrame = 0;
  // The frame number is kept so that a test can tell on which frame the event came, not just that
  // it came.
  void FadeInDone() { ++fadeIns, fadeInFrame = GetEngine().GetTime().frameCount; }
  void FadeOutDone() { ++fadeOuts; }
};

// Runs frames until done() holds; the number of frames run, or -1 after `limit`.
int FramesUntil(TestEngine& e, const std::function<bool()>& done, int limit = 600) {
  // The condition is checked before each frame, so one that already holds gives 0 and runs
  // nothing. A caller that ignores the result must check the state itself afterwards, since a
  // timeout shows up only as -1.
  for (int n = 0; n <= limit; ++n) {
    if (done()) return n;
    e.Frames(1);
  }
  return -1;
}

// A panel with a canvas group and its fader, a button on it, and a screen that starts the
// fades. One frame has run, so the frame time is 1/60 s.
class GroupFades : public testing::Test {
 protected:
  GroupFades() {
    panel = ui.Panel("panel", nullptr, {0, 0}, {200, 100});
    group = panel->AddComponent<CanvasGroup>();
    fader = panel->AddComponent<TavikCanvasGroup>();
    button = panel->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    screen = ui.canvasObject->AddComponent<Screen>();
    // This frame also gives the fader its start, in which it finds the canvas group on its own
    // object.
    ui.test().Frames(1);
  }
  // The sequence belongs to the screen and not to the panel, which is why a fade can go on while
  // it switches the panel on or off.
  void Start(Sequence s) { screen->StartSequence(std::move(s)); }
  void Frames(int n) { ui.test().Frames(n); }
  int FramesUntilAlpha(float a) {
    // Exact comparison works because the last step of a fade is clamped onto 0 or 1. Waiting for a
    // value in between could miss it and time out.
    return FramesUntil(ui.test(), [&] { return group->alpha == a; });
  }

  UiScene ui;
  Object* panel;
  CanvasGroup* group;
  TavikCanvasGroup* fader;
  Button* button;
  Screen* screen;
  int clicks = 0;
};

TEST_F(GroupFades, AFullFadeTakesItsTimeAndOneFromHalfWayHalfAsLong) {
  struct Case {
    const char* what;
    bool in;
    float time, from;
    // The time given is for a whole change from 0 to 1, so the distance left sets the count: 1 s
    // is 60 steps, one taken at the start and 59 after it, while from 0.5 only 30 steps are
    // needed, so 29 remain.
    int frames;  // frames after the one that started it, the start step being the first
  };
  for (const Case& c : {Case{"fade in over 1 s", true, 1, 0, 59}, Case{"fade in over 0.5 s", true, 0.5f, 0, 29},
                        Case{"fade in from half way", true, 1, 0.5f, 29}, Case{"fade out over 1 s", false, 1, 1, 59},
                        Case{"fade out from half way", false, 1, 0.5f, 29},
                        Case{"fade out over 2 s", false, 2, 1, 119}}) {
    SCOPED_TRACE(c.what);
    group->alpha = c.from;
    Start(c.in ? fader->FadeIn(c.time) : fader->FadeOut(c.time, false));
    const float step = kFrame / c.time;
    EXPECT_NEAR(group->alpha, c.from + (c.in ? step : -step), 1e-5f) << "it changes on the frame it starts";
    Frames(10);
    // Eleven steps: one from the start and ten from the frames. Over 0.5 s each step is 1/30, so a
    // fade in stands at about 0.367 here.
    EXPECT_NEAR(group->alpha, c.from + (c.in ? 11 * step : -11 * step), 1e-4f) << "linear";
    // Only the frames after the first ten are counted here, so the bounds below add the ten back.
    // A timeout gives 10 - 1 = 9, which fails the lower bound in each case.
    const int rest = FramesUntilAlpha(c.in ? 1.0f : 0.0f);
    // Sums of 1/60 may land a hair short of the end, which one more step makes up.
    EXPECT_GE(10 + rest, c.frames);
    EXPECT_LE(10 + rest, c.frames + 1);
    EXPECT_TRUE(panel->ActiveSelf());
    Frames(1);
  }
}

TEST_F(GroupFades, AStepThatOvershootsLandsExactlyOnTheEndValue) {
  group->alpha = 0;
  Start(fader->FadeIn(0.04f));  // steps of 0.4167
  // The start and two frames make three steps: 0.4167, 0.8333, then 1.25, which has to be cut to
  // exactly 1. The fade out mirrors this below 0.
  Frames(2);
  EXPECT_EQ(group->alpha, 1.0f);
  Start(fader->FadeOut(0.04f, false));
  Frames(2);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(GroupFades, FadeOutOfNoTimeHidesBlocksNoTouchesAndDeactivatesInOneStep) {
  // Also before any frame has run (no frame time yet) and on a frame of no time (paused).
  struct Case {
    const char* what;
    std::function<void(TestEngine&)> before;
  };
  // With the time scale at 0 the frame time is 0 as well, so the step would be 0 / 0. It has to
  // count as the whole change, or the panel would stay visible while the game is paused.
  for (const Case& c : {Case{"after a frame", [](TestEngine&) {}},
                        Case{"on a frame of no time", [](TestEngine& e) { e->SetTimeScale(0), e.Frames(1); }}}) {
    SCOPED_TRACE(c.what);
    // The case before left the panel inactive and transparent, so both are put back for the next
    // one.
    panel->SetActive(true);
    group->alpha = 1;
    c.before(ui.test());
    Start(fader->FadeOut(0, true));
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(panel->ActiveSelf());
    // The time scale belongs to the engine and outlasts the case, so normal time is restored
    // before the next frame.
    ui.engine().SetTimeScale(1);
    Frames(1);
  }
}

TEST(GroupFadesBeforeAnyFrame, FadeOutOfNoTimeStillHidesAtOnce) {
  UiScene fresh;
  Object* p = fresh.Panel("p", nullptr, {0, 0}, {50, 50});
  auto* g = p->AddComponent<CanvasGroup>();
  auto* f = p->AddComponent<TavikCanvasGroup>();
  auto* s = fresh.canvasObject->AddComponent<Screen>();
  // No frame has run in this scene, so the fader has not had its start either and must find its
  // group during this call.
  s->StartSequence(f->FadeOut(0, true));
  EXPECT_EQ(g->alpha, 0.0f) << "a frame time of 0 over a time of 0 is still the whole change";
  EXPECT_FALSE(p->ActiveSelf());
  s->StartSequence(f->FadeIn(0));
  EXPECT_EQ(g->alpha, 1.0f);
  EXPECT_TRUE(p->ActiveSelf());
}

TEST_F(GroupFades, FadeInOfNoTimeActivatesAndShowsAtOnce) {
  Start(fader->FadeOut(0, true));
  // An assertion and not an expectation, because the checks after the fade in prove nothing unless
  // the panel was really off.
  ASSERT_FALSE(panel->ActiveSelf());
  Frames(1);
  Start(fader->FadeIn(0));
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->interactable);
}

TEST_F(GroupFades, AFadeInOfAnInactiveGroupActivatesItAndGoesOnUnderItsCaller) {
  group->alpha = 0;
  panel->SetActive(false);
  // Half a second is 30 steps with one taken here, which leaves 29 frames, or 30 when the sum
  // falls short of 1.
  Start(fader->FadeIn(0.5f));
  EXPECT_TRUE(panel->ActiveSelf());
  const int frames = FramesUntilAlpha(1);
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 30);
}

TEST_F(GroupFades, FadeOutWithoutDisableLeavesTheObjectActiveAtZeroWithTouchesOff) {
  Start(fader->FadeOut(0.25f, false));
  EXPECT_FALSE(group->blocksRaycasts) << "touches go off at once";
  EXPECT_FALSE(group->interactable);
  // Above 0 rules out both a fade that was finished at once (0) and one that never reached the end
  // (-1).
  EXPECT_GT(FramesUntilAlpha(0), 0);
  Frames(5);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(fader->inFadeIn);
  // The flag stays set after the fade has ended: it tells which way the latest fade went, not that
  // one is still running.
  EXPECT_TRUE(fader->inFadeOut);
}

TEST_F(GroupFades, FadeOutWithDisableDeactivatesInTheStepThatReachesZeroAndNotBefore) {
  Start(fader->FadeOut(0.5f, true));
  // The start and 28 frames make 29 of the 30 steps, leaving alpha near 1/30. The object must
  // still be active at this last visible value.
  Frames(28);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_GT(group->alpha, 0.0f);
  const int rest = FramesUntil(ui.test(), [&] { return !panel->ActiveSelf(); });
  EXPECT_GE(rest, 1);
  EXPECT_LE(rest, 2);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(GroupFades, StartingAFadeInWhileAFadeOutRunsStopsTheFadeOutAndGoesOnFromTheCurrentAlpha) {
  Start(fader->FadeOut(1, true));
  Frames(20);
  const float mid = group->alpha;
  EXPECT_NEAR(mid, 1 - 21 * kFrame, 1e-4f);
  // The fade out has made 21 steps, so this one begins near 0.65. Its start must clear the other
  // direction's flag and turn touches back on, both of which are checked before another frame
  // runs.
  Start(fader->FadeIn(1));
  EXPECT_TRUE(fader->inFadeIn);
  EXPECT_FALSE(fader->inFadeOut);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_NEAR(group->alpha, mid + kFrame, 1e-5f) << "from where it was, no jump";
  // The count begins at 2 because the start took step 1. If the old fade out were still stepping,
  // the two would cancel and alpha would stand still.
  for (int k = 2; k <= 10; ++k) {
    Frames(1);
    EXPECT_NEAR(group->alpha, mid + k * kFrame, 1e-4f) << "the fade-out takes no further step";
  }
  FramesUntilAlpha(1);
  // A few frames past the end give a leftover fade out the chance to deactivate the panel, which
  // the last check would then catch.
  Frames(3);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(panel->ActiveSelf()) << "the stopped fade-out never deactivates";
}

TEST_F(GroupFades, TheLatestFadeWinsOverSeveralChanges) {
  // Starting in the middle keeps the few steps of this test away from 0 and 1, where clamping
  // could hide a wrong step.
  group->alpha = 0.5f;
  Start(fader->FadeIn(1));
  Frames(1);
  Start(fader->FadeOut(1, true));
  Frames(1);
  // This goes the same way as the first fade. If the first came back to life along with it, alpha
  // would rise by two steps a frame instead of one.
  Start(fader->FadeIn(1));
  const float a = group->alpha;
  Frames(1);
  EXPECT_NEAR(group->alpha, a + kFrame, 1e-5f) << "only the last fade steps";
  Frames(1);
  EXPECT_NEAR(group->alpha, a + 2 * kFrame, 1e-5f);
}

TEST_F(GroupFades, TouchesGoOffWhenAFadeOutStartsAndBackWhenAFadeInStarts) {
  const Vec2 at = UiScene::ScreenOf(panel);
  ui.FingerTap(at);
  // A first tap that counts proves that the point hits the button, so a later tap without effect
  // can only be due to the fade.
  ASSERT_EQ(clicks, 1);
  Start(fader->FadeOut(1, false));
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1) << "a panel fading out takes no touch, though it is still visible";
  Start(fader->FadeIn(1));
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 2) << "a panel fading in takes touches at once";
}

TEST_F(GroupFades, AFadeOnAGroupAlreadyAtItsEndValueStillSwitchesTouchesAndActivation) {
  group->alpha = 1;
  // Everything but alpha is set wrong on purpose: a fade that returned early because alpha is
  // already 1 would leave the panel off and deaf to touches.
  group->blocksRaycasts = group->interactable = false;
  panel->SetActive(false);
  Start(fader->FadeIn(1));
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(group->alpha, 1.0f);

  group->alpha = 0;
  // Compare the fade out of no time, which starts from 1 and does deactivate. Deactivation belongs
  // to a step that brings alpha down to 0, and here there is nothing left to bring down, even
  // though disabling was asked for.
  Start(fader->FadeOut(1, true));
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(group->interactable);
  Frames(2);
  EXPECT_TRUE(panel->ActiveSelf()) << "a group already transparent ends in its first step, still active";
}

TEST_F(GroupFades, TheGroupIsTheOneOnItsObjectUnlessTheSceneNamesAnother) {
  EXPECT_EQ(fader->cg.Get(), group) << "looked up at start";

  Object* other = ui.Panel("other", nullptr, {0, 0}, {10, 10});
  auto* otherGroup = other->AddComponent<CanvasGroup>();
  otherGroup->alpha = 0;
  Object* holder = ui.Element("holder", nullptr, {0, 0}, {10, 10});
  auto* remote = holder->AddComponent<TavikCanvasGroup>();
  // The holder is given no group of its own, so the fade can only work through the one assigned
  // here.
  remote->cg = otherGroup;
  Start(remote->FadeIn(0));
  EXPECT_EQ(otherGroup->alpha, 1.0f);

  // Before its start, the first fade looks the group up.
  Object* late = ui.Panel("late", nullptr, {0, 0}, {10, 10});
  auto* lateGroup = late->AddComponent<CanvasGroup>();
  auto* lateFader = late->AddComponent<TavikCanvasGroup>();
  // The fader was added a moment ago and no frame has run since, so its reference is filled by the
  // fade itself.
  Start(lateFader->FadeOut(0, false));
  EXPECT_EQ(lateFader->cg.Get(), lateGroup);
  EXPECT_EQ(lateGroup->alpha, 0.0f);
}

TEST_F(GroupFades, AFadeStopsWithTheObjectThatStartedItAndEndsQuietlyWithItsGroup) {
  Start(fader->FadeOut(1, false));
  Frames(5);
  // Only the behaviour is destroyed, not its object. The frame after it lets the removal take
  // effect before alpha is sampled for comparison.
  ui.engine().Destroy(screen);
  Frames(1);
  const float a = group->alpha;
  Frames(5);
  EXPECT_EQ(group->alpha, a) << "the fade went with the behaviour that started it";

  Screen* other = ui.Element("other", nullptr, {0, 0}, {1, 1})->AddComponent<Screen>();
  // Start() would go through the screen destroyed above, so the second fade is started on a new
  // one.
  other->StartSequence(fader->FadeIn(1));
  Frames(2);
  ui.engine().Destroy(panel);  // the group and its fader go; the fade must not touch them
  Frames(5);
  EXPECT_EQ(ui.engine().Find("panel"), nullptr);
}

TEST_F(GroupFades, ACallerMayWaitForAFade) {
  bool after = false;
  // The coroutine takes what it needs as parameters, which are copied into its frame; captures
  // would stay in the lambda object instead. The flag it points to must outlive the frames run
  // below.
  auto waits = [](TavikCanvasGroup* f, bool* done) -> Sequence {
    co_await f->FadeOut(0.25f, true);
    *done = true;
  };
  Start(waits(fader, &after));
  // A quarter of a second is 15 steps. The start and 13 frames make 14, so the waiting sequence
  // must not have gone on yet.
  Frames(13);
  EXPECT_FALSE(after);
  FramesUntil(ui.test(), [&] { return after; }, 5);
  EXPECT_TRUE(after);
  EXPECT_FALSE(panel->ActiveSelf());
}

// ---- the screen overlay ----------------------------------------------------------------

class Overlay : public testing::Test {
 protected:
  Overlay() {
    Object* globals = ui.engine().CreateObject("Globals");
    // The overlay takes its colour from this object when it starts, so the object has to exist
    // before the frame at the end of this constructor.
    globals->AddComponent<TavikStoriesGlobalVariables>()->storySceneBGColor = Color::Hex(0x3366CC);
    listener = ui.canvasObject->AddComponent<OverlayListener>();
    ui.engine().Build([&] {
      Object* o = ui.Element("ScreenOverlay", nullptr, {0, 0}, {10, 10});
      image = o->AddComponent<RawImage>();
      overlay = o->AddComponent<ScreenOverlayHelper>();
      // Bound by target and operation name, the form in which a scene stores handlers and which a
      // copied overlay carries along.
      overlay->onFadeInComplete.AddPersistentListener(*listener, "FadeInDone");
      overlay->onFadeOutComplete.AddPersistentListener(*listener, "FadeOutDone");
    });
    ui.test().Frames(1);
  }
  void Frames(int n) { ui.test().Frames(n); }

  UiScene ui;
  RawImage* image = nullptr;
  ScreenOverlayHelper* overlay = nullptr;
  OverlayListener* listener = nullptr;
};

TEST_F(Overlay, StartsTransparentInTheStoryBackgroundColourAndCoversTheScreen) {
  const Color bg = Color::Hex(0x3366CC);
  EXPECT_EQ(image->color, (Color{bg.r, bg.g, bg.b, 0}));
  EXPECT_EQ(overlay->overlayImg.Get(), image);
  // The element was made 10 by 10, so this size shows that the overlay stretched itself.
  EXPECT_EQ(overlay->rt->SizeDelta(), Vec2(kTabletPreset.width, kTabletPreset.height)) << "in screen pixels";
}

TEST_F(Overlay, AFadeInPassesOneUnclampedAndCompletesOnTheFrameAfter) {
  overlay->animationDurationInMilliseconds = 280;  // 0.0595 a frame: the 17th step passes 1
  overlay->FadeInOverlay();
  EXPECT_TRUE(ui.test().Log().Contains(">> FadeInOverlay"));
  const float step = kFrame * 1000 / 280;
  EXPECT_NEAR(image->color.a, step, 1e-5f) << "the first step is on the frame it starts";
  // Together with the start this makes 16 steps of 0.0595, about 0.952, which is just short of the
  // end.
  Frames(15);
  EXPECT_LT(image->color.a, 1.0f);
  EXPECT_EQ(listener->fadeIns, 0);
  Frames(1);
  EXPECT_NEAR(image->color.a, 17 * step, 1e-4f);
  EXPECT_GT(image->color.a, 1.0f) << "not clamped";
  EXPECT_EQ(listener->fadeIns, 0) << "raised on the frame after the end value was passed";
  // Taken on the frame of the 17th step, about 1.012, so that the event can be shown to come
  // exactly one frame later.
  const uint64_t reached = ui.engine().GetTime().frameCount;
  Frames(1);
  EXPECT_EQ(listener->fadeIns, 1);
  EXPECT_EQ(listener->fadeInFrame, reached + 1);
  Frames(30);
  EXPECT_EQ(listener->fadeIns, 1);
  EXPECT_NEAR(image->color.a, 17 * step, 1e-4f) << "left where the last step put it";
}

TEST_F(Overlay, AFadeOutFallsBelowZeroAndCompletesOnce) {
  overlay->animationDurationInMilliseconds = 280;
  image->color.a = 1;
  overlay->FadeOutOverlay();
  EXPECT_TRUE(ui.test().Log().Contains(">> FadeOutOverlay"));
  // Sixteen of these frames complete the 17 steps down to about -0.012, and the last one raises
  // the event.
  Frames(17);
  EXPECT_LT(image->color.a, 0.0f);
  EXPECT_EQ(listener->fadeOuts, 1);
  Frames(10);
  EXPECT_EQ(listener->fadeOuts, 1);
  EXPECT_EQ(listener->fadeIns, 0);
}

TEST_F(Overlay, ASecondFadeInWhileOneRunsRestartsFromTheCurrentAlphaAndCompletesOnce) {
  overlay->FadeInOverlay();  // 500 ms: 0.0333 a frame
  Frames(9);
  const float mid = image->color.a;
  EXPECT_NEAR(mid, 10 * kFrame * 2, 1e-4f);
  overlay->FadeInOverlay();
  EXPECT_EQ(ui.test().Log().Count(">> FadeInOverlay"), 2);
  EXPECT_NEAR(image->color.a, mid + kFrame * 2, 1e-5f) << "one step from where it was, not from 0";
  Frames(1);
  EXPECT_NEAR(image->color.a, mid + 2 * kFrame * 2, 1e-5f) << "one fade steps, not two";
  // Alpha is 12/30 here, so 18 more steps reach 1 and the event follows a frame later, at about
  // 19. The bounds leave one frame on either side for rounding.
  const int frames = FramesUntil(ui.test(), [&] { return listener->fadeIns > 0; });
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 20);
  // Longer than a whole 500 ms fade, so if the first fade had survived its replacement, its own
  // completion would be counted by now.
  Frames(40);
  EXPECT_EQ(listener->fadeIns, 1);
}

TEST_F(Overlay, AFadeOutReplacesARunningFadeInWhichNeverCompletes) {
  overlay->FadeInOverlay();
  Frames(10);
  overlay->FadeOutOverlay();
  // The fade in stood near 0.37 and would have needed only some 20 frames more, so 60 are enough
  // to expose a completion it should not raise.
  Frames(60);
  EXPECT_EQ(listener->fadeIns, 0);
  EXPECT_EQ(listener->fadeOuts, 1);
  EXPECT_LE(image->color.a, 0.0f);
}

TEST_F(Overlay, ACompletionHandlerMayStartTheOtherFade) {
  // The story view's road: the fade-in's completion leads on, and the overlay fades out.
  overlay->onFadeInComplete.AddListener(*overlay, [this] { overlay->FadeOutOverlay(); });
  overlay->FadeInOverlay();
  // Each way takes about 30 frames plus one for its event, so both fit in 80.
  Frames(80);
  EXPECT_EQ(listener->fadeIns, 1);
  EXPECT_EQ(listener->fadeOuts, 1);
  EXPECT_LE(image->color.a, 0.0f);
}

TEST_F(Overlay, AZeroDurationChangesAllInOneStepBothWays) {
  overlay->animationDurationInMilliseconds = 0;
  overlay->FadeInOverlay();
  EXPECT_FLOAT_EQ(image->color.a, 1);
  // Even with no duration the event waits for the next frame, as it does after a timed fade.
  Frames(1);
  EXPECT_EQ(listener->fadeIns, 1);
  overlay->FadeOutOverlay();
  EXPECT_FLOAT_EQ(image->color.a, 0) << "no infinity, no NaN";
  Frames(1);
  EXPECT_EQ(listener->fadeOuts, 1) << "the screen is uncovered and says so";
}

TEST_F(Overlay, ItTakesTouchesOnlyWhileItShows) {
  EXPECT_FALSE(image->raycastTarget);
  overlay->FadeInOverlay();
  EXPECT_TRUE(image->raycastTarget);
  // Enough for the 30 steps of 500 ms and the event, so the fade out starts from a finished fade
  // in.
  Frames(40);
  overlay->FadeOutOverlay();
  Frames(40);
  EXPECT_LE(image->color.a, 0.0f);
  EXPECT_FALSE(image->raycastTarget);
}

TEST_F(Overlay, ACopyKeepsTheHandlersBoundInTheScene) {
  Object* copy = ui.engine().Instantiate(*overlay->GetObject());
  auto* other = copy->GetComponent<ScreenOverlayHelper>();
  EXPECT_EQ(other->onFadeInComplete.PersistentCount(), 1);
  other->animationDurationInMilliseconds = 100;
  // The copy needs a frame for its own start before it can fade.
  Frames(1);
  other->FadeInOverlay();
  Frames(10);
  // The original overlay never fades here, so this count comes from the copy, whose handler still
  // points to the same listener. At 100 ms the fade takes 6 steps, well within the ten frames.
  EXPECT_EQ(listener->fadeIns, 1);
}

// ---- the sliding panel -----------------------------------------------------------------

class Slides : public testing::Test {
 public:
  // The members are public because the case functions further down reach them through a plain
  // Slides reference, which protected access would not allow.
  Slides() {
    Object* o = ui.Element("titleIcon", nullptr, {0, 0}, {80, 30});
    rect = UiScene::Rect(o);
    anim = o->AddComponent<UIAnimations>();
    ui.test().Frames(1);
  }
  float Y() const { return rect->AnchoredPosition().y; }
  void Frames(int n) { ui.test().Frames(n); }

  UiScene ui;
  RectTransform* rect;
  UIAnimations* anim;
};

TEST_F(Slides, AtStartTheRestAndTheTargetComeFromWhereThePanelIs) {
  EXPECT_EQ(anim->rect.Get(), rect);
  EXPECT_EQ(anim->posY, 0.0f);
  // The target lies 30 units above the rest position, which is 0 here.
  EXPECT_EQ(anim->targetY, 30.0f);
  EXPECT_FALSE(anim->go);
}

TEST_F(Slides, HidingUpMovesAtItsSpeedUntilTheTargetThenRestsThere) {
  anim->BeginHideUp();
  EXPECT_TRUE(anim->go);
  EXPECT_TRUE(anim->hideToUp);
  Frames(1);
  EXPECT_NEAR(Y(), 1.0f, 1e-4f) << "60 units a second";
  Frames(10);
  EXPECT_NEAR(Y(), 11.0f, 1e-3f);
  // At one unit a frame the 30 units take 30 frames, 11 of which have run. The bounds add them
  // back and allow one more for rounding.
  const int frames = FramesUntil(ui.test(), [&] { return !anim->go; });
  EXPECT_GE(11 + frames, 30);
  EXPECT_LE(11 + frames, 31);
  // Not an equality: the slide stops once it has reached or passed the target and keeps any
  // overshoot. Rest and target are then counted anew from the place where it stopped.
  EXPECT_GE(Y(), 30.0f);
  EXPECT_FALSE(anim->hideToUp);
  EXPECT_EQ(anim->posY, Y());
  EXPECT_EQ(anim->targetY, Y() + 30);
  const float rest = Y();
  Frames(5);
  EXPECT_EQ(Y(), rest);
}

TEST_F(Slides, ShowingDownMovesBackAndRestsAtZero) {
  anim->BeginHideUp();
  FramesUntil(ui.test(), [&] { return !anim->go; });
  anim->BeginShowDown();
  EXPECT_TRUE(anim->hideToDown);
  const float top = Y();
  Frames(1);
  EXPECT_NEAR(Y(), top - 1, 1e-4f);
  FramesUntil(ui.test(), [&] { return !anim->go; });
  // Unlike the way up, the way down lands exactly: the position is set to the origin instead of
  // being left where the last step ended.
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(0, 0));
  EXPECT_FALSE(anim->hideToDown);
  EXPECT_EQ(anim->posY, 0.0f);
  EXPECT_EQ(anim->targetY, 30.0f);
}

TEST_F(Slides, ShowDownIsIgnoredWhileASlideRuns) {
  anim->BeginHideUp();
  Frames(5);
  const float y = Y();
  // The call must leave no trace. A request that was stored would set its flag or turn the panel
  // round on the next frame.
  anim->BeginShowDown();
  EXPECT_FALSE(anim->hideToDown);
  Frames(1);
  EXPECT_GT(Y(), y) << "still going up";
}

TEST_F(Slides, HideUpAlwaysSnapsToTheOriginFirst) {
  struct Case {
    const char* what;
    std::function<void(Slides&)> before;
    bool slidesUp;  // a new slide up starts from the origin
  };
  for (const Case& c : {Case{"at rest away from the origin", [](Slides& s) { s.rect->SetAnchoredPosition({12, 7}); }, true},
                        Case{"while sliding up",
                             [](Slides& s) {
                               s.anim->BeginHideUp();
                               s.Frames(10);
                             },
                             true},
                        Case{"while sliding down",
                             [](Slides& s) {
                               // From 20 the panel has come down to about 17 after three frames,
                               // so the jump to the origin below happens in the middle of the
                               // slide.
                               s.rect->SetAnchoredPosition({0, 20});
                               s.anim->BeginShowDown();
                               s.Frames(3);
                             },
                             false}}) {
    SCOPED_TRACE(c.what);
    c.before(*this);
    anim->BeginHideUp();
    EXPECT_EQ(rect->AnchoredPosition(), Vec2(0, 0)) << "at once";
    Frames(1);
    if (c.slidesUp) {
      EXPECT_NEAR(Y(), 1.0f, 1e-4f);
    } else {
      EXPECT_EQ(Y(), 0.0f) << "the slide down ends where it was put, and no slide up starts";
      EXPECT_FALSE(anim->go);
    }
    // The slide up is run to its end, as all cases share one panel. After the slide down, go is
    // already false and no frame runs.
    FramesUntil(ui.test(), [&] { return !anim->go; });
    rect->SetAnchoredPosition({0, 0});
    // A finished slide up leaves the rest near 30 and the target near 60. Without this reset the
    // next case would start from those values.
    anim->posY = 0;
    anim->targetY = 30;
  }
}

}  // namespace
