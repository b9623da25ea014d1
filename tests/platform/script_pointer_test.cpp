// The script runner's pointer commands, run as the program runs them: a tick of the
// runner before every frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/script/PointerCommands.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::Recorder;
using uitest::UiScene;
using Status = ScriptRunner::Status;

namespace {

// A component with a text field, as texts have.
class Caption : public Behaviour {
 public:
  // Describe declares the field under the name "text". An object without a component that has such
  // a field makes expect-text fail, as Play does further down.
  TAVIK_COMPONENT(Caption, Behaviour)
  static void Describe(TypeBuilder<Caption>& t) { t.Field("text", &Caption::text); }
  std::string text;
};

// A user interface with one button, Play, whose clicks are counted. Run makes a new runner each
// time but keeps the scene, so clicks, scroll positions and the frame count add up over several
// runs in one test.
class Session : public testing::Test {
 protected:
  Session() {
    play = ui.Panel("Play", nullptr, {-80, 0}, {40, 30});
    auto* button = play->AddComponent<Button>();
    button->onClick.AddListener([this] { ++plays; });
  }
  // Loads a script into a new runner and runs it to its end, as the program does.
  Status Run(const std::string& script) {
    runner = std::make_unique<ScriptRunner>(ui.engine());
    AddPointerCommands(*runner, ui.engine());
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
    // nothing. A refused script is still reported here with its error.
    EXPECT_TRUE(runner->Load(script, error)) << error;
    // A script that has not ended after 600 ticks leaves the status at Running, which is neither
    // of the results the tests ask for, so they fail instead of hanging.
    for (int i = 0; i < 600; ++i) {
      // The tick goes before the frame, and the loop stops on the tick that settles the script, so
      // no extra frame is run after the last command.
      if (runner->Tick() != Status::Running) break;
      ui.test().Frames(1);
    }
    return runner->GetStatus();
  }
  std::string Failure() const { return runner->Failure(); }
  std::string Refused(const std::string& script) {
    // A runner of its own, never ticked: the error must come from Load alone, and the runner of
    // the last Run keeps its failure text.
    ScriptRunner r(ui.engine());
    AddPointerCommands(r, ui.engine());
    std::string error;
    EXPECT_FALSE(r.Load(script, error));
    return error;
  }

  // Declared before the runner, so it is destroyed after it: the runner is made on this scene's
  // engine.
  UiScene ui;
  std::unique_ptr<ScriptRunner> runner;
  Object* play;
  int plays = 0;
};

TEST_F(Session, TapPressesAndReleasesTheNamedButton) {
  EXPECT_EQ(Run("tap Play\ntap Play\n"), Status::Passed) << Failure();
  EXPECT_EQ(plays, 2);
}

TEST_F(Session, TapReachesACardOnAWorldCanvas) {
  Object* camObject = ui.engine().CreateObject("Main Camera");
  // The canvas below lies in the world, so where the card appears on the screen depends on a
  // camera.
  camObject->SetTag("MainCamera");
  camObject->GetTransform()->SetLocalPosition({0, 0, -10});
  camObject->AddComponent<Camera>()->orthographic = true;
  int reads = 0;
  ui.engine().Build([&] {
    Object* list = ui.engine().CreateObject<RectTransform>("Chapters");
    list->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    UiScene::Rect(list)->SetSizeDelta({400, 200});
    // At this scale 100 canvas units make one world unit: the 400 by 200 list is 4 by 2, and the
    // card, 100 units from its middle, sits one world unit to the right.
    list->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    Object* card = ui.Panel("Chapter 2", list, {100, 0}, {80, 80});
    card->AddComponent<Button>()->onClick.AddListener([&] { ++reads; });
  });
  // The name holds a blank, so the script has to quote it to keep it one argument.
  EXPECT_EQ(Run("tap \"Chapter 2\"\n"), Status::Passed) << Failure();
  EXPECT_EQ(reads, 1);
}

// One way of putting Play out of a finger's reach. The hide function is applied to a working
// button, and the reason is a part of the failure text that only has to occur somewhere in it.
struct HiddenCase {
  const char* what;
  std::function<void(UiScene&, Object* play)> hide;
  const char* reason;
  friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.what; }
};

class TapOnHidden : public testing::TestWithParam<HiddenCase> {};

// Builds its own scene instead of using Session, since the fixture has to carry the parameter.
TEST_P(TapOnHidden, FailsAndSaysWhy) {
  UiScene ui;
  Object* play = ui.Panel("Play", nullptr, {-80, 0}, {40, 30});
  int plays = 0;
  play->AddComponent<Button>()->onClick.AddListener([&] { ++plays; });
  GetParam().hide(ui, play);
  ScriptRunner runner(ui.engine());
  AddPointerCommands(runner, ui.engine());
  std::string error;
  ASSERT_TRUE(runner.Load("tap Play\n", error)) << error;
  Status s = Status::Running;
  // Unlike Session::Run, this runs a frame after every tick, the failing one included, so a press
  // sent by mistake would still get a frame in which to reach the button and be counted.
  for (int i = 0; i < 5 && s == Status::Running; ++i) {
    s = runner.Tick();
    ui.test().Frames(1);
  }
  EXPECT_EQ(s, Status::Failed);
  EXPECT_NE(runner.Failure().find(GetParam().reason), std::string::npos) << runner.Failure();
  // A failed tap must not have clicked the button on its way to failing.
  EXPECT_EQ(plays, 0);
}

// Each case changes one thing. The window has the same centre as Play and is made later, so it
// takes the touch. For "not in the interface" the panel is renamed and a plain object without a
// RectTransform takes the name Play; "missing" does only the renaming. The last argument turns the
// descriptions, which hold blanks, into names the test framework accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapOnHidden,
    testing::Values(
        HiddenCase{"covered", [](UiScene& ui, Object*) { ui.Panel("Window", nullptr, {-80, 0}, {100, 100}); },
                   "lands on \"Window\""},
        HiddenCase{"inactive", [](UiScene&, Object* p) { p->SetActive(false); }, "\"Play\" is inactive"},
        HiddenCase{"faded out", [](UiScene&, Object* p) { p->AddComponent<CanvasGroup>()->alpha = 0; }, "not visible"},
        HiddenCase{"passes touches through",
                   [](UiScene&, Object* p) { p->GetComponent<Image>()->raycastTarget = false; }, "nothing at the centre"},
        HiddenCase{"off the screen", [](UiScene&, Object* p) { UiScene::Rect(p)->SetAnchoredPosition({400, 0}); },
                   "off the screen"},
        HiddenCase{"not in the interface", [](UiScene& ui, Object* p) { p->SetName("Stop"), ui.engine().CreateObject("Play"); },
                   "not an element of the user interface"},
        HiddenCase{"missing", [](UiScene&, Object* p) { p->SetName("Stop"); }, "there is no object named \"Play\""}),
    [](const testing::TestParamInfo<HiddenCase>& param) { return uitest::TestName(param.param.what); });

TEST_F(Session, PressMoveAndReleaseDragAScrollView) {
  Object* view = ui.Panel("View", nullptr, {60, 0}, {100, 60});
  Object* content = ui.Element("Content", view, {0, 0}, {300, 60});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = UiScene::Rect(content);
  scroll->vertical = false;
  // With inertia the content would glide on after the release, and with a restricted movement type
  // it could be held or pulled back; either would spoil the exact distance checked at the end.
  scroll->inertia = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  const Vec2 at = UiScene::ScreenOf(view);
  const std::string x = std::to_string(at.x), y = std::to_string(at.y);
  // Only x changes, from the view's centre to 112 pixels left of it, so the whole drag runs along
  // the axis that scrolls.
  EXPECT_EQ(Run("press " + x + " " + y + "\nmove " + std::to_string(at.x - 112) + " " + y + "\nrelease\n"), Status::Passed)
      << Failure();
  // 112 pixels less the drag threshold (14) is 17.5 units on the tablet.
  EXPECT_NEAR(UiScene::Rect(content)->AnchoredPosition().x, -98 / 5.6f, 1e-2);
}

TEST_F(Session, SwipeDragsAFingerAcrossTheScreen) {
  Object* view = ui.Panel("View", nullptr, {0, 0}, {340, 200});
  Object* content = ui.Element("Content", view, {0, 0}, {1000, 200});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = UiScene::Rect(content);
  scroll->inertia = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  auto* rec = view->AddComponent<Recorder>();
  // The engine has already run frames by now, so the swipe's length is measured as a difference.
  const uint64_t before = ui.engine().GetTime().frameCount;
  EXPECT_EQ(Run("swipe left\n"), Status::Passed) << Failure();
  // One swipe takes eight frames from its first tick to its last.
  EXPECT_EQ(ui.engine().GetTime().frameCount - before, 8u);
  EXPECT_LT(UiScene::Rect(content)->AnchoredPosition().x, -150);
  // The finger goes down and up on the same view, but a drag must not count as a click.
  EXPECT_EQ(rec->Count("Click"), 0);
  EXPECT_EQ(Run("swipe right\n"), Status::Passed) << Failure();
  // A swipe to the right is as long as one to the left, so the two cancel and the content is back
  // where it began.
  EXPECT_NEAR(UiScene::Rect(content)->AnchoredPosition().x, 0, 1e-2);
}

TEST_F(Session, SeveralFingers) {
  auto* rec = play->AddComponent<Recorder>();
  const Vec2 at = UiScene::ScreenOf(play);
  const std::string p = std::to_string(at.x) + " " + std::to_string(at.y);
  // Finger 3 rests away from Play while finger 4 presses and lifts on it. The button must take one
  // click from finger 4, and the recorder must see nothing of finger 3.
  EXPECT_EQ(Run("finger-down 3 10 10\nfinger-down 4 " + p + "\nfinger-move 3 20 20\nfinger-up 4\nfinger-up 3\n"),
            Status::Passed)
      << Failure();
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"Enter", "Down", "Up", "Click", "Exit"}));
  // The number is well formed, so the script loads; it fails only when run, because finger 3 was
  // lifted by the script before.
  EXPECT_EQ(Run("finger-up 3\n"), Status::Failed);
  EXPECT_NE(Failure().find("finger 3 is not down"), std::string::npos);
}

TEST_F(Session, ExpectTextAndExpectActive) {
  Object* title = ui.Element("Title", nullptr, {0, 60}, {100, 20});
  title->AddComponent<Caption>()->text = "Había una vez <color=#FF0000>una niña</color>";
  Object* hidden = ui.Element("Bubble", nullptr, {0, 0}, {10, 10});
  hidden->AddComponent<Caption>()->text = "hola";
  hidden->SetActive(false);
  // The text is compared with its colour tags in place, and an inactive object's text can still be
  // read.
  EXPECT_EQ(Run("expect-text Title \"Había una vez <color=#FF0000>una niña</color>\"\n"
                "expect-text Bubble hola\n"
                "expect-active Bubble false\n"
                "expect-active Title true\n"),
            Status::Passed)
      << Failure();

  // The beginning of the text is not enough: the whole of it has to match.
  EXPECT_EQ(Run("expect-text Title \"Había una vez\"\n"), Status::Failed);
  EXPECT_NE(Failure().find("the text is \"Había una vez <color"), std::string::npos) << Failure();
  EXPECT_EQ(Run("expect-active Bubble true\n"), Status::Failed);
  // Play has a button and an image but no component with a text field.
  EXPECT_EQ(Run("expect-text Play x\n"), Status::Failed);
  EXPECT_NE(Failure().find("has no component with a text"), std::string::npos) << Failure();
  EXPECT_EQ(Run("expect-active Nobody true\n"), Status::Failed);
}

TEST_F(Session, BadArgumentsAreRefusedBeforeAnythingRuns) {
  // All of these fail in Load: wrong argument counts, values that are not numbers, and words
  // outside the allowed ones. No tick is needed to find them.
  EXPECT_NE(Refused("press 10\n").find("takes 2"), std::string::npos);
  EXPECT_NE(Refused("press ten 10\n").find("not a number"), std::string::npos);
  EXPECT_NE(Refused("swipe up\n").find("left or right"), std::string::npos);
  EXPECT_NE(Refused("finger-down one 1 2\n").find("not a finger id"), std::string::npos);
  EXPECT_NE(Refused("expect-active Play yes\n").find("true or false"), std::string::npos);
  EXPECT_NE(Refused("tap\n").find("takes 1"), std::string::npos);
}

}  // namespace
