// The reader's two option windows: opening and closing with a fade, taking touches only while
// open, and their night colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parts/ReadingOptionsRig.h"

using namespace reading_test;

namespace {

// Each TEST_P below runs once per window kind, which holds the reading and the language window to
// the same behaviour. Where the two differ, a test branches on GetParam().
class OptionsWindows : public ::testing::TestWithParam<Kind> {};

// Supplies the suffix gtest puts after each test's name, so a failure says which window it
// concerns. Whatever is not Kind::Reading is called Language, so a third kind would need its own
// name here: gtest refuses duplicate names.
std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Reading ? "Reading" : "Language";
}

TEST_P(OptionsWindows, StartCollectsEveryLabelUnderTheWindowAndTakesTheFadeTime) {
  TestEngine e;
  Globals g(e, 250);
  WindowRig w(e, GetParam());
  // Set before the first frame, so the check after that frame proves that starting the component
  // resets the flag.
  w.ctrl->show = true;
  e.Frames(1);
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_EQ(w.ctrl->fadeMilliseconds, 250.0f);
  EXPECT_EQ(w.ctrl->t.Get(), w.window->GetTransform());
  std::vector<Text*> found;
  for (const auto& label : w.ctrl->texts) found.push_back(label.Get());
  std::vector<Text*> expected = w.labels;
  // Both lists are sorted because only the set of labels matters, not the order in which they were
  // collected.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected) << "every label, the one in the inactive row too";
}

TEST_P(OptionsWindows, ToggleOpensAndClosesWithAFadeAndTakesTouchesExactlyWhileOpen) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  w.window->SetActive(false);  // a window never opened yet may be inactive
  e.Frames(1);
  // Alpha gained per frame: the frame's milliseconds over the 200 ms of a full fade. At 60 frames
  // a second that is 16.7 / 200, about 0.083, so twelve steps lead from 0 to 1.
  const float step = kFrame * 1000 / 200;

  w.Toggle();
  EXPECT_TRUE(w.ctrl->show);
  EXPECT_TRUE(w.window->ActiveSelf()) << "opening activates the window";
  EXPECT_TRUE(w.Touchable());
  EXPECT_NEAR(w.group->alpha, step, 1e-5) << "the fade changes the alpha on the frame it starts";
  e.Frames(5);
  EXPECT_NEAR(w.group->alpha, 6 * step, 1e-4);
  // Ten steps so far give about 0.83. The next three make thirteen, one more than needed, so the
  // exact 1.0 also shows that the alpha is clamped.
  e.Frames(4);
  EXPECT_LT(w.group->alpha, 1.0f);
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 1.0f) << "200 ms for a full fade";

  w.Toggle();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.group->interactable);
  EXPECT_FALSE(w.group->blocksRaycasts);
  EXPECT_NEAR(w.group->alpha, 1 - step, 1e-5);
  e.Frames(12);
  EXPECT_EQ(w.group->alpha, 0.0f);
  EXPECT_TRUE(w.window->ActiveSelf()) << "a closed window stays active at alpha 0";
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 0.0f);
}

TEST_P(OptionsWindows, HideClosesAnOpenWindowAndLeavesAClosedOneClosed) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  // On a closed window Hide must not act like Toggle; the frames that follow give a wrongly
  // started fade time to show.
  w.Hide();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.Touchable());
  e.Frames(3);
  EXPECT_EQ(w.group->alpha, 0.0f);

  w.Toggle();
  e.Frames(20);
  ASSERT_EQ(w.group->alpha, 1.0f);
  w.Hide();
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_FALSE(w.Touchable());
  e.Frames(20);
  EXPECT_EQ(w.group->alpha, 0.0f);
  w.Toggle();
  EXPECT_TRUE(w.ctrl->show) << "a toggle after a hide opens again";
}

TEST_P(OptionsWindows, OpeningWhileItFadesOutReversesTheFadeFromTheCurrentAlpha) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  const float step = kFrame * 1000 / 200;
  w.Toggle();
  e.Frames(20);
  w.Toggle();  // closing
  e.Frames(5);
  // Toggle took one step and the five frames took five more, so the alpha is 1 - 6/12 = 0.5.
  const float middle = w.group->alpha;
  ASSERT_NEAR(middle, 1 - 6 * step, 1e-4);

  w.Toggle();  // opening again, half way out
  EXPECT_TRUE(w.Touchable());
  EXPECT_NEAR(w.group->alpha, middle + step, 1e-5) << "from where it was, not from 0";
  e.Frames(1);
  EXPECT_NEAR(w.group->alpha, middle + 2 * step, 1e-5) << "the fade-out makes no further step";
  e.Frames(5);
  EXPECT_EQ(w.group->alpha, 1.0f) << "a fade that starts part way takes that part of the time";
}

TEST_P(OptionsWindows, DisablingTheComponentClosesTheWindowAtOnce) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  w.Toggle();
  e.Frames(4);
  ASSERT_GT(w.group->alpha, 0.0f);
  // Toggle and four frames have brought the alpha to about 5/12. No frame runs before the checks,
  // so disabling must itself set the alpha to 0.
  w.ctrl->SetEnabled(false);
  EXPECT_FALSE(w.ctrl->show);
  EXPECT_EQ(w.group->alpha, 0.0f);
  EXPECT_FALSE(w.Touchable());
  e.Frames(5);
  EXPECT_EQ(w.group->alpha, 0.0f) << "the fade in flight does not bring it back";
}

TEST_P(OptionsWindows, NightModeRecoloursTheImagesAndEveryLabel) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  e.Frames(1);
  w.ctrl->SetNightShift();
  for (Image* i : w.images) EXPECT_EQ(i->color, kContainerNight);
  for (Text* t : w.labels) EXPECT_EQ(t->color, kTextNight);
  w.ctrl->UnsetNightShift();
  for (Image* i : w.images) EXPECT_EQ(i->color, kContainer);
  for (Text* t : w.labels) EXPECT_EQ(t->color, kTextNormal);
  EXPECT_EQ(e.Log().Count("unsetting night shift"), GetParam() == Kind::Language ? 1 : 0)
      << "only the language window says so";
}

TEST_P(OptionsWindows, AWindowWithoutImagesOrLabelsRecoloursNothing) {
  TestEngine e;
  Globals g(e);
  WindowRig w(e, GetParam());
  w.ctrl->UIImages.clear();
  // The labels have to go before the first frame, when the component collects them.
  for (Text* t : w.labels) e->DestroyImmediate(t->GetObject());
  e.Frames(1);
  ASSERT_TRUE(w.ctrl->texts.empty());
  // Added after the start, so the empty entry reaches both recolouring calls, which must skip it.
  w.ctrl->UIImages.emplace_back(nullptr);  // a reference the scene left empty
  w.ctrl->SetNightShift();
  w.ctrl->UnsetNightShift();
  // These images still exist but are no longer listed in UIImages, so they must keep their white.
  for (Image* i : w.images) EXPECT_EQ(i->color, (Color{1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Both, OptionsWindows, ::testing::Values(Kind::Reading, Kind::Language), KindName);

TEST(OptionsWindowFade, OnlyTheReadingWindowWaitsForItsOwnObjectToBeActive) {
  struct Row {
    Kind kind;
    bool fadeErrorLogged;  // the engine refuses a sequence on an inactive object
  };
  for (const Row& r : {Row{Kind::Reading, false}, Row{Kind::Language, true}}) {
    SCOPED_TRACE(r.kind == Kind::Reading ? "reading" : "language");
    TestEngine e;
    Globals g(e);
    WindowRig w(e, r.kind);
    e.Frames(1);
    w.holder->SetActive(false);
    // Neither 0 nor 1, so a single fade step or a jump to either end would be noticed.
    w.group->alpha = 0.4f;
    w.Toggle();
    EXPECT_TRUE(w.ctrl->show);
    EXPECT_TRUE(w.Touchable()) << "show and the touches change whether or not a fade runs";
    EXPECT_EQ(w.group->alpha, 0.4f) << "no fade under an inactive object";
    EXPECT_EQ(e.Log().Contains("a timed sequence could not start"), r.fadeErrorLogged);
    e.Frames(3);
    EXPECT_EQ(w.group->alpha, 0.4f);
  }
}

}  // namespace
