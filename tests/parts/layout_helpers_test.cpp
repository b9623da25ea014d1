// The small layout helpers: font size by screen density, an element kept over its
// parent's rectangle, an object stretched up to a target, and pictures chosen by index
// (also when an animation drives the index).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui_fixture.h"
#include "support/TestEngine.h"
#include "ui/ImageSelect.h"
#include "ui/KeepInRect.h"
#include "ui/RawImageSelect.h"
#include "ui/Stretch.h"
#include "ui/TavikDpiText.h"

using namespace platform;
using uitest::UiScene;

namespace {

// ---- font size by density ----------------------------------------------------------------

// A text with its density helper on a screen of the given density.
struct DpiLabel {
  // The density is the one value that differs between these labels; the screen size and the
  // element stay the same. The two pointers refer to components inside the scene, which is a
  // member too, so they last as long as the label.
  explicit DpiLabel(float dpi) : ui(ScreenPreset{"test", 1920, 1200, dpi}) {
    Object* o = ui.Element("Label", nullptr, {10, 20}, {100, 30});
    text = o->AddComponent<Text>();
    helper = o->AddComponent<TavikDpiText>();
  }
  UiScene ui;
  Text* text;
  TavikDpiText* helper;
};

// A density equal to a boundary belongs to the lower bucket: 120 is still LDPI and 120.5 is MDPI.
// From MDPI upwards the sizes show factors of 1, 1.5, 2, 3 and 4, while LDPI shrinks 10 to a whole
// 7. Past 640 the logged name changes but the factor stays 4.
TEST(TavikDpiText, TheDensityBucketsTheirBoundariesLogLinesAndFactors) {
  struct Case {
    float dpi;
    const char* line;
    int size;  // SetFontSizeDPI(10)
  };
  for (const Case& c : {Case{96, "DPI - LDPI 96", 7}, Case{120, "DPI - LDPI 120", 7}, Case{120.5f, "DPI - MDPI 120.5", 10},
                        Case{160, "DPI - MDPI 160", 10}, Case{160.5f, "DPI - HDPI 160.5", 15},
                        Case{240, "DPI - HDPI 240", 15}, Case{240.5f, "DPI - XHDPI 240.5", 20},
                        Case{320, "DPI - XHDPI 320", 20}, Case{320.5f, "DPI - XXHDPI 320.5", 30},
                        Case{480, "DPI - XXHDPI 480", 30}, Case{481, "DPI - XXXHDPI 481", 40},
                        Case{640, "DPI - XXXHDPI 640", 40}, Case{640.5f, "DPI - MORE of XXXHDPI 640.5", 40},
                        Case{800, "DPI - MORE of XXXHDPI 800", 40}}) {
    SCOPED_TRACE(c.line);
    DpiLabel l(c.dpi);
    // No case expects 33, so a helper that left the size alone would fail in each bucket.
    l.text->fontSize = 33;
    l.helper->SetFontSizeDPI(10);
    EXPECT_EQ(l.text->fontSize, c.size);
    const auto& entries = l.ui.test().Log().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().text, c.line) << "the bucket's text followed by the density, nothing else";
    EXPECT_EQ(entries.back().level, LogLevel::Info);
  }
}

TEST(TavikDpiText, TheFactorIsAppliedOnceAndTruncated) {
  DpiLabel l(160.5f);  // 1.5
  // 13 * 1.5 is 19.5, cut to 19. If the second call started from the current 19 instead of the
  // given 13, it would end at 28.
  l.helper->SetFontSizeDPI(13);
  EXPECT_EQ(l.text->fontSize, 19) << "19.5 truncated";
  l.helper->SetFontSizeDPI(13);
  EXPECT_EQ(l.text->fontSize, 19) << "from the given size, not the current one";
  // Unlike SetFontSizeDPI, this scales the current size and leaves the density out: 19 * 0.5 =
  // 9.5, cut to 9.
  l.helper->ChangeSizeText(0.5f);
  EXPECT_EQ(l.text->fontSize, 9);
}

TEST(TavikDpiText, ChangePositionScalesTheLocalXAndTheAnchoredY) {
  DpiLabel l(320);
  RectTransform* r = UiScene::Rect(l.helper->GetObject());
  // The test sets neither reference and no frame has run, so the helper must already have found
  // the rectangle and the text on its own object.
  EXPECT_EQ(l.helper->rectTransform.Get(), r);
  EXPECT_EQ(l.helper->txt.Get(), l.text);
  // The element starts at (10, 20). A density of 320 has a font factor of 2 as well, which must
  // not come in here: applied on top of the given 2 it would lead to (40, 80).
  l.helper->ChangePosition(2);
  EXPECT_EQ(r->AnchoredPosition(), Vec2(20, 40));
}

TEST(TavikDpiText, SceneEventsReachItsOperationsByName) {
  DpiLabel l(320);
  const TypeInfo& type = TypeOf<TavikDpiText>();
  // The names are strings that the compiler cannot check against the methods, so a rename that
  // loses one shows up here. The sizes build on each other: 10 * 2 = 20 from the density, then 20
  // * 1.5 = 30 from the current size.
  type.FindOp("SetFontSizeDPI")->call(*l.helper, Value(10));
  EXPECT_EQ(l.text->fontSize, 20);
  type.FindOp("ChangeSizeText")->call(*l.helper, Value(1.5f));
  EXPECT_EQ(l.text->fontSize, 30);
  ASSERT_NE(type.FindOp("ChangePosition"), nullptr);
}

TEST(TavikDpiText, WithoutATextItStillLogsTheBucket) {
  UiScene ui(ScreenPreset{"test", 1920, 1200, 200});
  auto* helper = ui.Element("Bare", nullptr, {0, 0}, {10, 10})->AddComponent<TavikDpiText>();
  // There is no text to size, and the call must get through without one. The density of 200 lies
  // between 160 and 240, hence HDPI.
  helper->SetFontSizeDPI(10);
  EXPECT_TRUE(ui.test().Log().Contains("DPI - HDPI 200"));
}

// ---- keeping an element over its parent ----------------------------------------------------

TEST(KeepInRect, TheElementCoversItsParentAndFollowsItWhenItChangesSize) {
  UiScene ui;
  Object* parent = ui.Element("Parent", nullptr, {30, -10}, {200, 100});
  Object* child = ui.Element("Picture", parent, {0, 0}, {50, 20});
  // The x and y scales get replaced. A z of 3 instead of the usual 1 makes a reset of z visible.
  UiScene::Rect(child)->SetLocalScale({1, 1, 3});
  auto* keep = child->AddComponent<KeepInRect>();
  // The scale is the parent's size over the child's own: 200 / 50 = 4 and 100 / 20 = 5. It is set
  // during a frame, so one has to run before the checks.
  ui.test().Frames(1);
  EXPECT_EQ(keep->rt_p.Get(), UiScene::Rect(parent));
  EXPECT_EQ(UiScene::Rect(child)->LocalScale(), Vec3(4, 5, 3)) << "the z scale is kept";

  auto corners = [](Object* o) {
    // GetWorldCorners writes four points through the pointer, so the vector needs its four
    // elements beforehand.
    std::vector<Vec3> c(4);
    UiScene::Rect(o)->GetWorldCorners(c.data());
    return c;
  };
  // The right scale alone would not prove that the child covers the parent, since it could still
  // sit beside it. Comparing corner by corner checks the place as well.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners(child)[i].x, corners(parent)[i].x, 1e-3f);
    EXPECT_NEAR(corners(child)[i].y, corners(parent)[i].y, 1e-3f);
  }

  // 300 / 50 = 6 and 60 / 20 = 3. The division uses the child's unscaled 50 by 20; using the size
  // it already had on screen would give a wrong scale from the second frame on.
  UiScene::Rect(parent)->SetSizeDelta({300, 60});
  ui.test().Frames(1);
  EXPECT_EQ(UiScene::Rect(child)->LocalScale(), Vec3(6, 3, 3));
}

// ---- stretching up to a target -------------------------------------------------------------

struct StretchRig {
  // The parent's scale, the target's place and dst are all set before the first frame, because
  // Stretch measures its starting state there. A value set later would count as a movement away
  // from the start.
  explicit StretchRig(float parentScaleY = 1, float targetY = 2) {
    parent = e->CreateObject("Stem")->GetTransform();
    parent->SetLocalScale({1, parentScaleY, 1});
    own = e->CreateObject("Neck", parent)->GetTransform();
    target = e->CreateObject("Head");
    target->GetTransform()->SetPosition({0, targetY, 0});
    stretch = own->GetObject()->AddComponent<Stretch>();
    stretch->dst = target;
    e.Frames(1);
  }
  // Stretch reacts during a frame, so one runs here before the caller looks at the scale.
  void MoveTarget(float y) {
    target->GetTransform()->SetPosition({0, y, 0});
    e.Frames(1);
  }
  TestEngine e;
  Transform* parent;
  Transform* own;
  Object* target;
  Stretch* stretch;
};

TEST(Stretch, TheTopFollowsTheTargetUpAndDown) {
  struct Case {
    float parentScaleY, targetY, movedTo, localY;
  };
  // The expected local y is the new target height over the starting one, whatever the parent's
  // scale. With a parent of 0.5 and a target going from 3 to 1.5 it is 0.5, and the world scale is
  // 0.5 * 1.5 / 3 = 0.25.
  for (const Case& c : {Case{1, 2, 4, 2}, Case{1, 2, 1, 0.5f}, Case{2, 2, 4, 2}, Case{0.5f, 3, 1.5f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "parent " << c.parentScaleY << ", target " << c.targetY << " to " << c.movedTo);
    StretchRig r(c.parentScaleY, c.targetY);
    EXPECT_FLOAT_EQ(r.stretch->l0, c.targetY);
    EXPECT_FLOAT_EQ(r.stretch->i.y, c.parentScaleY);
    EXPECT_FLOAT_EQ(r.own->LocalScale().y, 1) << "no change while the target stays";
    r.MoveTarget(c.movedTo);
    EXPECT_FLOAT_EQ(r.own->LocalScale().y, c.localY);
    EXPECT_FLOAT_EQ(r.own->LossyScale().y, c.parentScaleY * c.movedTo / c.targetY) << "world height in proportion";
    EXPECT_FLOAT_EQ(r.own->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(r.own->LocalScale().z, 1);
  }
}

TEST(Stretch, AFrameWhoseScaleWouldNotBeFiniteChangesNothing) {
  {
    // A target level with the object at start: every later height is over 0.
    StretchRig level(1, 0);
    EXPECT_EQ(level.stretch->l0, 0.0f);
    // 3 / 0 would be infinite and the later 0 / 0 not a number. In both frames the scale keeps the
    // 1 it started with.
    level.MoveTarget(3);
    EXPECT_EQ(level.own->LocalScale().y, 1.0f);
    level.MoveTarget(0);  // 0 / 0
    EXPECT_EQ(level.own->LocalScale().y, 1.0f);
  }

  // A parent flattened to nothing (one engine at a time).
  StretchRig flat;
  // Going from 2 to 4 gives a scale of 2. Being different from the initial 1, it lets the later
  // check tell a kept scale from a reset one.
  flat.MoveTarget(4);
  ASSERT_FLOAT_EQ(flat.own->LocalScale().y, 2);
  // Under a parent with a y scale of 0 no local scale can give the object a height, and working
  // one out would divide by 0.
  flat.parent->SetLocalScale({1, 0, 1});
  flat.MoveTarget(5);
  EXPECT_FLOAT_EQ(flat.own->LocalScale().y, 2) << "the last finite scale stays";
  EXPECT_TRUE(std::isfinite(flat.own->LocalScale().y));
}

// ---- pictures chosen by index --------------------------------------------------------------

std::vector<std::shared_ptr<Sprite>> Sprites(int n) {
  std::vector<std::shared_ptr<Sprite>> out;
  for (int i = 0; i < n; ++i) {
    // Each entry is an object of its own. The tests compare pointers, so one entry cannot pass for
    // another.
    auto s = std::make_shared<Sprite>();
    s->name = "mouth_" + std::to_string(i);
    out.push_back(s);
  }
  return out;
}

TEST(ImageSelect, ShowsTheChosenEntryAndIgnoresIndicesOutsideTheList) {
  UiScene ui;
  Object* o = ui.Panel("Mouth", nullptr, {0, 0}, {40, 40});
  auto* image = o->GetComponent<Image>();
  auto* select = o->AddComponent<ImageSelect>();
  select->texSet = Sprites(3);
  select->image = image;
  ui.test().Frames(1);
  EXPECT_EQ(image->sprite, select->texSet[0]) << "index 0 is shown at first";
  EXPECT_EQ(select->last, 0);

  struct Step {
    int index;
    int shown;  // the entry on the image afterwards
  };
  // With three entries, 3 is the first index past the end and -1 the first before the start; both
  // leave entry 2 on the image. The repeated 1 covers an index that does not change, and 0 the way
  // back to the first entry.
  for (const Step& s : {Step{2, 2}, Step{3, 2}, Step{-1, 2}, Step{99, 2}, Step{1, 1}, Step{1, 1}, Step{0, 0}}) {
    SCOPED_TRACE(s.index);
    select->tex_index = s.index;
    ui.test().Frames(1);
    EXPECT_EQ(image->sprite, select->texSet[static_cast<size_t>(s.shown)]);
    EXPECT_EQ(select->last, s.index) << "an index outside the list is remembered";
  }

  // A picture put on the image by someone else stays until the index changes.
  auto other = std::make_shared<Sprite>();
  // The last step left both the index and the remembered one at 0, so the component sees no change
  // and does not write its own sprite again.
  image->sprite = other;
  ui.test().Frames(1);
  EXPECT_EQ(image->sprite, other);
}

TEST(ImageSelect, AnAnimationCurveDrivesTheIndexByName) {
  // A curve names its property by text, so the field has to be registered under exactly this name.
  // For RawImageSelect the lookup is all that is checked; the curve below drives an ImageSelect.
  ASSERT_NE(TypeOf<ImageSelect>().FindField("tex_index"), nullptr);
  ASSERT_NE(TypeOf<RawImageSelect>().FindField("tex_index"), nullptr);
  UiScene ui;
  Object* o = ui.Panel("Mouth", nullptr, {0, 0}, {40, 40});
  auto* select = o->AddComponent<ImageSelect>();
  select->texSet = Sprites(5);
  select->image = o->GetComponent<Image>();
  std::string error;
  auto controller = ParseAnimatorController(R"({ "layers": [ { "states": [ { "name": "talk", "clip": { "curves": [
      { "component": "ImageSelect", "property": "tex_index", "keys": [[0, 0], [0.5, 3], [1, 4]] } ] } } ] } ] })",
                                            "mouth", error);
  ASSERT_TRUE(controller) << error;
  o->AddComponent<Animator>()->SetController(controller);
  // This is just past the key with value 3 at 0.5 and well before the one with value 4 at 1, so
  // the index is 3.
  ui.test().Seconds(0.55);
  EXPECT_EQ(select->tex_index, 3);
  EXPECT_EQ(select->GetComponent<Image>()->sprite, select->texSet[3]) << "shown on the frame it is animated";
}

TEST(RawImageSelect, ShowsTheChosenTextureAndIgnoresIndicesOutsideTheList) {
  UiScene ui;
  Object* o = ui.Element("Narrator", nullptr, {0, 0}, {40, 40});
  auto* raw = o->AddComponent<RawImage>();
  auto* select = o->AddComponent<RawImageSelect>();
  for (int i = 0; i < 3; ++i) select->texSet.push_back(std::make_shared<Texture>(2, 2));
  select->image = raw;
  // Set before the first frame, so the first picture shown must be entry 1 and not entry 0.
  select->tex_index = 1;
  ui.test().Frames(1);
  EXPECT_EQ(raw->texture, select->texSet[1]);
  // One index equal to the list's size, one negative and one far past the end: each leaves entry 1
  // in place instead of clearing the texture.
  for (int index : {3, -2, 100}) {
    select->tex_index = index;
    ui.test().Frames(1);
    EXPECT_EQ(raw->texture, select->texSet[1]) << index;
  }
  select->tex_index = 2;
  ui.test().Frames(1);
  EXPECT_EQ(raw->texture, select->texSet[2]);
}

TEST(RawImageSelect, AnEmptyListOrNoImageShowsNothingAndDoesNotFail) {
  UiScene ui;
  Object* o = ui.Element("Narrator", nullptr, {0, 0}, {40, 40});
  auto* raw = o->AddComponent<RawImage>();
  auto* select = o->AddComponent<RawImageSelect>();
  select->image = raw;
  // In an empty list no index is valid, so the texture stays null on the first frame and on the
  // next.
  ui.test().Frames(2);
  EXPECT_EQ(raw->texture, nullptr);
  auto* loose = ui.Element("Loose", nullptr, {0, 0}, {1, 1})->AddComponent<ImageSelect>();
  // The reverse case: the list and the index are good but no image is set. The index is remembered
  // all the same.
  loose->texSet = Sprites(2);
  loose->tex_index = 1;
  ui.test().Frames(1);
  EXPECT_EQ(loose->last, 1);
}

}  // namespace
