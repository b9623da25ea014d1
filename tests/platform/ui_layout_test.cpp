// Layout groups: rows and columns with padding, spacing and alignment, controlled and
// expanded child sizes, and a new layout when the group's rectangle changes.

#include <gtest/gtest.h>

#include "platform/ui/LayoutGroup.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// A child's rectangle in its group's coordinates: left, bottom, width, height.
Vec4 Box(Object* child) {
  const RectTransform* rt = UiScene::Rect(child);
  Vec3 corners[4];
  rt->GetWorldCorners(corners);
  const Transform* parent = rt->Parent();
  const Vec3 lo = parent->InverseTransformPoint(corners[0]);
  const Vec3 hi = parent->InverseTransformPoint(corners[2]);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ExpectBox(Object* child, Vec4 want) {
  const Vec4 got = Box(child);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << child->Name() << " component " << i;
}

// A bar 200 × 40 units (its rectangle runs from -100 to 100 and -20 to 20), or a column
// 40 × 200, with three children of different sizes.
class Bar : public testing::Test {
 protected:
  void Make(bool vertical) {
    group = ui.Element("bar", nullptr, {0, 0}, vertical ? Vec2(40, 200) : Vec2(200, 40));
    if (vertical)
      group->AddComponent<VerticalLayoutGroup>();
    else
      group->AddComponent<HorizontalLayoutGroup>();
    a = ui.Element("a", group, {0, 0}, {20, 10});
    b = ui.Element("b", group, {0, 0}, {30, 20});
    c = ui.Element("c", group, {0, 0}, {10, 10});
  }
  LayoutGroup* Group() { return group->GetComponent<LayoutGroup>(); }

  UiScene ui;
  Object *group = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Bar, ARowPlacesChildrenLeftToRightWithPaddingSpacingAndAlignment) {
  Make(false);
  LayoutGroup* g = Group();
  g->padding = {5, 15, 4, 6};
  g->spacing = 3;
  g->SetLayout();
  // Upper left: from the left padding, tops at the top padding.
  ExpectBox(a, {-95, 20 - 4 - 10, 20, 10});
  ExpectBox(b, {-95 + 23, 20 - 4 - 20, 30, 20});
  ExpectBox(c, {-95 + 56, 20 - 4 - 10, 10, 10});

  // Middle centre: the block of 66 units sits in the middle of the 180 inside the padding.
  g->childAlignment = TextAnchor::MiddleCenter;
  g->SetLayout();
  const float left = -95 + (180 - 66) / 2.0f;
  ExpectBox(a, {left, -20 + 6 + (30 - 10) / 2.0f, 20, 10});
  ExpectBox(c, {left + 56, -20 + 6 + 10, 10, 10});

  // Lower right.
  g->childAlignment = TextAnchor::LowerRight;
  g->SetLayout();
  ExpectBox(c, {85 - 10, -14, 10, 10});
}

TEST_F(Bar, AColumnRunsTopToBottomAndControlledSizesFillTheWidth) {
  Make(true);
  LayoutGroup* g = Group();
  g->spacing = 2;
  g->childControlWidth = true;
  g->childForceExpandWidth = true;
  g->childControlHeight = true;
  a->AddComponent<LayoutElement>()->preferredHeight = 10;
  b->AddComponent<LayoutElement>()->preferredHeight = 50;
  g->SetLayout();
  ExpectBox(a, {-20, 100 - 10, 40, 10});
  ExpectBox(b, {-20, 100 - 12 - 50, 40, 50});
  ExpectBox(c, {-20, 100 - 64, 40, 0});  // it asks for no height

  // Expanded along the column: the 136 units left over are shared among the three, and
  // laying out again (every frame does) gives the same sizes.
  g->childForceExpandHeight = true;
  const float share = 136 / 3.0f;
  for (int pass = 0; pass < 3; ++pass) {
    g->SetLayout();
    ui.test().Frames(1);
    ExpectBox(a, {-20, 100 - 10 - share, 40, 10 + share});
    ExpectBox(b, {-20, 100 - (10 + share + 2) - (50 + share), 40, 50 + share});
    ExpectBox(c, {-20, -100, 40, share});
  }
}

TEST_F(Bar, ExpandingWithoutControlGivesEachChildASlot) {
  Make(false);
  LayoutGroup* g = Group();
  g->childForceExpandWidth = true;
  g->childAlignment = TextAnchor::UpperCenter;
  g->SetLayout();
  // 140 units left over: slots 20+46.67, 30+46.67, 10+46.67, each child centred in its own.
  const float share = 140 / 3.0f;
  ExpectBox(a, {-100 + share / 2, 10, 20, 10});
  ExpectBox(b, {-100 + 20 + share + share / 2, 0, 30, 20});
}

TEST_F(Bar, HiddenAndIgnoredChildrenAreLeftOutAndTheGroupFollowsItsSize) {
  Make(false);
  LayoutGroup* g = Group();
  b->SetActive(false);
  c->AddComponent<LayoutElement>()->ignoreLayout = true;
  Object* d = ui.Element("d", group, {0, 0}, {10, 10});
  g->childAlignment = TextAnchor::UpperRight;
  g->SetLayout();
  ExpectBox(a, {100 - 30, 10, 20, 10});
  ExpectBox(d, {100 - 10, 10, 10, 10});
  EXPECT_NEAR(Box(c).x, -5, 1e-3);  // where it was made, in the middle

  // Resizing the bar lays it out again at once.
  UiScene::Rect(group)->SetSizeDelta({300, 40});
  ExpectBox(d, {150 - 10, 10, 10, 10});

  // And the frame's layout pass keeps a new child in place without being asked.
  Object* e = ui.Element("e", group, {0, 0}, {10, 10});
  ui.test().Frames(1);
  ExpectBox(e, {150 - 10, 10, 10, 10});
  ExpectBox(d, {150 - 20, 10, 10, 10});
}

}  // namespace
