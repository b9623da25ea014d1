// Canvas groups: alpha multiplied down the hierarchy, interactable and touch blocking
// inherited (unless a group ignores its parents), and what that does to taps and to the
// tint of a selectable.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// Three nested panels, a group on each: outer > middle > inner, and a button in the inner one.
class Groups : public testing::Test {
 protected:
  Groups() {
    outer = ui.Panel("outer", nullptr, {0, 0}, {200, 150});
    middle = ui.Panel("middle", outer, {0, 0}, {150, 100});
    inner = ui.Panel("inner", middle, {0, 0}, {100, 60});
    outerGroup = outer->AddComponent<CanvasGroup>();
    middleGroup = middle->AddComponent<CanvasGroup>();
    innerGroup = inner->AddComponent<CanvasGroup>();
    button = inner->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  CanvasGroup::Effect Of(Object* o) { return CanvasGroup::Of(*o->GetTransform()); }

  UiScene ui;
  Object *outer, *middle, *inner;
  CanvasGroup *outerGroup, *middleGroup, *innerGroup;
  Button* button;
  int clicks = 0;
};

TEST_F(Groups, AlphaMultipliesDownTheHierarchyAndIsTakenWithinZeroToOne) {
  outerGroup->alpha = 0.5f;
  middleGroup->alpha = 0.5f;
  EXPECT_FLOAT_EQ(Of(outer).alpha, 0.5f);
  EXPECT_FLOAT_EQ(Of(inner).alpha, 0.25f);
  inner->GetComponent<Image>()->color = {1, 1, 1, 0.8f};
  EXPECT_FLOAT_EQ(inner->GetComponent<Image>()->DrawColor().a, 0.2f);

  innerGroup->alpha = 3;  // out of range counts as 1
  EXPECT_FLOAT_EQ(Of(inner).alpha, 0.25f);
  middleGroup->SetEnabled(false);  // a disabled group has no say
  EXPECT_FLOAT_EQ(Of(inner).alpha, 0.5f);
  innerGroup->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(Of(inner).alpha, 1.0f);
}

TEST_F(Groups, InteractableAndBlockingAreInheritedUntilAGroupIgnoresItsParents) {
  outerGroup->interactable = false;
  EXPECT_FALSE(Of(inner).interactable);
  EXPECT_TRUE(Of(inner).blocksRaycasts);
  EXPECT_FALSE(button->IsInteractable());
  middleGroup->ignoreParentGroups = true;
  EXPECT_TRUE(Of(inner).interactable);
  EXPECT_TRUE(button->IsInteractable());
  EXPECT_FALSE(Of(outer).interactable);

  middleGroup->ignoreParentGroups = false;
  outerGroup->interactable = true;
  outerGroup->blocksRaycasts = false;
  EXPECT_FALSE(Of(inner).blocksRaycasts);
  EXPECT_TRUE(Of(inner).interactable);
}

TEST_F(Groups, AGroupThatIsNotInteractableStillTakesTheTouchButItsButtonDoesNotReact) {
  Object* behind = ui.Panel("behind", nullptr, {0, 0}, {300, 200});
  behind->GetTransform()->SetAsFirstSibling();  // drawn first, under the panels
  auto* behindButton = behind->AddComponent<Button>();
  int behindClicks = 0;
  behindButton->onClick.AddListener([&] { ++behindClicks; });
  const Vec2 at = UiScene::ScreenOf(inner);

  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1);

  middleGroup->interactable = false;
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(ui.input().PressClaimed());

  // Not blocking: the touch goes through the whole branch to what lies behind it.
  middleGroup->interactable = true;
  outerGroup->blocksRaycasts = false;
  EXPECT_EQ(ui.engine().GetService<EventSystem>().Raycast(at).graphic->GetObject(), behind);
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(Groups, TheTintShowsTheButtonsState) {
  Image* image = inner->GetComponent<Image>();
  const Vec2 at = UiScene::ScreenOf(inner);
  ui.test().Frames(1);
  EXPECT_EQ(button->CurrentState(), Selectable::State::Normal);
  EXPECT_EQ(image->tint, button->normalColor);

  ui.MouseMove(at);
  EXPECT_EQ(button->CurrentState(), Selectable::State::Highlighted);
  EXPECT_EQ(image->tint, button->highlightedColor);
  ui.MouseDown(at);
  EXPECT_EQ(image->tint, button->pressedColor);
  ui.MouseUp(at);
  EXPECT_EQ(image->tint, button->highlightedColor);  // the mouse is still over it

  // A group switched off elsewhere is seen by the end of the frame.
  outerGroup->interactable = false;
  ui.test().Frames(1);
  EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
  EXPECT_EQ(image->tint, button->disabledColor);
  EXPECT_EQ(image->color, (Color{1, 1, 1, 1}));  // the scene's colour is left alone
}

}  // namespace
