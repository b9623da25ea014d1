// Sliders keep their value within the range (whole numbers when asked) and say when it
// changes; dragging the handle moves the value. Toggles switch on click.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// A font-size slider: a bar 100 units wide, a fill and a handle in a slide area.
class SliderScene : public testing::Test {
 protected:
  SliderScene() {
    bar = ui.Panel("Slider", nullptr, {0, 0}, {100, 10});
    Object* fillArea = ui.Element("Fill Area", bar, {0, 0}, {0, 0});
    UiScene::Rect(fillArea)->SetAnchors({0, 0}, {1, 1});
    fill = ui.Panel("Fill", fillArea, {0, 0}, {0, 0});
    Object* slideArea = ui.Element("Handle Slide Area", bar, {0, 0}, {0, 0});
    UiScene::Rect(slideArea)->SetAnchors({0, 0}, {1, 1});
    handle = ui.Panel("Handle", slideArea, {0, 0}, {10, 0});
    slider = bar->AddComponent<Slider>();
    slider->fillRect = UiScene::Rect(fill);
    slider->handleRect = UiScene::Rect(handle);
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  // The screen point at a fraction of the bar's width.
  Vec2 AlongBar(float f) {
    const Vec2 centre = UiScene::ScreenOf(bar);
    return centre + Vec2((f - 0.5f) * 100 * 5.6f, 0);
  }

  UiScene ui;
  Object *bar, *fill, *handle;
  Slider* slider;
  std::vector<float> changes;
};

TEST_F(SliderScene, TheValueStaysInTheRangeAndIsWholeWhenAsked) {
  slider->SetMinValue(1);
  slider->SetMaxValue(5);
  struct Case {
    float set;
    bool whole;
    float expect;
  };
  for (const Case& c : {Case{3.4f, false, 3.4f}, Case{-2, false, 1}, Case{9, false, 5}, Case{3.4f, true, 3},
                        Case{3.5f, true, 4}, Case{0.2f, true, 1}, Case{5.6f, true, 5}}) {
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expect) << "set " << c.set << (c.whole ? " whole" : "");
  }
  // A whole-number slider over a range with fractional ends keeps to the whole numbers inside.
  slider->SetMinValue(0.5f);
  slider->SetMaxValue(2.5f);
  slider->SetValue(0.6f);
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  slider->SetValue(2.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 2);
  // A reversed range is taken the right way round.
  slider->SetWholeNumbers(false);
  slider->SetMinValue(10);
  slider->SetMaxValue(0);
  slider->SetValue(20);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
}

TEST_F(SliderScene, ValueChangedRunsOnlyWhenTheValueChanges) {
  slider->SetMaxValue(4);
  slider->SetWholeNumbers(true);
  changes.clear();
  slider->SetValue(2);
  slider->SetValue(2.2f);  // rounds to the same value
  slider->SetValueWithoutNotify(3);
  slider->SetValue(3);
  EXPECT_EQ(changes, (std::vector<float>{2}));
  EXPECT_FLOAT_EQ(slider->Value(), 3);

  // Narrowing the range moves the value, and says so: the font-size range of a phone.
  slider->SetValue(4);
  changes.clear();
  slider->SetMaxValue(3);
  EXPECT_EQ(changes, (std::vector<float>{3}));
}

TEST_F(SliderScene, TheFillAndTheHandleShowTheValue) {
  slider->SetMaxValue(4);
  slider->SetValue(1);
  EXPECT_FLOAT_EQ(UiScene::Rect(fill)->AnchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(UiScene::Rect(handle)->AnchorMin().x, 0.25f);
  Vec3 corners[4];
  UiScene::Rect(fill)->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].x - corners[0].x, 25 * 5.6f, 1e-2);

  slider->direction = Slider::Direction::RightToLeft;
  slider->SetValue(3);
  EXPECT_FLOAT_EQ(UiScene::Rect(fill)->AnchorMin().x, 0.25f);
  EXPECT_FLOAT_EQ(UiScene::Rect(fill)->AnchorMax().x, 1);
}

TEST_F(SliderScene, DraggingTheHandleMovesTheValue) {
  slider->SetMinValue(1);
  slider->SetMaxValue(5);
  slider->SetWholeNumbers(true);
  slider->SetValue(1);
  changes.clear();

  // Grab the handle a little right of its centre: it keeps that grip as it moves.
  const Vec2 grab = UiScene::ScreenOf(handle) + Vec2(2 * 5.6f, 0);
  ui.FingerDown(grab);
  EXPECT_FLOAT_EQ(slider->Value(), 1);  // grabbing does not move it
  ui.FingerMove(grab + Vec2(2 * 5.6f, 0));  // a small move drags at once, no threshold
  ui.FingerMove(AlongBar(0.5f) + Vec2(2 * 5.6f, 0));
  EXPECT_FLOAT_EQ(slider->Value(), 3);
  ui.FingerMove(AlongBar(1.4f));  // past the end
  ui.FingerUp(AlongBar(1.4f));
  EXPECT_FLOAT_EQ(slider->Value(), 5);
  EXPECT_EQ(changes, (std::vector<float>{3, 5}));

  // Pressing the bar away from the handle brings the value there.
  ui.FingerTap(AlongBar(0.26f));
  EXPECT_FLOAT_EQ(slider->Value(), 2);

  // Not interactable: neither press nor drag moves it.
  slider->interactable = false;
  ui.FingerTap(AlongBar(0.9f));
  EXPECT_FLOAT_EQ(slider->Value(), 2);
}

TEST(ToggleSwitch, AClickSwitchesItAndSaysSo) {
  UiScene ui;
  Object* box = ui.Panel("Night mode", nullptr, {0, 0}, {30, 30});
  Object* check = ui.Panel("Checkmark", box, {0, 0}, {20, 20});
  auto* toggle = box->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(toggle->IsOn());

  ui.FingerTap(UiScene::ScreenOf(box));
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
  ui.FingerTap(UiScene::ScreenOf(box));
  EXPECT_TRUE(toggle->IsOn());
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetIsOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
