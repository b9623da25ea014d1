// The components that adapt single elements: option windows as speech bubbles, the
// camera permission window and the AR screen's own tablet rule, elements pinned to a
// screen edge, and the finger drag of a zoomed picture.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "activities/draw/DDrawer.h"
#include "ar/UIViewManager.h"
#include "platform/engine/Camera.h"
#include "platform/ui/gestures/FingerGestures.h"
#include "ui/UIDrag.h"
#include "ui/UIResize.h"
#include "ui/UIScreenRelativePosition.h"
#include "ui/UIWindowsPermission.h"
#include "ui/UIWindowsResize.h"
#include "platform/ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {
// Builds small interface scenes in code, runs the layout components on them and compares the
// resulting sizes and positions with numbers worked out by hand. Window sizes are computed from
// class-wide layout values, the permission window goes through a static manager instance, and the
// drag reports through a static stroke flag. That state outlives a single scene, so the tests and
// their scene classes set it before use and clear it afterwards. Components that act at start or
// on each frame need a frame to be run before their results are read, while some tests call the
// sizing method directly.
RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

// A screen-edge pin set up as a scene sets it: its fields are set before it is created.
UIScreenRelativePosition* Pin(Engine& e, Object* o, ScreenEdge edge, float xOffset) {
  UIScreenRelativePosition* pin = nullptr;
  e.Build([&] {
    pin = o->AddComponent<UIScreenRelativePosition>();
    pin->screenEdge = edge;
    pin->xOffset = xOffset;
  });
  // The lambda fills this pointer through its reference capture, so the callback has to have run
  // by the time Build returns.
  return pin;
}
}  // namespace

// ---- option windows ---------------------------------------------------------------------

TEST(UIWindowsResize, SizesTheBubbleAndItsTailFromTheLayoutValues) {
  struct Case {
    const char* what;
    bool tablet;
    // The class-wide inputs: canvas width, height of one row of a window, and height of the
    // buttons bar.
    float wcanvas, hRowWindows, hButtonsBar;
    // Percentages of the canvas width, of which isTablet picks one. The phone case takes 50 % of
    // 250, which is 125; the tablet case takes 30 % of 251, which is 75.3.
    float pWidthTablet, pWidthPhone;
    int rows;
    // The tail's x is a percentage of the window's height: -214.29 % of 35 is -75.0015. posX and
    // posY are multiples of the buttons bar's height: -0.1 and -1.2 times 50 put the bubble at -5,
    // -60.
    float percentageXTail, posX, posY;
    // The window's height is rows times the row height, 3 × 14 = 42, but the tail's height follows
    // a single row: 14 × 0.2727 = 3.8178. The tail's y is then 42 - 0.05 × 3.8178 = 41.80911.
    float wWindows, hWindows, hTail, posYTail;
    Vec2 tailPosition, bubblePosition;
  };
  const Case cases[] = {
      // hTail 35 × 0.2727 = 9.5445; the tail stands 5 % of its height into the window.
      {"phone", false, 250, 35, 50, 30, 50, 1, -214.29f, -0.1f, -1.2f, 125, 35, 9.5445f, 34.522775f,
       {-75.0015f, 34.522775f}, {-5, -60}},
      {"tablet", true, 251, 19.327f, 27.61f, 30, 50, 1, -214.29f, -0.1f, -1.2f, 75.3f, 19.327f, 5.27047f, 19.0635f,
       {-41.41583f, 19.0635f}, {-2.761f, -33.132f}},
      // A wide window: the tail's x is half the window's height (21), not half its width (60).
      {"three rows", true, 300, 14, 20, 40, 90, 3, 50, 2, 0.5f, 120, 42, 3.8178f, 41.80911f, {21, 41.80911f},
       {40, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScene ui;
    // The reset has to come before the assignments below, or it would wipe them. It also drops
    // what an earlier case left behind.
    UIResize::ResetClassWideState();
    UIResize::isTablet = c.tablet;
    UIResize::wcanvas = c.wcanvas;
    UIResize::hRowWindows = c.hRowWindows;
    UIResize::hButtonsBar = c.hButtonsBar;
    Object* bubble = ui.Element("Window", nullptr, {0, 0}, {10, 10});
    Object* tail = ui.Element("Tail", bubble, {0, 0}, {1, 1});
    auto* w = bubble->AddComponent<UIWindowsResize>();
    w->bubble = Rect(bubble);
    w->tail = Rect(tail);
    w->pWidthTablet = c.pWidthTablet;
    w->pWidthPhone = c.pWidthPhone;
    w->rows = c.rows;
    w->percentageXTail = c.percentageXTail;
    w->posX = c.posX;
    w->posY = c.posY;
    // Called directly, with no frame run, so the numbers come from this one call and the values
    // set above.
    w->ResizeUIElement();
    EXPECT_NEAR(w->wWindows, c.wWindows, 1e-3);
    EXPECT_NEAR(w->hWindows, c.hWindows, 1e-3);
    EXPECT_NEAR(w->hTail, c.hTail, 1e-4);
    EXPECT_NEAR(w->posYTail, c.posYTail, 1e-4);
    EXPECT_NEAR(Rect(bubble)->SizeDelta().x, c.wWindows, 1e-3);
    EXPECT_NEAR(Rect(bubble)->SizeDelta().y, c.hWindows, 1e-3);
    EXPECT_NEAR(Rect(bubble)->AnchoredPosition().x, c.bubblePosition.x, 1e-3);
    EXPECT_NEAR(Rect(bubble)->AnchoredPosition().y, c.bubblePosition.y, 1e-3);
    // The tail is three times as wide as it is high, 28.6335 by 9.5445 in the phone case.
    EXPECT_NEAR(Rect(tail)->SizeDelta().x, 3 * c.hTail, 1e-3);
    EXPECT_NEAR(Rect(tail)->SizeDelta().y, c.hTail, 1e-4);
    EXPECT_NEAR(Rect(tail)->AnchoredPosition().x, c.tailPosition.x, 1e-3);
    EXPECT_NEAR(Rect(tail)->AnchoredPosition().y, c.tailPosition.y, 1e-3);
  }
  // The layout values are static, so without this they would leak into the tests that run next.
  UIResize::ResetClassWideState();
}

TEST(UIWindowsResize, AWindowWithoutItsRectanglesStillComputesItsSizes) {
  UiScene ui;
  UIResize::ResetClassWideState();
  UIResize::wcanvas = 200;
  UIResize::hRowWindows = 10;
  // Neither bubble nor tail is set. The computed fields must still be filled, and the missing
  // rectangles must not be touched.
  auto* w = ui.Element("Window", nullptr, {0, 0}, {10, 10})->AddComponent<UIWindowsResize>();
  w->pWidthPhone = 40;
  w->rows = 2;
  w->ResizeUIElement();
  EXPECT_FLOAT_EQ(w->wWindows, 80);
  EXPECT_FLOAT_EQ(w->hWindows, 20);
  // The tail's height is 10 × 0.2727 = 2.727, and 5 % of it is taken off the window's 20, leaving
  // about 19.864.
  EXPECT_FLOAT_EQ(w->posYTail, 20 - 0.05f * 2.727f);
  UIResize::ResetClassWideState();
}

// ---- the camera permission window -------------------------------------------------------

class PermissionWindow {
 public:
  // Builds the canvas, the window, the manager and the controller, but runs no frame. The
  // controller sizes the window only when it starts, so a test can still change the set-up before
  // its first Frames call.
  explicit PermissionWindow(const ScreenPreset& screen) : e_(TestEngine::Config{screen}) {
    Object* canvas = e_->CreateObject<RectTransform>("CanvasWindowsPermission");
    canvas->AddComponent<Canvas>();
    window = e_->CreateObject<RectTransform>("WindowsPermission", canvas->GetTransform());
    // Off the middle on purpose: the sizing test expects a local position of zero, which would
    // prove nothing if the window began there.
    Rect(window)->SetAnchoredPosition({30, -40});
    Object* managerObject = e_->CreateObject("UIViewManager");
    view = managerObject->AddComponent<UIViewManager>();
    view->windowsPermission = window;
    UIViewManager::instance = view;  // what its creation step will do
    controller = window->AddComponent<UIWindowsPermission>();
    controller->rectWindows = Rect(window);
    view->uIWindowsPermission = controller;
  }
  // Runs before the engine member is destroyed, so the static instance does not keep referring to
  // a manager that goes away with its engine.
  ~PermissionWindow() { UIViewManager::instance.Reset(); }
  TestEngine& test() { return e_; }

  // Plain pointers to objects living in the engine below; they are valid only as long as this
  // fixture is.
  Object* window;
  UIViewManager* view;
  UIWindowsPermission* controller;

 private:
  TestEngine e_;
};

TEST(UIWindowsPermission, TheWindowIsSizedByTheARScreensOwnTabletRule) {
  struct Case {
    ScreenPreset screen;
    // The screen's width in pixels over the canvas scale: 2340 / 10.5 is about 222.9, a phone, and
    // 1920 / 5.6 about 342.9, a tablet. The cases at 230 and 231 hold the limit from both sides:
    // 230 itself is still a phone.
    float width;  // of the permission canvas, in units
    bool tablet;
    const char* line;
    float share;  // of the width
  };
  const Case cases[] = {
      {kPhonePreset, 2340 / 10.5f, false, "<ui> - Phone", 0.8f},
      {ScreenPreset{"230", 2300, 1200, 400}, 230, false, "<ui> - Phone", 0.8f},
      // A phone for the main canvas (not over 250), a tablet for the AR screen (over 230).
      {ScreenPreset{"231", 2310, 1200, 400}, 231, true, "<ui> - Tablet", 0.57f},
      {ScreenPreset{"240", 2400, 1200, 400}, 240, true, "<ui> - Tablet", 0.57f},
      {kTabletPreset, 1920 / 5.6f, true, "<ui> - Tablet", 0.57f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.name);
    PermissionWindow p(c.screen);
    p.test().Frames(1);  // the controller sizes the window when it starts
    EXPECT_NEAR(p.view->screenWidth, c.width, 1e-3);
    EXPECT_EQ(p.view->isTablet, c.tablet);
    EXPECT_TRUE(p.test().Log().Contains(std::string("<ui> IsTablet() ") + (c.tablet ? "True" : "False")));
    // Exactly one of the two lines, exactly once: a second sizing pass during the first frame
    // would show up as a count of 2.
    EXPECT_EQ(p.test().Log().Count("<ui> - Tablet"), c.tablet ? 1 : 0);
    EXPECT_EQ(p.test().Log().Count("<ui> - Phone"), c.tablet ? 0 : 1);
    EXPECT_TRUE(p.test().Log().Contains(c.line));
    // At 230 units the phone share gives 0.8 × 230 = 184 wide and 1.7 × 184 = 312.8 high; at 231
    // the tablet share gives 131.67 wide.
    const float wW = c.share * c.width;
    EXPECT_NEAR(p.controller->wW, wW, 1e-3);
    EXPECT_NEAR(Rect(p.window)->SizeDelta().x, wW, 1e-3);
    EXPECT_NEAR(Rect(p.window)->SizeDelta().y, 1.7f * wW, 1e-3);
    EXPECT_EQ(Rect(p.window)->LocalPosition(), Vec3(0, 0, 0));
  }
}

TEST(UIWindowsPermission, TheButtonHidesTheWindowAndGrantStaysSet) {
  PermissionWindow p(kPhonePreset);
  p.test().Frames(1);
  EXPECT_FALSE(p.controller->granted);
  p.controller->TouchButton();
  EXPECT_TRUE(p.controller->granted);
  EXPECT_FALSE(p.window->ActiveSelf());
  // Showing the window again, running frames and sizing it once more are the steps that could
  // clear the grant; none of them may.
  p.view->windowsPermission->SetActive(true);
  p.test().Frames(2);
  p.controller->SetSizeUI();
  EXPECT_TRUE(p.controller->granted);
}

TEST(UIWindowsPermission, WithoutTheARScreensManagerTheWindowKeepsItsSize) {
  PermissionWindow p(kPhonePreset);
  // Must come before the first frame, since the controller looks for the manager when it starts.
  // The manager object still exists; only the static way to it is gone.
  UIViewManager::instance.Reset();
  p.test().Frames(1);
  EXPECT_FLOAT_EQ(p.controller->wW, 0);
  EXPECT_FALSE(p.test().Log().Contains("IsTablet"));
  p.controller->TouchButton();
  EXPECT_TRUE(p.controller->granted);
  EXPECT_TRUE(p.window->ActiveSelf()) << "nobody to hide it";
}

TEST(UIViewManager, MeasuresNothingWithoutThePermissionCanvas) {
  TestEngine e;
  auto* view = e->CreateObject("UIViewManager")->AddComponent<UIViewManager>();
  // An arbitrary mark: if the measuring wrote anything, even zero, the check below would see it.
  // It also lies under the tablet limit, so IsTablet answers false.
  view->screenWidth = 12;
  view->ReviewSizeScreen();
  EXPECT_FLOAT_EQ(view->screenWidth, 12);
  EXPECT_FALSE(view->IsTablet());
  // Nothing is asserted afterwards; the test passes if the call returns without failing.
  view->HideWindowsPermission();  // no window: nothing to switch off
}

// ---- pinned to a screen edge ------------------------------------------------------------

TEST(UIScreenRelativePosition, OnlyTheLeftAndRightEdgesMoveTheElement) {
  struct Case {
    ScreenEdge edge;
    Vec2 anchors;  // the element's anchors before (those of its edge for LEFT and RIGHT)
    Vec2 endAnchors;
    bool moves;
    // The offset is measured inwards from the named edge: 30 from the left is x = 30, and 30 from
    // the right of a 2340 pixel screen is 2310. The edges that do not move the element leave this
    // value unread.
    float x;  // where LEFT and RIGHT put it, in screen pixels
  };
  const float w = static_cast<float>(kPhonePreset.width);
  const Case cases[] = {
      {ScreenEdge::LEFT, {0, 1}, {0, 1}, true, 30},
      {ScreenEdge::RIGHT, {1, 1}, {1, 1}, true, w - 30},
      {ScreenEdge::LEFT_ONLY, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
      {ScreenEdge::RIGHT_ONLY, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
      {ScreenEdge::TOP, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
      {ScreenEdge::BOTTOM, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
      {ScreenEdge::TOP_RIGHT, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
      {ScreenEdge::BOTTOM_LEFT, {0.5f, 0.5f}, {0.5f, 0.5f}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    UiScene ui(kPhonePreset);
    Object* o = ui.Element("Pinned", nullptr, {0, 0}, {20, 10});
    RectTransform* r = Rect(o);
    r->SetAnchors(c.anchors, c.anchors);
    // Away from the anchor on both axes, so an edge that should do nothing is told apart from one
    // that resets the position, and a changed height would show.
    r->SetAnchoredPosition({17, -23});
    const Vec3 before = r->Position();
    UIScreenRelativePosition* pin = Pin(ui.engine(), o, c.edge, 30);  // placed at once: created and enabled
    EXPECT_NEAR(r->Position().x, c.moves ? c.x : before.x, 1e-2);
    EXPECT_FALSE(pin->isPositionated()) << "not before a frame's updates";
    ui.test().Frames(1);
    // Edges that move nothing report this too, so the flag means that the component has had its
    // frame, not that the element was moved.
    EXPECT_TRUE(pin->isPositionated());
    EXPECT_EQ(r->AnchorMin(), c.endAnchors);
    EXPECT_EQ(r->AnchorMax(), c.endAnchors);
    const Vec3 after = r->Position();
    EXPECT_NEAR(after.x, c.moves ? c.x : before.x, 1e-2);
    EXPECT_NEAR(after.y, before.y, 1e-2) << "the height is kept";
    EXPECT_FLOAT_EQ(after.z, 0);
  }
}

TEST(UIScreenRelativePosition, ItIsPlacedAgainWhenEnabledAndAfterEveryFrame) {
  UiScene ui(kTabletPreset);
  Object* o = ui.Element("Pinned", nullptr, {0, 0}, {20, 10});
  Rect(o)->SetAnchors({1, 1}, {1, 1});
  UIScreenRelativePosition* pin = Pin(ui.engine(), o, ScreenEdge::RIGHT, 100);
  pin->disableOnPositionated = true;  // marks it for the start-up watcher; nothing else
  ui.test().Frames(1);
  // 1920 - 100 = 1820 on the tablet preset.
  const float x = static_cast<float>(kTabletPreset.width) - 100;
  EXPECT_NEAR(Rect(o)->Position().x, x, 1e-2);

  // Only x is disturbed. The current y is passed back in, because the setter takes both
  // coordinates.
  Rect(o)->SetAnchoredPosition({-500, Rect(o)->AnchoredPosition().y});  // something moves it
  ui.test().Frames(1);
  EXPECT_NEAR(Rect(o)->Position().x, x, 1e-2);

  // Moved while disabled and checked with no frame in between, so the correction can only come
  // from enabling the component, not from its per-frame update.
  pin->SetEnabled(false);
  Rect(o)->SetAnchoredPosition({-500, Rect(o)->AnchoredPosition().y});
  pin->SetEnabled(true);
  EXPECT_NEAR(Rect(o)->Position().x, x, 1e-2) << "placed as soon as it is enabled";
}

// ---- the finger drag of a zoomed picture ------------------------------------------------

class DragScene {
 public:
  // The defaults describe the usual scene, and a test names only the field it changes, as in
  // {.camera = false}.
  struct Options {
    ScreenPreset screen = kPhonePreset;
    bool camera = true;
    bool selectable = false;  // the picture takes touches and carries a FingerSelectable
  };
  DragScene() : DragScene(Options{}) {}
  explicit DragScene(const Options& o) : ui(o.screen) {
    // The flag is static and the tests expect it both set and unset, so each scene has to begin
    // with it false.
    DDrawer::cancel_stroke = false;
    if (o.camera) {
      Object* cam = ui.engine().CreateObject("Main Camera");
      // The tag is what makes this the main camera, which the drag falls back on when its own
      // Camera field is not set.
      cam->SetTag("MainCamera");
      cam->AddComponent<Camera>();
    }
    picture = ui.Element("Picture", nullptr, {0, 0}, {200, 100});
    // Added before the drag component and before the first frame, because the drag picks up a
    // selectable from its own object when it starts.
    if (o.selectable) {
      picture->AddComponent<Image>();
      selectable = picture->AddComponent<FingerSelectable>();
    }
    drag = picture->AddComponent<UIDrag>();
    drag->RequiredFingerCount = 2;
    // Lets the components start. With a camera the picture is already held to its bounds after
    // this frame, so tests can rely on it standing in the middle.
    ui.test().Frames(1);
  }
  ~DragScene() { DDrawer::cancel_stroke = false; }

  Vec2 Centre() {
    const Device& d = ui.engine().GetDevice();
    // The halving comes before the cast, so odd sizes round down: 2341 × 1081 gives 1170, 540. The
    // drag's bounds are rounded the same way, which lets tests compare for equality.
    return {static_cast<float>(d.ScreenWidth() / 2), static_cast<float>(d.ScreenHeight() / 2)};
  }
  Vec2 At() { return {picture->GetTransform()->Position().x, picture->GetTransform()->Position().y}; }

  // Two fingers go down at a and b and move together by `by` in `steps` frames.
  void TwoFingerDrag(Vec2 a, Vec2 b, Vec2 by, int steps) {
    Input& in = ui.input();
    in.QueueFingerDown(1, a);
    in.QueueFingerDown(2, b);
    // The fingers first rest for a frame where they went down, so the movement that follows is
    // measured from a and b.
    ui.test().Frames(1);
    for (int i = 1; i <= steps; ++i) {
      // Each offset is a fraction of the whole way, not a sum of small steps, so rounding does not
      // build up and the last frame lands on `by`. Moving 300 in 10 steps gives 30, 60 and so on
      // to 300. The casts avoid an integer division, which would give 0 until the last step.
      const Vec2 d = by * (static_cast<float>(i) / static_cast<float>(steps));
      in.QueueFingerMove(1, a + d);
      in.QueueFingerMove(2, b + d);
      ui.test().Frames(1);
    }
    // The fingers stay down when the drag ends; LiftBoth needs these points to raise them where
    // they stopped.
    last_ = {a + by, b + by};
  }
  void LiftBoth() {
    // Works only after a TwoFingerDrag, which uses the same finger ids 1 and 2 and records the
    // points.
    ui.input().QueueFingerUp(1, last_.first);
    ui.input().QueueFingerUp(2, last_.second);
    ui.test().Frames(1);
  }

  UiScene ui;
  Object* picture;
  FingerSelectable* selectable = nullptr;
  UIDrag* drag;

 private:
  std::pair<Vec2, Vec2> last_;
};

TEST(UIDrag, APictureAtScale1StaysInTheMiddleWhateverTheFingersDo) {
  struct Case {
    const char* what;
    Vec2 by;
  };
  for (const Case& c : {Case{"right and up", {400, 150}}, Case{"left", {-900, 0}}, Case{"down", {0, -700}},
                        Case{"far", {5000, -5000}}}) {
    SCOPED_TRACE(c.what);
    DragScene s;
    // Checked before the drag as well, so the final check cannot pass merely because the picture
    // returned to some other starting place.
    EXPECT_EQ(s.At(), s.Centre());
    s.TwoFingerDrag({800, 500}, {1200, 520}, c.by, 6);
    EXPECT_EQ(s.At(), s.Centre());
    EXPECT_TRUE(DDrawer::cancel_stroke) << "the fingers were a drag all the same";
  }
}

TEST(UIDrag, AZoomedPictureMovesWithTheFingersUntilItsEdgeMeetsTheScreensEdge) {
  struct Case {
    const char* what;
    Vec3 scale;
    Vec2 by;
    // The reach on each axis is half the screen times (scale - 1). At 1.5 along x that is 1170 ×
    // 0.5 = 585, so a drag of 1000 stops there; y at scale 1 has a reach of 0 and the 300 is
    // dropped.
    Vec2 move;  // from the middle
  };
  // Phone: 2340 × 1080 pixels. At scale 2 the middle can go half a screen either way.
  const Case cases[] = {
      {"within reach", {2, 2, 1}, {300, -200}, {300, -200}},
      {"beyond the right and top edges", {2, 2, 1}, {5000, 5000}, {1170, 540}},
      {"beyond the left and bottom edges", {2, 2, 1}, {-5000, -5000}, {-1170, -540}},
      {"zoomed along x only", {1.5f, 1, 1}, {1000, 300}, {585, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragScene s;
    // Zoomed after the first frame and before the fingers go down, so the picture starts from the
    // middle and the drag uses the new bounds.
    s.picture->GetTransform()->SetLocalScale(c.scale);
    s.TwoFingerDrag({600, 400}, {900, 450}, c.by, 10);
    EXPECT_NEAR(s.At().x, s.Centre().x + c.move.x, 1e-2);
    EXPECT_NEAR(s.At().y, s.Centre().y + c.move.y, 1e-2);
  }
}

TEST(UIDrag, TheBoundsAreTheWholeNumberHalvesOfTheScreen) {
  // An odd screen: its canvas centre is 1170.5, 540.5; the bounds of scale 1 are 1170, 540.
  DragScene s({.screen = ScreenPreset{"odd", 2341, 1081, 420}});
  EXPECT_EQ(s.At(), Vec2(1170, 540));
}

TEST(UIDrag, WithoutACameraNothingMoves) {
  DragScene s({.camera = false});
  // Off the middle, where a scale 1 picture would be pulled back if the bounds were applied. Its
  // staying put shows that neither drag nor bounds run without a camera.
  Rect(s.picture)->SetAnchoredPosition({50, 20});
  const Vec2 before = s.At();
  s.TwoFingerDrag({600, 400}, {900, 450}, {300, 0}, 3);
  EXPECT_EQ(s.At(), before);
  EXPECT_TRUE(DDrawer::cancel_stroke) << "the stroke is withdrawn whether or not the picture can move";

  // The camera set on the component serves as well as a main camera.
  Object* cam = s.ui.engine().CreateObject("Drawing Camera");
  s.drag->Camera = cam->AddComponent<Camera>();
  // One frame is enough for the bounds to bring the scale 1 picture back to the middle.
  s.ui.test().Frames(1);
  EXPECT_EQ(s.At(), s.Centre());
}

TEST(UIDrag, TheStrokeIsCancelledOnlyWhenTheFingersPassTheFilter) {
  struct Case {
    const char* what;
    // The count must match RequiredFingerCount exactly: with 2 required, three fingers fail just
    // as one does.
    int fingers;
    bool onInterface;  // the fingers go down on an element of the interface
    // Copied to IgnoreGuiFingers. When true, fingers that went down on the interface are not
    // counted, so two on the palette leave none.
    bool ignoreInterface;
    bool expectCancel;
  };
  const Case cases[] = {
      {"two fingers", 2, false, true, true},
      {"one finger", 1, false, true, false},
      {"three fingers", 3, false, true, false},
      {"two fingers on the interface", 2, true, true, false},
      {"two fingers on the interface, not ignored", 2, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragScene s;
    s.drag->IgnoreGuiFingers = c.ignoreInterface;
    Object* palette = s.ui.Panel("Palette", nullptr, {-80, 0}, {30, 30});  // takes pointer events
    const Vec2 on = UiScene::ScreenOf(palette);
    Input& in = s.ui.input();
    for (int i = 0; i < c.fingers; ++i) {
      // The fingers land side by side, 30 pixels apart, close enough for a pair to share the
      // palette.
      const Vec2 step(30.0f * static_cast<float>(i), 0);
      in.QueueFingerDown(i + 1, (c.onInterface ? on : Vec2(1500, 200)) + step);
    }
    // The touches are queued first and arrive in one frame, so the filter never sees a smaller
    // count on the way. No finger moves: touching down is enough to cancel the stroke.
    s.ui.test().Frames(1);
    EXPECT_EQ(DDrawer::cancel_stroke, c.expectCancel);
  }
}

TEST(UIDrag, ARequiredSelectableMustBeSelectedByTheFingers) {
  DragScene s({.selectable = true});
  EXPECT_EQ(s.drag->RequiredSelectable.Get(), s.selectable) << "taken from its own object at start";
  s.picture->GetTransform()->SetLocalScale({2, 2, 1});

  // Fingers elsewhere: it is not selected, so nothing happens, not even the bounds.
  Rect(s.picture)->SetAnchoredPosition({150, 0});
  const Vec2 away = s.At();
  // Makes sure the picture lies past the right edge of the screen, further out than its reach of
  // 1170 from the middle. Had the bounds been applied, it would have been pulled back, so the
  // unchanged position below proves they were not.
  ASSERT_GT(away.x, s.Centre().x + s.Centre().x);
  s.TwoFingerDrag({100, 100}, {150, 100}, {100, 0}, 2);
  EXPECT_FALSE(DDrawer::cancel_stroke);
  EXPECT_EQ(s.At(), away);
  // Ends the first touch, so that the next one is a new press of the same finger ids and can
  // select the picture.
  s.LiftBoth();

  // Fingers on the picture: it follows them, within its bounds.
  Rect(s.picture)->SetAnchoredPosition({0, 0});
  const Vec2 c = s.Centre();
  // Both fingers start on the picture, and 200, 100 is well inside the reach of 1170, 540 at scale
  // 2, so it follows them without being held back.
  s.TwoFingerDrag(c, c + Vec2(60, 0), {200, 100}, 4);
  // The flag was still false after the first drag, so it was this one that set it.
  EXPECT_TRUE(DDrawer::cancel_stroke);
  EXPECT_NEAR(s.At().x, c.x + 200, 1e-2);
  EXPECT_NEAR(s.At().y, c.y + 100, 1e-2);
}
