// The layout of the main canvas: the shared sizes on both sides of the tablet line, the
// placements each rule makes, the density factor, and the main canvas as the first scene
// builds it (nothing shown together overlaps, everything stays on the screen, buttons
// keep a child's size); the settings the manager applies to it at start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/device/ScreenPresets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"
#include "ui/UIResize.h"
#include "ui/UIWindowsResize.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// Screens whose canvas is exactly 250 and 251 units wide (10 pixels a unit), 120 high.
constexpr ScreenPreset kCanvas250{"w250", 2500, 1200, 400};
constexpr ScreenPreset kCanvas251{"w251", 2510, 1200, 400};
// The widest canvas (a desktop monitor, laid out 360 units wide) and a small phone.
constexpr ScreenPreset kDesktop{"desktop", 1920, 1080, 96};
constexpr ScreenPreset kSmallPhone{"small phone", 1334, 750, 326};

// The cast is unchecked, so this is only for objects created with a RectTransform.
RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

// Starts the first scene on a screen and runs its first frame.
class MainScene {
 public:
  explicit MainScene(const ScreenPreset& screen, const std::function<void(Store&)>& prefs = {})
      : e_(TestEngine::Config{screen, TAVIK_PACK_DIR, true}) {
    // The layout's sizes are static and outlive an engine, so those of an earlier test must go
    // before this scene is loaded.
    UIResize::ResetClassWideState();
    // The preferences are written before the scene loads, because the manager takes them over at
    // start-up and later changes would miss it.
    if (prefs) prefs(e_->Prefs());
    e_->LoadSceneNow(kFirstScene);
    // The start-up work, the layout included, takes place in this frame, so a test can read the
    // results right after construction.
    e_.Frames(1);
  }
  TestEngine& test() { return e_; }
  Engine& engine() { return *e_; }
  M* manager() { return M::Instance(); }
  G* settings() { return G::Instance(); }
  UIResize* resize() { return manager()->uiResize.Get(); }
  // The first object of that name, active or not.
  Object* Named(const std::string& name) {
    Object* found = nullptr;
    // The callback returns false to end the walk at the first match and true to go on.
    e_->ForEachObject(true, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
    // This reports a missing name without ending the test. The function still returns null in that
    // case.
    EXPECT_TRUE(found) << "no object named " << name;
    return found;
  }

 private:
  TestEngine e_;
};

struct Box {
  float x0, y0, x1, y1;  // screen pixels
};
// Takes the smallest and largest coordinates of the four corners, so the result does not depend on
// the order in which the corners come.
Box WorldBox(Object* o) {
  Vec3 c[4];
  Rect(o)->GetWorldCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vec3& p : c) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  return b;
}
bool Overlap(const Box& a, const Box& b) {
  // Shrinks the test a little so that elements sharing an edge do not count as overlapping: [0,
  // 10] and [10, 20] are apart, because 10 is not below 9.999.
  constexpr float kSlack = 1e-3f;
  return a.x0 < b.x1 - kSlack && b.x0 < a.x1 - kSlack && a.y0 < b.y1 - kSlack && b.y0 < a.y1 - kSlack;
}
bool OnScreen(const Box& b, const Device& d) {
  // Here the slack widens the screen by a hundredth of a pixel, so an element flush with the edge
  // passes in spite of rounding.
  constexpr float kSlack = 1e-2f;
  return b.x0 >= -kSlack && b.y0 >= -kSlack && b.x1 <= static_cast<float>(d.ScreenWidth()) + kSlack &&
         b.y1 <= static_cast<float>(d.ScreenHeight()) + kSlack;
}
std::string Describe(const Box& b) {
  return "[" + std::to_string(b.x0) + ", " + std::to_string(b.x1) + "] x [" + std::to_string(b.y0) + ", " +
         std::to_string(b.y1) + "]";
}

}  // namespace

// ---- the shared sizes -------------------------------------------------------------------

TEST(UIResizeValues, TheTabletLineFallsBetween250And251Units) {
  struct Case {
    ScreenPreset screen;
    bool tablet;
    // Most of these follow from the bar height. With 50 the inner button is 55 % of it (27.5), a
    // window row 70 % (35) and sp 10 % (5). The camera stands at half the canvas less the bar
    // height over 1.7: 125 - 29.412 = 95.588. The auxiliary position takes off half the bar
    // instead: 125 - 25 = 100.
    float hButtonsBar, posXBLibrary, hButtonBar, hButtonBarInside, hRowWindows, sp, posXBCamera, posXBCameraAux,
        wButtonSlider;
  };
  // 250 is a phone (20 % of the width, a button 65 % of the bar); 251 a tablet (11 %, 80 %).
  const Case cases[] = {
      {kCanvas250, false, 50, 37.5f, 32.5f, 27.5f, 35, 5, 95.588235f, 100, 50},
      {kCanvas251, true, 27.61f, 25.1f, 22.088f, 15.1855f, 19.327f, 2.761f, 109.258824f, 111.695f, 84.085f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.name);
    MainScene s(c.screen);
    // The screen's pixels at ten a unit, so the widths come out as exactly 250 and 251 and test
    // the line itself.
    EXPECT_FLOAT_EQ(UIResize::wcanvas, c.screen.width / 10.0f);
    EXPECT_FLOAT_EQ(UIResize::hcanvas, 120);
    EXPECT_EQ(UIResize::isTablet, c.tablet);
    EXPECT_NEAR(UIResize::hButtonsBar, c.hButtonsBar, 1e-4);
    EXPECT_NEAR(UIResize::posXBLibrary, c.posXBLibrary, 1e-4);
    // The companion is square with the bar, so its width is checked against the bar's height and
    // has no column of its own.
    EXPECT_NEAR(UIResize::wCompanion, c.hButtonsBar, 1e-4);
    EXPECT_NEAR(UIResize::hButtonBar, c.hButtonBar, 1e-4);
    EXPECT_NEAR(UIResize::hButtonBarInside, c.hButtonBarInside, 1e-4);
    EXPECT_NEAR(UIResize::hRowWindows, c.hRowWindows, 1e-4);
    EXPECT_NEAR(s.resize()->sp, c.sp, 1e-4);
    // A wider tolerance than above, as these values are larger and the table gives them rounded.
    EXPECT_NEAR(UIResize::posXBCamera, c.posXBCamera, 1e-3);
    EXPECT_NEAR(UIResize::posXBCameraAux, c.posXBCameraAux, 1e-3);
    EXPECT_NEAR(UIResize::wButtonSlider, c.wButtonSlider, 1e-3);
  }
}

TEST(UIResizeValues, TheCanvasWidthIsLoggedAsAWarning) {
  struct Case {
    ScreenPreset screen;
    const char* line;
    bool whole;  // the line is exactly this, else it starts so
  };
  // A whole width is printed without decimals, so the entire line can be compared. The other two
  // widths are fractions, of which only the first digits are checked.
  const Case cases[] = {{kCanvas250, "<ui> = UIResize - WCanvas: 250", true},
                        {kCanvas251, "<ui> = UIResize - WCanvas: 251", true},
                        {kPhonePreset, "<ui> = UIResize - WCanvas: 222.857", false},
                        {kTabletPreset, "<ui> = UIResize - WCanvas: 342.857", false}};
  for (const Case& c : cases) {
    MainScene s(c.screen);
    int warnings = 0;
    // Matches the text first and then adds one only for the level Warning, so the same line at
    // another level leaves the count at 0 and the test fails.
    for (const LogEntry& entry : s.test().Log().Entries())
      if (c.whole ? entry.text == c.line : entry.text.starts_with(c.line)) warnings += entry.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1) << c.line;
  }
}

TEST(UIResizeValues, TheDensityFactorBelongsToTheLowerBucketAtEachBoundary) {
  struct Case {
    float dpi, factor;
  };
  // Each boundary comes with a value just above it: 120 dpi still gives 0.75, and 120.5 gives 1.
  // From 480.5 upwards the factor stays at 4, also beyond 640.
  const Case cases[] = {{96, 0.75f},  {120, 0.75f}, {120.5f, 1}, {160, 1},    {160.5f, 1.5f}, {240, 1.5f},
                        {240.5f, 2},  {320, 2},     {320.5f, 3}, {480, 3},    {480.5f, 4},    {640, 4},
                        {640.5f, 4},  {1000, 4}};
  for (const Case& c : cases) {
    TestEngine e(TestEngine::Config{ScreenPreset{"dpi", 1920, 1200, c.dpi}});
    // Neither a Canvas component nor a frame is needed: the factor comes from the device alone and
    // can be asked for before the layout has run.
    auto* resize = e->CreateObject<RectTransform>("Canvas")->AddComponent<UIResize>();
    EXPECT_FLOAT_EQ(resize->GetMultiDpi(), c.factor) << c.dpi << " dpi";
  }
}

// ---- the placements, rule by rule -------------------------------------------------------

// Elements with anchors and sizes chosen so that every "own" and "other's" value of the
// rules differs: a rule that reads the wrong anchor or the wrong element shows.
class UIResizePlacements : public testing::Test {
 protected:
  UIResizePlacements() : e_(TestEngine::Config{kCanvas250}) {
    // Done before the component exists, so that no size from an earlier test is left in the static
    // members.
    UIResize::ResetClassWideState();
    canvas_ = e_->CreateObject<RectTransform>("Canvas");
    canvas_->AddComponent<Canvas>();
    resize_ = canvas_->AddComponent<UIResize>();
    // Creates a child of the canvas, gives it its starting geometry and stores it in the layout's
    // reference. All of this has to happen before the frame at the end of the constructor, since
    // the layout runs only once.
    auto add = [&](platform::Ref<RectTransform>& field, const char* name, Vec2 min, Vec2 max, Vec2 size, Vec2 at) {
      RectTransform* r = Rect(e_->CreateObject<RectTransform>(name, canvas_->GetTransform()));
      r->SetAnchors(min, max);
      r->SetSizeDelta(size);
      r->SetAnchoredPosition(at);
      field = r;
      return r;
    };
    // The horizontal anchors 0.2 and 0.7 differ, so the expected width of 0.7 can come only from
    // the maximum. The bottom bar has 0.3 and 0.8 and must take the minimum.
    add(resize_->topBar, "topBar", {0.2f, 0.9f}, {0.7f, 1}, {3, 4}, {1, 2});
    add(resize_->buttonLibrary, "buttonLibrary", {0, 0.4f}, {0.1f, 0.6f}, {8, 9}, {3, 3});
    add(resize_->containerHome, "containerHome", {0, 0.25f}, {0, 0.75f}, {1, 2}, {9, 9});
    // The height 7 and the anchor 0.35 differ from the reading button's 3 and 0.15: the reading
    // button must take over this height but keep its own anchor.
    add(resize_->containerLanguage, "containerLanguage", {1, 0.35f}, {1, 0.5f}, {1, 7}, {9, 9});
    add(resize_->containerReading, "containerReading", {1, 0.15f}, {1, 0.9f}, {1, 3}, {9, 9});
    // Stretched across 10 % of the canvas: its width after sizing is 25 + 50 / 1.5.
    add(resize_->buttonBackActivity, "buttonBackActivity", {0, 1}, {0.1f, 1}, {1, 1}, {9, 9});
    add(resize_->bottomBar, "bottomBar", {0.3f, 0}, {0.8f, 0.1f}, {3, 4}, {1, 2});
    add(resize_->containerCompanion, "containerCompanion", {0.5f, 0}, {0.5f, 0}, {5, 6}, {7, 8});
    // The height 4 is found again in the expected sizes of the screenshot and previous-page
    // buttons, which start at 5 and 9. The next-page button keeps its 6.
    add(resize_->containerCamera, "containerCamera", {0, 0.3f}, {0, 0.6f}, {1, 4}, {9, 9});
    add(resize_->containerScrenshoot, "containerScrenshoot", {0, 0.1f}, {0, 0.2f}, {1, 5}, {9, 9});
    add(resize_->containerVolume, "containerVolume", {1, 0.45f}, {1, 1}, {1, 11}, {9, 9});
    add(resize_->containerPreviousPage, "containerPreviousPage", {0, 0}, {0, 1}, {1, 9}, {2, 3});
    add(resize_->containerNextPage, "containerNextPage", {1, 0}, {1, 1}, {1, 6}, {4, 5});
    e_.Frames(1);  // the layout runs when the canvas starts
  }
  // Goes through the name under the canvas and not through the layout's fields, so a check does
  // not depend on the reference it is testing.
  RectTransform* Find(const char* name) { return Rect(canvas_->GetTransform()->Find(name)->GetObject()); }

  TestEngine e_;
  Object* canvas_;
  UIResize* resize_;
};

TEST_F(UIResizePlacements, EachElementTakesTheSizeAndPositionOfItsRule) {
  // On a 250-unit canvas: hButtonsBar 50, sp 5, posXBCamera 95.588, wButtonSlider 50.
  struct Case {
    const char* element;
    Vec2 size, position;
  };
  // Half the canvas less the bar height over 1.7, about 95.588. The volume button takes the same
  // distance with the opposite sign.
  const float cam = 125 - 50 / 1.7f;
  // The anchors span 0.1 * 250 = 25 units and the new size adds 33.333, so the button is 58.333
  // wide. Divided by 1.5, that gives 38.889 for the position, used with a minus sign for y.
  const float back = (25 + 50 / 1.5f) / 1.5f;
  const Case cases[] = {
      {"topBar", {0.7f, 50}, {1, 2}},                      // x of its maximum anchor; position kept
      {"buttonLibrary", {8, 9}, {37.5f, 0.6f}},            // size kept; y of its maximum anchor
      {"containerHome", {50, 2}, {5, 0.25f}},              // its own height; y of its minimum anchor
      {"containerLanguage", {50, 7}, {-55, 0.35f}},
      {"containerReading", {50, 7}, {-5, 0.15f}},          // the language button's height
      {"buttonBackActivity", {50 / 1.5f, 50 / 1.5f}, {back, -back}},  // its width after sizing
      {"bottomBar", {0.3f, 50}, {1, 2}},                   // x of its minimum anchor; position kept
      {"containerCompanion", {50, 50}, {0, 0}},
      {"containerCamera", {50, 4}, {cam, 0.3f}},
      {"containerScrenshoot", {50, 4}, {cam, 0.3f}},       // the camera button's height and anchor
      {"containerVolume", {50, 11}, {-cam, 0.45f}},
      {"containerPreviousPage", {50, 4}, {2, 3}},          // the camera button's height; position kept
      {"containerNextPage", {50, 6}, {4, 5}},
  };
  for (const Case& c : cases) {
    const RectTransform* r = Find(c.element);
    EXPECT_NEAR(r->SizeDelta().x, c.size.x, 1e-3) << c.element;
    EXPECT_NEAR(r->SizeDelta().y, c.size.y, 1e-3) << c.element;
    EXPECT_NEAR(r->AnchoredPosition().x, c.position.x, 1e-3) << c.element;
    EXPECT_NEAR(r->AnchoredPosition().y, c.position.y, 1e-3) << c.element;
  }
}

TEST_F(UIResizePlacements, TheLanguageButtonMovesBetweenItsReaderAndARPlaces) {
  RectTransform* language = Find("containerLanguage");
  // The AR place, -5, is the x at which the reading button stands in the reader. The reader's
  // place is one bar height further in: -(50 + 5) = -55.
  resize_->MoveLanguageToModeAR();
  EXPECT_NEAR(language->AnchoredPosition().x, -5, 1e-4);
  EXPECT_NEAR(language->AnchoredPosition().y, 0.35f, 1e-4);
  resize_->MoveLanguageToModeStories();
  EXPECT_NEAR(language->AnchoredPosition().x, -55, 1e-4);
  // The vertical position is the element's minimum anchor in both places, so switching back and
  // forth does not move it up or down.
  EXPECT_NEAR(language->AnchoredPosition().y, 0.35f, 1e-4);
}

TEST_F(UIResizePlacements, TheLayoutRunsOnceAndEmptyReferencesAreSkipped) {
  // The constructor of the fixture has already run one frame, which accounts for the single line.
  EXPECT_EQ(e_.Log().Count("<ui> = UIResize - WCanvas: "), 1);
  e_.Frames(3);
  EXPECT_EQ(e_.Log().Count("<ui> = UIResize - WCanvas: "), 1) << "the values stay fixed after the start";

  // A canvas whose layout has no elements and no manager still publishes the values.
  UIResize::ResetClassWideState();
  Object* bare = e_->CreateObject<RectTransform>("Bare");
  bare->AddComponent<Canvas>();
  bare->AddComponent<UIResize>();
  e_.Frames(1);
  // Still 20 % of the 250 units: the shared sizes come from the canvas, and the missing elements
  // affect only the placements.
  EXPECT_FLOAT_EQ(UIResize::hButtonsBar, 50);
  EXPECT_FLOAT_EQ(UIResize::wButtonSlider, 50);
}

// ---- the main canvas of the first scene -------------------------------------------------

TEST(MainCanvas, IsAScreenCanvasWithTheLayoutReferencesSet) {
  MainScene s(kPhonePreset);
  // The canvas is taken as the first child of the manager's object, so the order of the children
  // in the scene matters here.
  Object* canvas = s.manager()->GetObject()->GetTransform()->GetChild(0)->GetObject();
  EXPECT_EQ(canvas->Name(), "Canvas");
  ASSERT_TRUE(canvas->GetComponent<Canvas>());
  EXPECT_TRUE(canvas->GetComponent<Canvas>()->IsScreenCanvas());
  EXPECT_EQ(s.resize(), canvas->GetComponent<UIResize>());
  EXPECT_EQ(s.settings()->canvasMain.Get(), canvas->GetComponent<CanvasGroup>());
  UIResize* r = s.resize();
  // The layout skips an empty reference without complaint, so an element left unconnected in the
  // scene would simply stay unplaced. This loop is what makes such a gap visible.
  for (const auto* field : {&r->topBar, &r->bottomBar, &r->buttonLibrary, &r->containerHome, &r->containerLanguage,
                            &r->containerReading, &r->buttonBackActivity, &r->containerCompanion, &r->containerCamera,
                            &r->containerScrenshoot, &r->containerVolume, &r->containerPreviousPage,
                            &r->containerNextPage})
    EXPECT_TRUE(*field);
  EXPECT_TRUE(r->wResizeLanguage);
  EXPECT_TRUE(r->wResizeReading);
  EXPECT_EQ(r->canvas.Get(), canvas->GetComponent<Canvas>());
  EXPECT_FALSE(s.test().Log().Contains("error:")) << "every picture of the canvas is in the pack";
}

TEST(MainCanvas, TheHomeViewShowsAtStartAndTheRestWaits) {
  MainScene s(kTabletPreset);
  struct Case {
    const char* name;
    bool active;
  };
  const Case cases[] = {{"topBar", true},          {"bottomBar", true},
                        {"buttonLibrary", true},   {"containerLanguage", true},
                        {"containerCamera", true}, {"containerCompanion", true},
                        {"containerVolume", true}, {"containerHome", false},
                        {"containerReading", false}, {"buttonBackActivity", false},
                        {"containerScrenshoot", false}, {"containerPreviousPage", false},
                        {"containerNextPage", false}, {"LanguageOptions", false},
                        {"ReadingOptions", false}};
  // Looks at the whole chain of parents, so a control also counts as hidden when only the object
  // above it is switched off.
  for (const Case& c : cases) EXPECT_EQ(s.Named(c.name)->ActiveInHierarchy(), c.active) << c.name;
}

// The controls each view shows together; the language button stands at its AR place in
// the AR view.
struct View {
  const char* name;
  std::vector<const char*> elements;
  bool languageAtARPlace = false;
};
// A control may appear in several views, and only those listed in the same view are compared with
// each other. A control added to a view belongs in its list here.
const View kViews[] = {
    {"home", {"buttonLibrary", "containerLanguage", "containerCamera", "containerCompanion", "containerVolume"}},
    {"reader",
     {"containerHome", "containerLanguage", "containerReading", "containerPreviousPage", "containerCamera",
      "containerCompanion", "containerVolume", "containerNextPage"}},
    {"AR",
     {"containerHome", "containerLanguage", "containerPreviousPage", "containerScrenshoot", "containerCompanion",
      "containerVolume", "containerNextPage"},
     true},
    {"activity", {"buttonBackActivity", "containerCompanion", "containerVolume"}},
};
// What a child sees and touches of each control.
const char* PictureOf(const std::string& element) {
  // The container is the area a control reserves, and the picture within it may be smaller. The
  // overlap check uses the container, the screen check the picture.
  static const std::pair<const char*, const char*> kPictures[] = {
      {"containerHome", "ButtonHome"},         {"containerLanguage", "ButtonLanguage"},
      {"containerReading", "ButtonReading"},   {"containerPreviousPage", "ButtonPreviousPage"},
      {"containerCamera", "ButtonCamera"},     {"containerScrenshoot", "ButtonScreenshot"},
      {"containerCompanion", "Companion"},     {"containerVolume", "ButtonSound"},
      {"containerNextPage", "ButtonNextPage"}, {"buttonLibrary", "buttonLibrary"},
      {"buttonBackActivity", "buttonBackActivity"}};
  for (const auto& [container, picture] : kPictures)
    if (element == container) return picture;
  // Each element named in kViews needs a row in the table, because the caller turns this result
  // into a std::string, which must not be built from null.
  return nullptr;
}

// Covers both sides of the tablet line, the widest canvas and a small phone, since each layout
// rule has a phone and a tablet form.
const ScreenPreset kScreens[] = {kPhonePreset, kTabletPreset, kCanvas250, kCanvas251, kDesktop, kSmallPhone};

TEST(MainCanvas, NothingShownTogetherOverlapsAndEveryPictureIsOnTheScreen) {
  for (const ScreenPreset& screen : kScreens) {
    MainScene s(screen);
    for (const View& view : kViews) {
      SCOPED_TRACE(std::string(screen.name) + ", " + view.name + " view");
      // The views are not really opened. All are measured on the scene as it started, and this
      // move is the one change the AR view needs.
      if (view.languageAtARPlace) s.resize()->MoveLanguageToModeAR();
      std::vector<std::pair<std::string, Box>> boxes;
      for (const char* name : view.elements) {
        // The lookup also finds inactive objects, so controls hidden at the start can be measured.
        boxes.emplace_back(name, WorldBox(s.Named(name)));
        const Box picture = WorldBox(s.Named(PictureOf(name)));
        EXPECT_TRUE(OnScreen(picture, s.engine().GetDevice())) << PictureOf(name) << " at " << Describe(picture);
      }
      // The inner loop starts after i, so each pair is compared once: the eight controls of the
      // reader make 28 pairs.
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(Overlap(boxes[i].second, boxes[j].second))
              << boxes[i].first << " " << Describe(boxes[i].second) << " and " << boxes[j].first << " "
              << Describe(boxes[j].second);
      // The next view in the list uses the same scene, so the button has to go back to its reader
      // place first.
      if (view.languageAtARPlace) s.resize()->MoveLanguageToModeStories();
    }
  }
}

TEST(MainCanvas, ButtonsAreAtLeastNineMillimetresAcross) {
  for (const ScreenPreset& screen : kScreens) {
    MainScene s(screen);
    for (const char* name : {"ButtonHome", "ButtonLanguage", "ButtonReading", "ButtonCamera", "ButtonScreenshot",
                             "ButtonSound", "ButtonPreviousPage", "ButtonNextPage", "buttonLibrary",
                             "buttonBackActivity", "LanguageEN", "LanguageES", "Handle"}) {
      const Box b = WorldBox(s.Named(name));
      // The shorter side decides, so a wide but flat button does not pass on its width.
      const float pixels = std::min(b.x1 - b.x0, b.y1 - b.y0);
      // Pixels over dots per inch give inches, and 25.4 turns them into millimetres. At 400 dpi a
      // button needs about 142 pixels.
      EXPECT_GE(pixels / screen.dpi * 25.4f, 9.0f) << name << " on " << screen.name;
    }
  }
}

TEST(MainCanvas, TheWindowsHangBelowTheTopBarWithTheirTailsAtTheirButtons) {
  for (const ScreenPreset& screen : kScreens) {
    MainScene s(screen);
    const Box bar = WorldBox(s.Named("topBar"));
    struct Case {
      const char* window;
      const char* tail;
      const char* button;
    };
    for (const Case& c : {Case{"LanguageOptions", "LanguageOptionsTail", "containerLanguage"},
                          Case{"ReadingOptions", "ReadingOptionsTail", "containerReading"}}) {
      SCOPED_TRACE(std::string(screen.name) + ", " + c.window);
      const Box window = WorldBox(s.Named(c.window));
      const Box tail = WorldBox(s.Named(c.tail));
      const Box button = WorldBox(s.Named(c.button));
      EXPECT_TRUE(OnScreen(window, s.engine().GetDevice())) << Describe(window);
      // A window may touch the lower edge of the bar, since Overlap ignores a shared edge.
      EXPECT_FALSE(Overlap(window, bar));
      EXPECT_FALSE(Overlap(tail, bar)) << "tail " << Describe(tail) << ", bar " << Describe(bar);
      // Compares the horizontal centres and allows half a pixel, so a change to a button's place
      // must be matched by its window's tail.
      EXPECT_NEAR((tail.x0 + tail.x1) / 2, (button.x0 + button.x1) / 2, 0.5f) << "the tail points at its button";
      // The tail's upper edge must reach at least the window's. With the check against the bar
      // above, this keeps it between the two.
      EXPECT_GE(tail.y1, window.y1) << "the tail stands on the window's top";
    }
  }
}

// ---- what the manager applies to the canvas ---------------------------------------------

TEST(MainCanvasSettings, TheFontSizeSliderRangeFollowsTheDevice) {
  struct Case {
    ScreenPreset screen;
    float max;
  };
  // The two exact canvases show that the change from four to five positions falls on the same line
  // as the layout's: 250 gives 4 and 251 gives 5.
  for (const Case& c : {Case{kPhonePreset, 4}, Case{kCanvas250, 4}, Case{kCanvas251, 5}, Case{kTabletPreset, 5}}) {
    MainScene s(c.screen);
    const Slider* font = s.settings()->sliderFontSize.Get();
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->MinValue(), 1) << c.screen.name;
    EXPECT_FLOAT_EQ(font->MaxValue(), c.max) << c.screen.name;
    // The slider moves in whole steps, so its range is also the number of font sizes: four on a
    // phone, five on a tablet.
    EXPECT_TRUE(font->WholeNumbers());
  }
}

TEST(MainCanvasSettings, TheSlidersTakeTheStoredPositionsAtStartUp) {
  struct Case {
    const char* what;
    ScreenPreset screen;
    float storedFont, storedSpeed;  // 0: nothing stored
    float font, speed;
  };
  // With nothing stored, the font slider stands at 1 and the speed slider at 3.
  const Case cases[] = {
      {"nothing stored", kTabletPreset, 0, 0, 1, 3},
      {"stored", kTabletPreset, 3, 5, 3, 5},
      {"the largest font on a tablet", kTabletPreset, 5, 1, 5, 1},
      // Applied first, then narrowed to the phone's range.
      {"the largest font on a phone", kPhonePreset, 5, 6, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainScene s(c.screen, [&](Store& prefs) {
      // A zero leaves the key unwritten instead of storing 0, so the first case really tests the
      // defaults.
      if (c.storedFont) prefs.SetFloat(M::SLIDER_POS_FONT_SIZE, c.storedFont);
      if (c.storedSpeed) prefs.SetFloat(M::SLIDER_POS_AUDIO_SPEED, c.storedSpeed);
    });
    ASSERT_TRUE(s.settings()->sliderFontSize);
    ASSERT_TRUE(s.settings()->sliderVelocity);
    EXPECT_FLOAT_EQ(s.settings()->sliderFontSize->Value(), c.font);
    EXPECT_FLOAT_EQ(s.settings()->sliderVelocity->Value(), c.speed);
    // The applied position can differ from the slider's. In the last case the stored 5 remains
    // here, while the phone's slider can show no more than 4.
    EXPECT_FLOAT_EQ(M::SLIDER_POS_FONT_SIZE_APP, c.storedFont ? c.storedFont : 1);
  }
}

TEST(MainCanvasSettings, TheSoundButtonShowsWhetherSoundIsOn) {
  // A stored 2 starts the app muted. Switching the sound on stores 1, as checked after the first
  // press.
  MainScene s(kPhonePreset, [](Store& prefs) { prefs.SetInt(M::SOUND_MODE, 2); });
  G* g = s.settings();
  ASSERT_TRUE(g->spriteSoundOn);
  ASSERT_TRUE(g->spriteSoundOff);
  // If both were the same picture, the comparisons below would pass without showing a change.
  EXPECT_NE(g->spriteSoundOn, g->spriteSoundOff);
  Image* img = g->imgSoundBtn.Get();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->sprite, g->spriteSoundOff) << "a start muted shows the off picture";

  // The button itself toggles, through the action bound in the scene.
  Button* button = img->GetObject()->GetComponent<Button>();
  button->Press();
  EXPECT_TRUE(M::soundOn);
  EXPECT_EQ(img->sprite, g->spriteSoundOn);
  EXPECT_EQ(s.engine().Prefs().GetInt(M::SOUND_MODE), 1);
  // The second press must undo the first, which shows that the action reads the current state and
  // does not simply switch the sound on.
  button->Press();
  EXPECT_FALSE(M::soundOn);
  EXPECT_EQ(img->sprite, g->spriteSoundOff);
}

TEST(MainCanvasSettings, SoundWithoutASoundButtonStillSwitches) {
  MainScene s(kTabletPreset);
  // Empties the reference after start-up, so the switch below has no picture to change.
  s.settings()->imgSoundBtn.Reset();
  s.manager()->DisableSound();
  EXPECT_FALSE(M::soundOn);
  // The volume has to drop even so: updating the button's picture must not be a condition for
  // muting.
  EXPECT_EQ(s.engine().ListenerVolume(), 0.0f);
}

TEST(MainCanvasSettings, NightModeRecoloursTheWindowsSeparatorLines) {
  MainScene s(kTabletPreset);
  M* m = s.manager();
  G* g = s.settings();
  // Two lines are expected from the scene. With an empty list the colour checks would hold for no
  // lines at all.
  ASSERT_EQ(m->uiLinesWindows.size(), 2u);
  // The two colours must differ, or the checks could not tell day from night.
  EXPECT_NE(g->lineWindowsColor, g->lineWindowsNightShiftColor);
  std::vector<Image*> lines;
  // Collected before the two odd entries are added below, so the checks look only at objects that
  // have a picture.
  for (const auto& line : m->uiLinesWindows) lines.push_back(line->GetComponent<Image>());
  auto all = [&](const Color& c) {
    for (const Image* line : lines)
      if (line->color != c) return false;
    return true;
  };
  EXPECT_TRUE(all(g->lineWindowsColor)) << "the scene starts with the day colour";
  // An empty entry and an object without a picture are skipped.
  m->uiLinesWindows.push_back(nullptr);
  m->uiLinesWindows.push_back(s.Named("containerHome"));

  // The whole night mode and, further down, the call for the lines alone must both recolour the
  // lines, and both have to get past the two odd entries.
  m->SetNightShift();
  EXPECT_TRUE(all(g->lineWindowsNightShiftColor));
  m->UnsetNightShift();
  EXPECT_TRUE(all(g->lineWindowsColor));
  m->SetNightShiftLinesWindows();
  EXPECT_TRUE(all(g->lineWindowsNightShiftColor));
  m->UnsetNightShiftLinesWindows();
  EXPECT_TRUE(all(g->lineWindowsColor));
}
