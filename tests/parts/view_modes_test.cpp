// The manager's view modes on the real main canvas: which controls each view shows, the
// camera button and the experience bubble, the back button's listener.

#include <gtest/gtest.h>

#include <string>

#include "ar/TavikReminderPlayTracking.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// Runs the first scene in an engine of its own and finds its objects by name. The manager and the
// global variables are reached through statics, so what a test sets there is read back from the
// class and not from this fixture.
class MainScene {
 public:
  MainScene() : e_(Config()) {
    e_->LoadSceneNow(kFirstScene);
    e_.Frames(1);
  }
  TestEngine& test() { return e_; }
  M& manager() { return *M::Instance(); }
  // Hidden controls are looked up too, so the walk has to reach inactive objects. The callback
  // returns false at the first match to end the walk; a name that is not found records a failure
  // and gives null.
  Object* Named(const std::string& name) {
    Object* found = nullptr;
    e_->ForEachObject(true, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
    EXPECT_TRUE(found) << "no object named " << name;
    return found;
  }
  // Only a finished fade counts: an alpha of 0.99 is not shown yet. The object's own group is
  // read, not those of its parents.
  bool Shown(const std::string& name) {
    Object* o = Named(name);
    const auto* g = o->GetComponent<CanvasGroup>();
    return o->ActiveInHierarchy() && (!g || g->alpha == 1);
  }

 private:
  // Static because it is called while e_ is being initialised, before the fixture is complete.
  static TestEngine::Config Config() {
    TestEngine::Config c;
    c.registerScenes = true;
    return c;
  }
  TestEngine e_;
};

}  // namespace

TEST(ViewModes, TheReaderAndTheLibraryShowTheirControlsAndSetTheirFlags) {
  MainScene s;
  s.manager().SetUIStoryModeView();
  // The controls fade, and Shown wants an alpha of exactly 1, so the wait has to outlast the fade.
  s.test().Seconds(1.2);
  EXPECT_TRUE(s.test().Log().Contains("<ui><view> = SetUIStoryModeView()"));
  for (const char* shown : {"containerHome", "containerReading", "containerPreviousPage", "containerNextPage",
                            "containerLanguage", "containerCamera", "containerCompanion", "containerVolume"})
    EXPECT_TRUE(s.Shown(shown)) << shown;
  for (const char* hidden : {"buttonLibrary", "topBarFill", "bottomBarFill", "containerScrenshoot"})
    EXPECT_FALSE(s.Named(hidden)->ActiveInHierarchy()) << hidden;
  EXPECT_TRUE(G::uiModeStorie && G::fromStorie && !G::uiModeAR);

  // The switch is made in the same scene, so the library view must undo what the reader view
  // showed and set.
  s.manager().SetUIHomeModeView();
  s.test().Seconds(1.2);
  for (const char* shown : {"buttonLibrary", "topBarFill", "bottomBarFill", "containerLanguage", "containerCamera",
                            "containerCompanion", "containerVolume"})
    EXPECT_TRUE(s.Shown(shown)) << shown;
  for (const char* hidden : {"containerHome", "containerReading", "containerPreviousPage", "containerNextPage"})
    EXPECT_FALSE(s.Named(hidden)->ActiveInHierarchy()) << hidden;
  EXPECT_FALSE(G::uiModeStorie || G::fromStorie || G::uiModeAR);
}

TEST(ViewModes, EachExperienceNamesItsIndicatorAndReminderPicture) {
  MainScene s;
  // Both results are statics that keep their value from case to case. That is why forest after
  // house is telling: the marker must go from 5 back to 0 and the indicator to normal. The
  // spelling woodcuter_exp is the key the manager is given, while the indicator is woodcutter.
  const struct {
    const char* name;
    const char* indicator;
    int marker;
  } cases[] = {{"redcap_exp", "redcap", 1}, {"wolf_exp", "wolf", 2},           {"grandmother_exp", "grandma", 3},
               {"woodcuter_exp", "woodcutter", 4}, {"house_exp", "house", 5}, {"forest", "normal", 0},
               {"normal", "normal", 0}};
  for (const auto& c : cases) {
    s.manager().SetImageIndicator(c.name);
    EXPECT_EQ(G::indicatorAR, c.indicator) << c.name;
    EXPECT_EQ(TavikReminderPlayTracking::spriteMarker, c.marker) << c.name;
  }
  Image* bubble = s.Named("bubbleExpSegment")->GetComponent<Image>();
  s.manager().SetImageBubbleExpSegment("wolf_exp");
  // The pictures count from 0 and the reminder markers above from 1, so the wolf is marker 2 but
  // picture 1. A name without a picture clears the sprite instead of keeping the last one.
  EXPECT_EQ(bubble->sprite, G::Instance()->imgBubbleExpSegment[1]);
  s.manager().SetImageBubbleExpSegment("forest");
  EXPECT_EQ(bubble->sprite, nullptr);
}

TEST(ViewModes, TheExperienceBubbleColoursTheCameraButtonOnlyWhileItShows) {
  MainScene s;
  Image* button = s.Named("ButtonCamera")->GetComponent<Image>();
  const Color before = button->color;
  s.manager().ShowBubbleExpSegment(false);  // already hidden: nothing changes
  EXPECT_EQ(button->color, before);
  s.manager().ShowBubbleExpSegment(true);
  s.manager().PlayAnimButtonARVR();
  s.test().Seconds(1.2);
  EXPECT_TRUE(s.Shown("bubbleExpSegment"));
  EXPECT_EQ(button->color, G::Instance()->blueTavik);
  EXPECT_TRUE(s.Named("ButtonCamera")->GetComponent<Animator>()->GetBool("go"));
  s.manager().ShowBubbleExpSegment(false);
  // Hiding deactivates the bubble within a single frame, so no longer wait is needed as after
  // showing it.
  s.test().Frames(1);
  EXPECT_FALSE(s.Named("bubbleExpSegment")->ActiveInHierarchy());
  EXPECT_EQ(button->color, G::Instance()->greyButtons);
  EXPECT_NE(G::Instance()->blueTavik, Color::Hex(0x4C91FF)) << "the highlight's blue is the words' own";
}

TEST(ViewModes, TheBackButtonListenerIsBoundOnceAndTheCameraButtonOpensTheCamera) {
  MainScene s;
  s.manager().AddEventListenerButtonExit("GO_TO_AR", false);
  // A second listener would run the action twice on one click, and the request would be logged
  // twice. The scene name alone could not tell, as it would be the same either way.
  s.manager().AddEventListenerButtonExit("GO_TO_AR", false);
  s.Named("buttonBackActivity")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(UISceneLoader::nextScene, "camera_ar");
  EXPECT_EQ(s.test().Log().Count("<ui> = OnlyCompanionDialogue"), 1) << "one click, one request";
  s.manager().RemoveEventListenerButtonExit();
  // The count is a running total: staying at 1 after this second click shows that the listener is
  // gone.
  s.Named("buttonBackActivity")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(s.test().Log().Count("<ui> = OnlyCompanionDialogue"), 1);

  // The static still holds camera_ar from the back button. Clearing it makes sure that the names
  // read below come from the camera button.
  UISceneLoader::nextScene.clear();
  s.manager().AddForestEventButtonARVR();
  s.manager().buttonARVR->onClick.Invoke();
  EXPECT_EQ(UISceneLoader::nextScene, "activity_forest");
  // No removal is called in between, so adding the normal action has to take the forest's off the
  // button itself.
  s.manager().AddNormalAREventButtonARVR();
  s.manager().buttonARVR->onClick.Invoke();
  EXPECT_EQ(UISceneLoader::nextScene, "camera_ar") << "the forest's action was replaced";
  EXPECT_EQ(G::indicatorAR, "normal");
}
