// The home title: its natural width from the font's real advances, the wrap rule for a
// text wider than its frame will be (25 % of the main canvas on a phone, 30 % on a
// tablet), the eased width animation, the icon/text cross-fade reversing half way, and
// the untracked whole-title fades.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/Utf8.h"
#include "platform/ui_fixture.h"
#include "ui/TitleAdapter.h"
#include "ui/UIResize.h"

using namespace platform;
using uitest::UiScene;

namespace {

// The step the expected values are worked out with. A fade of 0.2 s moves by 1/12 each frame, one
// of 0.4 s by 1/24.
constexpr float kFrame = 1.0f / 60;
constexpr float kIconWidth = 30;
constexpr float kHeight = 24;

// The home title as the home scene holds it: a frame with the whole title's group, the
// icon, and the text stretched over the frame on one line. It starts in the icon look.
class Title {
 public:
  // The canvas width is a class-wide value of UIResize, so each title sets it anew, before the
  // adapter runs its first frame.
  explicit Title(float wcanvas, const std::string& title = "Tavik") {
    UIResize::wcanvas = wcanvas;
    frame = ui.Element("HomeTitle", nullptr, {0, 0}, {kIconWidth, kHeight});
    group = frame->AddComponent<CanvasGroup>();
    icon = ui.Panel("Icon", frame, {0, 0}, {20, 20})->GetComponent<Image>();
    Object* label = ui.Element("Text", frame, {0, 0}, {0, 0});
    // Stretched anchors with a zero size make the label as wide as the frame, so the width
    // animation also changes the width at which the text wraps.
    UiScene::Rect(label)->SetAnchors({0, 0}, {1, 1});
    text = label->AddComponent<Text>();
    text->text = title;
    text->fontSize = 14;
    text->horizontalOverflow = HorizontalOverflow::Overflow;
    text->verticalOverflow = VerticalOverflow::Overflow;
    // Alpha 0 hides the text, which is the starting point of the cross-fades measured below.
    text->color = {0.2f, 0.2f, 0.2f, 0};
    adapter = frame->AddComponent<TitleAdapter>();
    adapter->cgroup = group;
    adapter->icon = icon;
    adapter->text = text;
    adapter->iconWidth = kIconWidth;
    // The adapter's references are all assigned by now. This frame lets it start, and the tests
    // read its rt and textWidth straight after construction.
    ui.test().Frames(1);
  }
  TitleAdapter* operator->() { return adapter; }
  RectTransform* Frame() { return UiScene::Rect(frame); }
  float Width() { return Frame()->SizeDelta().x; }
  void Frames(int n) { ui.test().Frames(n); }
  void Seconds(double s) { ui.test().Seconds(s); }
  // The sum of the font's advances of a text's characters, counted one by one.
  float Advances(const std::u32string& s) {
    // Kept unrounded. The adapter returns a whole number, so callers round this sum before
    // comparing.
    float w = 0;
    for (char32_t c : s) w += text->CharacterAdvance(c);
    return w;
  }

  // Holds the engine in which the objects behind the raw pointers below live, so those pointers
  // are good only as long as this member.
  UiScene ui;
  Object* frame;
  CanvasGroup* group;
  Image* icon;
  Text* text;
  TitleAdapter* adapter;
};

TEST(TitleAdapter, TheTextWidthAtStartIsFortyPerCentOnATabletAndTwentyFiveOnAPhone) {
  struct Case {
    float wcanvas, textWidth;
  };
  // 250 still counts as a phone: 0.25 * 250 = 62.5, while 251 gives 0.4 * 251 = 100.4. This share
  // is not the fitted width, which on a 300-unit tablet is 90 and not 120.
  for (const Case& c : {Case{300, 120}, Case{251, 100.4f}, Case{250, 62.5f}, Case{200, 50}}) {
    Title t(c.wcanvas);
    EXPECT_FLOAT_EQ(t->textWidth, c.textWidth) << c.wcanvas;
    EXPECT_EQ(t->rt.Get(), t.Frame());
  }
}

TEST(TitleAdapter, TheNaturalWidthIsTheSumOfTheFontsRealAdvances) {
  Title t(300);
  // With no font the advances could all be zero, and the sums below would then agree without
  // proving anything.
  ASSERT_GT(t.text->CharacterAdvance(U'W'), 0) << "a font is installed";
  struct Case {
    const char* text;
    std::u32string chars;  // the characters shown
  };
  // A well-formed colour tag adds no width, but one with a malformed colour is shown as typed, so
  // its characters count.
  for (const Case& c : {Case{"iiii", U"iiii"}, Case{"WWWW", U"WWWW"}, Case{"Caperucita Roja", U"Caperucita Roja"},
                        Case{"¡Señor Lobo, ¿adónde vas?", U"¡Señor Lobo, ¿adónde vas?"},
                        Case{"<color=#C0392B>Caperucita</color> Roja", U"Caperucita Roja"},
                        Case{"<color=#zz>Lobo", U"<color=#zz>Lobo"}}) {
    SCOPED_TRACE(c.text);
    t.text->text = c.text;
    // The sum is rounded once at the end. Rounding each advance separately could drift by several
    // units over a long title.
    EXPECT_EQ(t->getTextOverflowWidth(), static_cast<int>(std::lround(t.Advances(c.chars))));
  }

  t.text->text = "iiii";
  const int narrow = t->getTextOverflowWidth();
  t.text->text = "WWWW";
  const int wide = t->getTextOverflowWidth();
  EXPECT_GT(wide, 2 * narrow) << "the advances are the font's own, not a fixed width";

  // Characters, not bytes: "ñ" is one character of two bytes.
  t.text->text = "ñ";
  EXPECT_EQ(t->getTextOverflowWidth(), static_cast<int>(t.text->CharacterAdvance(U'ñ')));

  // At another size the advances are those of that size.
  t.text->text = "Caperucita Roja";
  const int at14 = t->getTextOverflowWidth();
  t.text->fontSize = 28;
  // Ten per cent is allowed because both widths are whole numbers and advances need not scale
  // exactly with the font size.
  EXPECT_NEAR(t->getTextOverflowWidth(), 2 * at14, 0.1 * at14);

  // And it is the width the text takes on one line, kerning apart.
  t.text->fontSize = 14;
  // PreferredWidth may differ through kerning, hence the five per cent instead of equality.
  EXPECT_NEAR(t.text->PreferredWidth(), at14, 0.05 * at14);
}

// Sets a title, switches to the text look and lets the width animation end.
struct Fitted {
  int natural;        // the natural width
  float frameWidth;   // the frame's width after the animation
  bool wraps;
  int lines;
};
// Builds a fresh title for each call, since wrapping, once switched on, stays on. The results are
// copied out because the title ends with the function.
Fitted FitText(float wcanvas, const std::string& title) {
  Title t(wcanvas, title);
  const int natural = t->getTextOverflowWidth();
  t->fitToText();
  // Far longer than the 0.2 s of the fades: the width slows down as it nears its target and needs
  // more time to land on it.
  t.Seconds(6);
  return {natural, t.Width(), t.text->horizontalOverflow == HorizontalOverflow::Wrap, t.text->LineCount()};
}

TEST(TitleAdapter, ATitleWiderThanItsFrameWillBeWrapsAndANarrowerOneStaysOnOneLine) {
  struct Case {
    const char* what;
    float wcanvas;
    const char* title;
    bool wraps;
  };
  for (const Case& c : {Case{"phone, long", 200, "Caperucita Roja y el lobo", true},
                        Case{"phone, short", 200, "Tavik", false},
                        Case{"tablet, long", 300, "Caperucita Roja y el lobo feroz", true},
                        Case{"tablet, short", 300, "Caperucita", false},
                        Case{"phone, short for a tablet", 200, "Caperucita", true}}) {
    SCOPED_TRACE(c.what);
    // The limit is 50 units on the 200-unit phone and 90 on the 300-unit tablet, which is why
    // "Caperucita" wraps on the first and not on the second.
    const float limit = (c.wcanvas > 250 ? 30 : 25) * c.wcanvas / 100;
    const Fitted f = FitText(c.wcanvas, c.title);
    // Checks the premise of the case: with another font the title could fall on the other side of
    // the limit, and the wrap check would then mislead.
    ASSERT_EQ(static_cast<float>(f.natural) > limit, c.wraps) << "the case's text is on its side of the limit";
    // The frame goes to the limit whatever the title. A short one does not shrink it to its
    // natural width.
    EXPECT_EQ(f.frameWidth, limit);
    EXPECT_EQ(f.wraps, c.wraps);
    if (c.wraps)
      EXPECT_GT(f.lines, 1) << "laid out at the frame's width, the real text takes several lines";
    else
      EXPECT_EQ(f.lines, 1);
  }
}

TEST(TitleAdapter, ATitleExactlyAsWideAsItsFrameDoesNotWrap) {
  const int natural = FitText(200, "Tavik").natural;
  // The canvas below is four times the natural width, so that a quarter of it is that width again.
  // It must not pass 250, or the tablet's 30 % would apply.
  ASSERT_LE(4 * natural, 250) << "a phone canvas";
  EXPECT_FALSE(FitText(static_cast<float>(4 * natural), "Tavik").wraps) << "25 % of the canvas is the natural width";
  // Four units less canvas make the frame one unit narrower, the smallest step a whole-number
  // width can tell. The comparison is therefore a strict "wider than".
  EXPECT_TRUE(FitText(static_cast<float>(4 * natural - 4), "Tavik").wraps) << "one unit narrower";
}

TEST(TitleAdapter, WrappingIsNeverSwitchedBack) {
  Title t(200, "Caperucita Roja y el lobo");
  t->fitToText();
  // No frame has run since the call: the choice to wrap is made in fitToText itself, from the
  // width the frame is going to have.
  ASSERT_EQ(t.text->horizontalOverflow, HorizontalOverflow::Wrap);
  t->fitToIcon();
  t.Seconds(1);
  // Short enough for one line on this canvas, so the Wrap seen at the end can only be left from
  // the first title.
  t.text->text = "Tavik";
  t->fitToText();
  t.Seconds(1);
  EXPECT_EQ(t.text->horizontalOverflow, HorizontalOverflow::Wrap);
}

TEST(TitleAdapter, TheWidthEasesOutAndEndsExactlyOnItsTarget) {
  Title t(300, "Caperucita");
  t.Frames(1);
  t->fitToText();  // from 30 to 90
  const float first = t.Width() - kIconWidth;
  // 60 units to go, times 1/12, is 5: the frame is already 35 wide when fitToText returns.
  EXPECT_NEAR(first, (90 - kIconWidth) * kFrame / 0.2f, 1e-3f) << "the first step is on the call's frame";
  float last = t.Width(), lastStep = first;
  for (int i = 0; i < 20; ++i) {
    t.Frames(1);
    const float step = t.Width() - last;
    // Each step must be positive and smaller than the one before, so this catches a stall or an
    // overshoot as well as a constant speed.
    EXPECT_GT(step, 0);
    EXPECT_LT(step, lastStep) << "eases out";
    last = t.Width(), lastStep = step;
  }
  EXPECT_EQ(t.Frame()->SizeDelta().y, kHeight) << "the height is kept";
  t.Seconds(8);
  // Compared exactly, since an approach that slows down would otherwise come ever closer without
  // arriving. The end has to set the target itself.
  EXPECT_EQ(t.Width(), 90.0f) << "exactly, not a hair short";
  // The animation has ended: it no longer holds the frame.
  t.Frame()->SetSizeDelta({77, kHeight});
  t.Frames(2);
  // A width animation still running would pull the frame back towards 90.
  EXPECT_EQ(t.Width(), 77.0f);
}

TEST(TitleAdapter, IconAndTextCrossFadeInTheirTime) {
  Title t(300, "Caperucita");
  t.Frames(1);
  t->fitToText();
  EXPECT_NEAR(t.text->color.a, kFrame / 0.2f, 1e-5f);
  EXPECT_NEAR(t.icon->color.a, 1 - kFrame / 0.2f, 1e-5f);
  // The call made the first step of 1/12, so these ten bring the fade to 11/12, just short of the
  // end.
  t.Frames(10);
  EXPECT_LT(t.text->color.a, 1.0f);
  // One frame would complete the twelve steps. The second allows for rounding in the sum, and the
  // alpha must stay at 1 despite it.
  t.Frames(2);
  EXPECT_EQ(t.text->color.a, 1.0f) << "a full fade takes 0.2 s";
  EXPECT_EQ(t.icon->color.a, 0.0f);
  EXPECT_FLOAT_EQ(t.text->color.r, 0.2f) << "only the alpha changes";

  t->fitToIcon();
  t.Frames(12);
  EXPECT_EQ(t.text->color.a, 0.0f);
  EXPECT_EQ(t.icon->color.a, 1.0f);
  t.Seconds(8);
  // The fades are over after 0.2 s, but the width takes longer to come to rest, hence the long
  // wait before it.
  EXPECT_EQ(t.Width(), kIconWidth);
}

TEST(TitleAdapter, SwitchingBackWithinTheFadeTimeReversesFromWhereItWas) {
  Title t(300, "Caperucita");
  t.Frames(1);
  t->fitToText();
  // With the step made by the call itself that is six of twelve steps, so the alphas are near 0.5.
  t.Frames(5);  // 0.1 s: half way
  const float width = t.Width(), textAlpha = t.text->color.a, iconAlpha = t.icon->color.a;
  ASSERT_GT(textAlpha, 0.4f);
  ASSERT_LT(textAlpha, 0.6f);
  t->fitToIcon();
  // From about 6/12 to 5/12. If the old fade-in were still running, its step would cancel this one
  // and the alpha would not move.
  EXPECT_NEAR(t.text->color.a, textAlpha - kFrame / 0.2f, 1e-5f) << "no jump, and only one text fade runs";
  EXPECT_NEAR(t.icon->color.a, iconAlpha + kFrame / 0.2f, 1e-5f);
  EXPECT_LT(t.Width(), width);
  // The way back starts from the current width and not from the full 90: the first step is 1/12 of
  // what is left to 30.
  EXPECT_NEAR(t.Width(), width + (kIconWidth - width) * kFrame / 0.2f, 1e-3f);
  t.Frames(1);
  EXPECT_NEAR(t.text->color.a, textAlpha - 2 * kFrame / 0.2f, 1e-5f);
  // Two steps down have been made and about four remain, so five frames finish the fade with one
  // to spare for rounding.
  t.Frames(5);
  EXPECT_EQ(t.text->color.a, 0.0f) << "back in the time it took to get there";
  EXPECT_EQ(t.icon->color.a, 1.0f);
}

TEST(TitleAdapter, AWholeTitleFadeTakesItsTimeAndTwoInARowRunTwiceAsFast) {
  struct Case {
    const char* what;
    std::function<void(TitleAdapter&)> start;
    float perFrame;  // the change of alpha every frame
  };
  // 1/24 of the full range in each frame, half the speed of the icon and text fades.
  const float step = kFrame / 0.4f;
  for (const Case& c : {Case{"one fade-in", [](TitleAdapter& a) { a.BeginFadeInAll(); }, step},
                        Case{"two fade-ins", [](TitleAdapter& a) { a.BeginFadeInAll(), a.BeginFadeInAll(); }, 2 * step},
                        Case{"one fade-out", [](TitleAdapter& a) { a.BeginFadeOutAll(); }, -step},
                        Case{"a fade-in and a fade-out",
                             [](TitleAdapter& a) { a.BeginFadeInAll(), a.BeginFadeOutAll(); }, 0}}) {
    SCOPED_TRACE(c.what);
    Title t(300);
    // Half way leaves room in both directions: four steps of the double fade-in reach about 0.83,
    // so no case is cut off at 0 or 1.
    t.group->alpha = 0.5f;
    t.Frames(1);
    c.start(*t.adapter);
    EXPECT_NEAR(t.group->alpha, 0.5f + c.perFrame, 1e-5f);
    t.Frames(3);
    // The call's own step plus three frames. Whole-title fades do not stop one another, so two of
    // them add up and opposite ones cancel out.
    EXPECT_NEAR(t.group->alpha, 0.5f + 4 * c.perFrame, 1e-5f);
  }

  Title t(300);
  t.group->alpha = 0;
  t.Frames(1);
  t->BeginFadeInAll();
  // 23 of the 24 steps, counting the one made by the call. The two frames after it pass the end,
  // where the alpha must stop at 1.
  t.Frames(22);
  EXPECT_LT(t.group->alpha, 1.0f);
  t.Frames(2);
  EXPECT_EQ(t.group->alpha, 1.0f) << "a full fade takes 0.4 s";
  t->BeginFadeOutAll();
  t.Seconds(0.5);
  EXPECT_EQ(t.group->alpha, 0.0f);
}

TEST(TitleAdapter, ItsLooksAndFadesAreReachableByNameForTheScenes) {
  Title t(300, "Caperucita");
  const TypeInfo& type = TypeOf<TitleAdapter>();
  // Scenes refer to these operations by string, so renaming one compiles and then fails only when
  // it is looked up.
  for (const char* op : {"fitToIcon", "fitToText", "BeginFadeInAll", "BeginFadeOutAll"})
    EXPECT_NE(type.FindOp(op), nullptr) << op;
  // Calling through the looked-up operation must do the same as a direct call: 30 % of 300 is 90.
  type.FindOp("fitToText")->call(*t.adapter, {});
  t.Seconds(6);
  EXPECT_EQ(t.Width(), 90.0f);
}

}  // namespace
