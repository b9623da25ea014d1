// Click actions: persistent and added ones, removal, changes made while a click runs,
// owners that die, operations bound by name and what object copies keep.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

class Door : public Behaviour {
 public:
  TAVIK_COMPONENT(Door, Behaviour)
  static void Describe(TypeBuilder<Door>& t) { t.Op("Open", &Door::Open).Op("OpenBy", &Door::OpenBy); }
  int opened = 0;
  void Open() { ++opened; }
  void OpenBy(int n) { opened += n; }
};

class Actions : public testing::Test {
 protected:
  Actions() {
    buttonObject = ui.Panel("Back", nullptr, {0, 0}, {40, 40});
    button = buttonObject->AddComponent<Button>();
  }
  // A click as the child makes it.
  void Click() { ui.FingerTap(UiScene::ScreenOf(buttonObject)); }
  std::function<void()> Log(const std::string& what) {
    return [this, what] { ran.push_back(what); };
  }

  UiScene ui;
  Object* buttonObject;
  Button* button;
  std::vector<std::string> ran;
};

TEST_F(Actions, RemovingAllTakesOnlyTheAddedActions) {
  button->onClick.AddPersistentListener(Log("scene"));
  const ActionId first = button->onClick.AddListener(Log("added 1"));
  button->onClick.AddListener(Log("added 2"));
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"scene", "added 1", "added 2"}));

  ran.clear();
  button->onClick.RemoveListener(first);
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"scene", "added 2"}));

  ran.clear();
  button->onClick.RemoveAllListeners();
  EXPECT_EQ(button->onClick.PersistentCount(), 1);
  EXPECT_EQ(button->onClick.ListenerCount(), 0);
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"scene"}));

  // Removing by the id of a persistent action, or an unknown one, takes nothing.
  const ActionId scene = button->onClick.AddPersistentListener(Log("scene 2"));
  button->onClick.RemoveListener(scene);
  button->onClick.RemoveListener(9999);
  EXPECT_EQ(button->onClick.PersistentCount(), 2);
}

TEST_F(Actions, AClickRunsTheListAsItWasWhenItBegan) {
  ActionId second = 0;
  button->onClick.AddListener([&] {
    ran.push_back("first");
    // Replace the next action and add one: the removed one still runs this time, the
    // new one only from the next click on.
    button->onClick.RemoveListener(second);
    button->onClick.AddListener(Log("added during"));
  });
  second = button->onClick.AddListener(Log("second"));
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

  ran.clear();
  button->onClick.RemoveAllListeners();
  ActionId self = 0;
  self = button->onClick.AddListener([&] {
    ran.push_back("once");
    button->onClick.RemoveListener(self);  // an action may remove itself while it runs
  });
  button->onClick.AddListener([&] {
    ran.push_back("clears");
    button->onClick.RemoveAllListeners();
  });
  Click();
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"once", "clears"}));
}

TEST_F(Actions, AnActionWhoseOwnerIsDestroyedIsDroppedNeverCalled) {
  Object* screen = ui.engine().CreateObject("Drawing screen");
  auto* door = screen->AddComponent<Door>();
  Object* child = ui.engine().CreateObject("part", screen->GetTransform());
  button->onClick.AddListener(*door, [&] { ran.push_back("door"); });
  button->onClick.AddListener(*child, [&] { ran.push_back("child"); });
  button->onClick.AddListener(Log("kept"));
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"door", "child", "kept"}));

  // Destruction is only requested here: the owner is already gone for its actions.
  ran.clear();
  ui.engine().Destroy(screen);
  button->onClick.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
  ui.test().Frames(1);
  EXPECT_EQ(button->onClick.ListenerCount(), 1);

  // An earlier action of the same click destroying the owner at once drops it too.
  ran.clear();
  Object* other = ui.engine().CreateObject("Quiz screen");
  button->onClick.AddPersistentListener([&] { ui.engine().DestroyImmediate(other); });
  button->onClick.AddListener(*other, [&] { ran.push_back("quiz"); });
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

TEST_F(Actions, AnOperationBoundInTheSceneFollowsAnObjectCopy) {
  Object* card = ui.Panel("Card", nullptr, {0, 0}, {40, 40});
  auto* cardButton = card->AddComponent<Button>();
  auto* door = card->AddComponent<Door>();
  cardButton->onClick.AddPersistentListener(*door, "Open");
  cardButton->onClick.AddPersistentListener(*door, "OpenBy", 10);
  cardButton->onClick.AddListener([&] { ran.push_back("added"); });

  Object* copy = ui.engine().Instantiate(*card, ui.Root());
  auto* copyButton = copy->GetComponent<Button>();
  auto* copyDoor = copy->GetComponent<Door>();
  EXPECT_EQ(copyButton->onClick.PersistentCount(), 2);
  EXPECT_EQ(copyButton->onClick.ListenerCount(), 0);  // added actions are not copied
  copyButton->Press();
  EXPECT_EQ(copyDoor->opened, 11);
  EXPECT_EQ(door->opened, 0);
  EXPECT_TRUE(ran.empty());

  // Naming an operation the target does not have binds nothing and says so.
  EXPECT_EQ(cardButton->onClick.AddPersistentListener(*door, "Slam"), 0u);
  EXPECT_TRUE(ui.test().Log().Contains("'Slam'"));
}

TEST_F(Actions, AFailingActionIsLoggedAndTheNextOneRuns) {
  button->onClick.AddListener([] { throw std::runtime_error("no clip"); });
  button->onClick.AddListener(Log("after"));
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(ui.test().Log().Contains("no clip"));
}

TEST_F(Actions, AButtonThatIsNotInteractableOrNotLiveDoesNotRunItsActions) {
  button->onClick.AddListener(Log("click"));
  button->interactable = false;
  Click();
  button->Press();
  EXPECT_TRUE(ran.empty());
  button->interactable = true;
  button->SetEnabled(false);
  button->Press();
  EXPECT_TRUE(ran.empty());
  button->SetEnabled(true);
  button->Press();
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(Actions, TheBackButtonRemovesOnlyWhatAScreenAddedToIt) {
  // A persistent back button keeps its scene action while screens come and go, each
  // adding its own action and replacing it when called twice.
  button->onClick.AddPersistentListener(Log("scene"));
  ActionId screenAction = 0;
  auto attach = [&] {
    button->onClick.RemoveListener(screenAction);
    screenAction = button->onClick.AddListener(Log("go to camera"));
  };
  attach();
  attach();
  Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"scene", "go to camera"}));
}

}  // namespace
