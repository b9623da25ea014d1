// The story bubble: widths and tails by kind and device, the cached widths, line spacing
// by font size, whole lines in the viewport, and the line animation's pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StoryReaderRig.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/ui/Slider.h"
#include "story/DialogueController.h"
#include "story/TavikStoryBubbleFixer.h"
#include "support/TestEngine.h"
#include "ui/UIResize.h"

using namespace platform;
using story_rig::Kind;
using story_rig::MakeBubble;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// Sets up story bubbles and checks the geometry and scrolling they arrive at. A bubble gets its
// text first, then SetParameters, then RefreshBubble, with UIResize::wcanvas already holding the
// canvas width that decides between phone and tablet. Most tests use the bare canvas of Loose; the
// whole-lines test loads the real first scene instead. Canvas width, font size and narration mode
// are statics shared by all bubbles, so tests set the ones they depend on.
constexpr double kFrame = 1.0 / 60;

// A bubble on a plain canvas of a given width.
struct Loose {
  // Declared before canvas because members are initialised in this order and canvas is created
  // from the engine.
  TestEngine e;
  Object* canvas;
  Loose() : canvas(e->CreateObject<RectTransform>("Canvas")) {
    canvas->AddComponent<Canvas>();
    G::fontSizeBubbles = 14;
  }
  TavikStoryBubbleFixer* Bubble(Kind kind, float wcanvas, const std::string& text) {
    // Must precede SetParameters, which takes the bubble's width from it; the value stays in force
    // for later bubbles until it is set again.
    UIResize::wcanvas = wcanvas;
    TavikStoryBubbleFixer* b = MakeBubble(*e, canvas->GetTransform(), "bubble", kind);
    b->text->text = text;
    b->SetParameters();
    b->RefreshBubble();
    return b;
  }
};

// Explicit line breaks and short lines keep the text from wrapping, so the line count equals n for
// n of 1 or more.
std::string RealLines(int n) {
  std::string s = "line 1";
  for (int i = 2; i <= n; ++i) s += "\nline " + std::to_string(i);
  return s;
}

}  // namespace

TEST(StoryBubble, TakesItsWidthAndTailFromItsKindAndCachesTheWidthsForTheProcess) {
  Loose l;
  TavikStoryBubbleFixer* tablet = l.Bubble(Kind::LEFT_COMPLETED, 300, "Once upon a time");
  // 240 is 0.8 of the 300 canvas, and the tail sits 0.3 of that width left of centre: -72. The
  // phone below gives 0.85 * 200 = 170 and a tail at -51.
  EXPECT_FLOAT_EQ(tablet->bubble->SizeDelta().x, 240);
  EXPECT_FLOAT_EQ(tablet->tail->AnchoredPosition().x, -72);
  TavikStoryBubbleFixer* phone = l.Bubble(Kind::LEFT_COMPLETED, 200, "Once upon a time");
  EXPECT_FLOAT_EQ(phone->bubble->SizeDelta().x, 170);
  EXPECT_FLOAT_EQ(phone->tail->AnchoredPosition().x, -51);

  // The canvas changes later: each device class keeps the widths of its first set-up.
  EXPECT_FLOAT_EQ(l.Bubble(Kind::LEFT_COMPLETED, 320, "again")->bubble->SizeDelta().x, 240);
  // A fresh calculation would give 0.85 * 180 = 153; the cached 170 stays.
  EXPECT_FLOAT_EQ(l.Bubble(Kind::LEFT_COMPLETED, 180, "again")->bubble->SizeDelta().x, 170);
  // 135 is 0.45 of 300, not of 400: the half width also dates from the first tablet set-up,
  // although that bubble was a completed one.
  EXPECT_FLOAT_EQ(l.Bubble(Kind::RIGHT_HALF, 400, "again")->bubble->SizeDelta().x, 135);
  TavikStoryBubbleFixer* right = l.Bubble(Kind::RIGHT_COMPLETED, 260, "again");
  EXPECT_FLOAT_EQ(right->tail->AnchoredPosition().x, 72);
}

TEST(StoryBubble, LineSpacingFollowsTheFontSizeOnEachDevice) {
  Loose l;
  TavikStoryBubbleFixer* b = l.Bubble(Kind::LEFT_HALF, 300, "text");
  struct Case {
    float wcanvas;
    int size;
    float spacing;
  };
  // On both devices the smallest listed size of the scale gets 0.9, the next two 0.95 and larger
  // ones 1.0; a tablet's 13 lies below its scale and also gets 1.0.
  for (const Case& c : {Case{300, 13, 1.0f}, Case{300, 14, 0.9f}, Case{300, 15, 0.95f}, Case{300, 16, 0.95f},
                        Case{300, 17, 1.0f}, Case{200, 8, 0.9f}, Case{200, 9, 0.95f}, Case{200, 10, 0.95f},
                        Case{200, 11, 1.0f}}) {
    UIResize::wcanvas = c.wcanvas;
    b->RefreshLimitSpace(c.size);
    EXPECT_FLOAT_EQ(b->text->lineSpacing, c.spacing) << c.wcanvas << " " << c.size;
  }
}

TEST(StoryBubble, AFiveLinePassageScrollsAQuarterOfItsClipApartAndThenStops) {
  Loose l;
  // The line animation runs only while this is on; the end of the test switches it off to stop a
  // running one.
  M::NARRATION_MODE_APP = true;
  TavikStoryBubbleFixer* b = l.Bubble(Kind::LEFT_HALF, 300, RealLines(5));
  b->GetObject()->SetActive(true);
  b->timeClip = 4;  // the previous clip's time is forgotten by the next set-up
  b->SetParameters();
  b->RefreshBubble();
  EXPECT_EQ(b->timeClip, 0);
  EXPECT_FALSE(b->running) << "no line animation at a clip time of 0";
  ASSERT_EQ(b->text->LineCount(), 5);
  EXPECT_TRUE(b->limit);
  EXPECT_FALSE(b->AllLinesViewed());

  // Set after SetParameters, which clears it, and before RefreshBubble, which starts the animation
  // from it.
  b->timeClip = 10;
  b->RefreshBubble();
  ASSERT_TRUE(b->running);
  const double start = l.e->GetTime().time;
  // Moves are due at 2.5, 5 and 7.5 s of the 10 s clip. The 12 s bound turns a stuck animation
  // into a failure instead of an endless loop, and the tolerance allows for moves being seen only
  // at frame steps.
  for (int moved = 1; moved <= 3; ++moved) {
    while (b->linesMoved < moved && l.e->GetTime().time - start < 12) l.e.Frames(1);
    EXPECT_NEAR(l.e->GetTime().time - start, 2.5 * moved, 1.5 * kFrame) << "line " << moved;
  }
  // Runs past the end of the clip to show that no fourth move follows: after three, the last two
  // of the five lines remain.
  l.e.Seconds(6);
  EXPECT_EQ(b->linesMoved, 3);
  EXPECT_TRUE(b->AllLinesViewed());
  EXPECT_FLOAT_EQ(b->contentScrollView->AnchoredPosition().y, 3 * b->heightLine);

  // Narration switched off: the animation stops and the text goes back to its first line.
  M::NARRATION_MODE_APP = false;
  l.e.Frames(1);
  EXPECT_FALSE(b->running);
  EXPECT_EQ(b->linesMoved, 0);
  EXPECT_FLOAT_EQ(b->contentScrollView->AnchoredPosition().y, 0);
}

// On the main canvas of a phone and of a tablet, at every position of the font-size
// slider, a story bubble and the dialogue box show whole lines only, min(n, limit) of
// them, at every step of the scrolling.
TEST(StoryBubble, ShowsOnlyWholeLinesAtEveryFontSizeOnBothDevices) {
  for (const ScreenPreset& screen : {kPhonePreset, kTabletPreset}) {
    TestEngine::Config config;
    config.screen = screen;
    config.registerScenes = true;
    TestEngine e(config);
    e->LoadSceneNow(kFirstScene);
    e.Frames(1);
    Slider* slider = G::Instance()->sliderFontSize.Get();
    ASSERT_TRUE(slider);
    Object* canvas = G::Instance()->GetTransform()->GetChild(0)->GetObject();
    TavikStoryBubbleFixer* story = MakeBubble(*e, canvas->GetTransform(), "story", Kind::LEFT_HALF);
    TavikStoryBubbleFixer* box = M::Instance()->dialogueCtrl->bubbleFixer.Get();
    ASSERT_TRUE(box);
    for (float position = slider->MinValue(); position <= slider->MaxValue(); ++position) {
      // Moving the slider is what changes G::fontSizeBubbles; the assertion on fontSize below
      // confirms that the bubble picked it up.
      slider->SetValue(position);
      for (TavikStoryBubbleFixer* b : {story, box}) {
        SCOPED_TRACE(std::string(screen.name) + " position " + std::to_string(position) + " " + b->Name());
        b->GetObject()->SetActive(true);
        b->text->text = RealLines(7);
        // Besides applying the new size, this set-up must return the text to its first line, since
        // the previous position left it scrolled.
        b->SetParameters();
        b->RefreshBubble();
        e.Frames(1);
        ASSERT_EQ(b->text->fontSize, G::fontSizeBubbles);
        const int n = b->text->LineCount();
        ASSERT_EQ(n, 7);
        const int shown = std::min(n, b->limitLinesCount);
        const float pitch = b->text->GetLayout().linePitch;
        for (int moved = 0; moved <= n - 2; ++moved) {
          Vec3 view[4];
          b->scrollView->GetWorldCorners(view);
          const float viewTop = view[1].y, viewBottom = view[0].y;
          const float rectTop = b->rectText->GetRect().y + b->rectText->GetRect().height;
          const Vec3 labelTop = b->rectText->TransformPoint({0, rectTop, 0});
          const Vec3 labelPitch = b->rectText->TransformPoint({0, rectTop - pitch, 0});
          // Measured through TransformPoint so that the canvas scale is included and the pitch
          // compares with the viewport's world corners.
          const float p = labelTop.y - labelPitch.y;  // a line's pitch in world units
          const float eps = p * 1e-3f;
          EXPECT_NEAR(viewTop - viewBottom, static_cast<float>(shown) * p, eps) << "the viewport holds whole lines";
          int inside = 0;
          for (int k = 0; k < n; ++k) {
            const float top = labelTop.y - static_cast<float>(k) * p, bottom = top - p;
            // A line must be wholly in or wholly out. With a view from 7 to 10, a line from 6.5 to
            // 7.5 is neither and fails.
            const bool in = top <= viewTop + eps && bottom >= viewBottom - eps;
            const bool out = bottom >= viewTop - eps || top <= viewBottom + eps;
            EXPECT_TRUE(in || out) << "line " << k << " cut after " << moved << " moves";
            inside += in;
          }
          // Near the end fewer lines remain than fit: with 4 shown, 5 moves leave min(4, 7 - 5) =
          // 2.
          EXPECT_EQ(inside, std::min(shown, n - moved)) << moved << " moves";
          b->MoveNextContentScroll();
          e.Frames(1);
        }
        b->GetObject()->SetActive(false);
      }
    }
  }
}

TEST(StoryBubble, HangsBySpeakerAndStaysPutWithoutOne) {
  Loose l;
  RectTransform* owner = story_rig::Rect(*l.e, "speaker", l.canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {60, 120});
  owner->SetAnchoredPosition({-50, 10});
  struct Case {
    Kind kind;
    Vec2 at;  // owner (x, y), height h = 120: the kind's point, plus 10 % of w and 5 % of h
  };
  // With the owner 60 wide and 120 high, both offsets come to 6, so the bubbles land at (-24, 76),
  // (-64, 91) and (-44, 76).
  for (const Case& c : {Case{Kind::LEFT_HALF, {-50 + 20 + 6, 10 + 60 + 6}},
                        Case{Kind::RIGHT_COMPLETED, {-50 - 20 + 6, 10 + 75 + 6}},
                        Case{Kind::CENTER_COMPLETED, {-50 + 6, 10 + 60 + 6}}}) {
    TavikStoryBubbleFixer* b = story_rig::MakeBubble(*l.e, l.canvas->GetTransform(), "bubble", c.kind);
    b->characterOwner = owner;
    b->spaceX = 10;
    b->spaceY = 5;
    UIResize::wcanvas = 300;
    b->text->text = "Hello";
    b->SetParameters();
    b->RefreshBubble();
    EXPECT_NEAR(b->transformBubble->AnchoredPosition().x, c.at.x, 1e-3) << static_cast<int>(c.kind);
    EXPECT_NEAR(b->transformBubble->AnchoredPosition().y, c.at.y, 1e-3) << static_cast<int>(c.kind);
  }
  TavikStoryBubbleFixer* alone = story_rig::MakeBubble(*l.e, l.canvas->GetTransform(), "alone", Kind::LEFT_HALF);
  alone->transformBubble->SetAnchoredPosition({7, 8});
  alone->text->text = "Hello";
  alone->SetParameters();
  alone->RefreshBubble();
  // Compared exactly: without an owner nothing may write the position.
  EXPECT_EQ(alone->transformBubble->AnchoredPosition(), (Vec2{7, 8}));
}
