// The story bubbles kept on their page: a bubble past an edge of its frame moves back just
// inside, one that fits stays where its speaker put it, one wider than the frame is
// centred, and only active bubbles anchored at a point are moved.

#include <gtest/gtest.h>

#include "StoryReaderRig.h"
#include "story/BubbleFrame.h"
#include "support/TestEngine.h"

using namespace platform;
using story_rig::Kind;

namespace {

struct Placed {
  Vec2 at, size, expected;
};

TEST(BubbleFrame, MovesABubblePastAnEdgeJustInsideAndLeavesOneThatFits) {
  TestEngine e;
  // A 400 × 200 frame around its pivot in the middle: x from -200 to 200, y from -100 to 100.
  RectTransform* frame = story_rig::Rect(*e, "Tale", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
  RectTransform* bubble = story_rig::Rect(*e, "bubble", frame, {0.7f, 0.8f}, {0.5f, 0.5f});
  // The bubble's anchor is at (80, 60) of the frame.
  for (const Placed& p : {Placed{{0, 0}, {100, 40}, {0, 0}},          // fits
                          Placed{{0, 50}, {100, 40}, {0, 20}},        // past the top by 30
                          Placed{{-300, -170}, {100, 40}, {-230, -140}},  // past the left and the bottom
                          Placed{{90, 0}, {100, 40}, {70, 0}},        // past the right by 20
                          Placed{{50, 10}, {500, 40}, {-80, 10}}}) {  // wider than the frame: centred
    bubble->SetSizeDelta(p.size);
    bubble->SetAnchoredPosition(p.at);
    BubbleFrame::KeepInside(*frame, *bubble);
    EXPECT_NEAR(bubble->AnchoredPosition().x, p.expected.x, 1e-3) << p.at.x << "," << p.at.y;
    EXPECT_NEAR(bubble->AnchoredPosition().y, p.expected.y, 1e-3) << p.at.x << "," << p.at.y;
  }
  // Below a band kept clear at the top: a fifth of 200.
  bubble->SetSizeDelta({100, 40});
  bubble->SetAnchoredPosition({0, 0});
  BubbleFrame::KeepInside(*frame, *bubble, 0.2f);
  EXPECT_NEAR(bubble->AnchoredPosition().y, -20, 1e-3) << "its top at 60, not 80";
  // Stretched with its frame: left alone.
  bubble->SetAnchors({0, 0}, {1, 1});
  bubble->SetAnchoredPosition({0, 500});
  BubbleFrame::KeepInside(*frame, *bubble);
  EXPECT_EQ(bubble->AnchoredPosition(), (Vec2{0, 500}));
}

TEST(BubbleFrame, AfterEachFrameStepKeepsOnlyItsActiveBubblesInside) {
  TestEngine e;
  RectTransform* frame = story_rig::Rect(*e, "Tale", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
  frame->GetObject()->AddComponent<BubbleFrame>();
  TavikStoryBubbleFixer* shown = story_rig::MakeBubble(*e, frame, "shown_bubble", Kind::LEFT_HALF);
  TavikStoryBubbleFixer* hidden = story_rig::MakeBubble(*e, frame, "hidden_bubble", Kind::LEFT_HALF);
  RectTransform* other = story_rig::Rect(*e, "owner", frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
  shown->GetObject()->SetActive(true);
  for (RectTransform* r : {shown->transformBubble.Get(), hidden->transformBubble.Get(), other}) {
    r->SetSizeDelta({100, 40});
    r->SetAnchoredPosition({0, 300});
  }
  e.Frames(1);
  const RectTransform& b = *shown->transformBubble;
  EXPECT_NEAR(b.AnchoredPosition().y + b.SizeDelta().y / 2, 100, 1e-3) << "the shown bubble's top at the frame's";
  EXPECT_EQ(hidden->transformBubble->AnchoredPosition(), (Vec2{0, 300})) << "a hidden one waits";
  EXPECT_EQ(other->AnchoredPosition(), (Vec2{0, 300})) << "what is not a bubble stays";
}

}  // namespace
