// The manager's scene changes on the real library, main canvas and loader, against
// stand-in scenes for the reader and the activities: the loader's message and minimum
// time, each row of its failure table, failed direct loads, the home button and the
// camera button's own action.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/ButtonHome.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "core/UIStartup.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "story/Tale.h"
#include "support/TestEngine.h"
#include "ui/ScreenOverlayHelper.h"
#include "ui/UIScreenRelativePosition.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;
using L = UISceneLoader;

namespace {

class Navigation : public testing::Test {
 protected:
  Navigation() : e_(WithScenes()) {
    // Stand-ins: each leaves an object named after itself.
    for (const char* name : {"stories_view", "activity_draw"}) Standin(name);
    // The AR camera is the request that fails here (a test that needs it opens a stand-in).
    Throwing("camera_ar");
    e_->LoadSceneNow(kFirstScene);
    e_.Frames(2);
  }
  static TestEngine::Config WithScenes() {
    TestEngine::Config c;
    c.registerScenes = true;
    return c;
  }
  void Standin(const std::string& name) {
    e_->RegisterScene(name, [name](Engine& en) { en.CreateObject("in " + name); });
  }
  void Throwing(const std::string& name) {
    e_->RegisterScene(name, [](Engine& en) {
      en.CreateObject("half");
      throw std::runtime_error("a broken floor");
    });
  }
  // Opens a scene as its own road would and waits for it.
  void Open(const std::string& name) {
    e_->LoadScene(name);
    e_.Frames(2);
    ASSERT_EQ(Scene(), name);
  }
  std::string Scene() { return e_->ActiveScene() ? e_->ActiveScene()->Name() : ""; }
  M& manager() { return *M::Instance(); }
  Text* Advice() {
    Object* o = e_->Find("TextAdvice");
    return o ? o->GetComponent<Text>() : nullptr;
  }
  // Waits until the scene is `name` (at most `seconds`); the time it took.
  double Until(const std::string& name, double seconds = 6) {
    const double from = e_->GetTime().time;
    while (Scene() != name && e_->GetTime().time - from < seconds) e_.Frames(1);
    return e_->GetTime().time - from;
  }

  TestEngine e_;
};

}  // namespace

TEST_F(Navigation, TheLoaderShowsTheMessageInTheLanguageForItsMinimumTimeThenTheTarget) {
  for (LANGUAGES lang : {LANGUAGES::EN, LANGUAGES::ES}) {
    SCOPED_TRACE(LanguageCode(lang));
    manager().setLanguage(lang);
    Standin("camera_ar");
    manager().LoadARScene();
    e_.Seconds(0.1);
    ASSERT_EQ(Scene(), "loader");
    ASSERT_TRUE(Advice());
    EXPECT_EQ(Advice()->text, lang == LANGUAGES::ES ? L::kAdviceES : L::kAdviceEN);
    e_.Seconds(2.5);
    EXPECT_EQ(Scene(), "loader");
    auto* loader = e_->FindObjectOfType<UISceneLoader>();
    ASSERT_TRUE(loader);
    while (Scene() == "loader") {
      EXPECT_LT(loader->seconds, loader->MINIMUN_TIME) << "still up after its time";
      e_.Frames(1);
      if (Scene() != "loader") break;
      loader = e_->FindObjectOfType<UISceneLoader>();
    }
    EXPECT_EQ(Scene(), "camera_ar");
    EXPECT_NE(e_->Find("in camera_ar"), nullptr);
    Open("stories_main");
  }
}

TEST_F(Navigation, FromTheReaderAnExperienceThatCannotOpenResumesTheReaderAtTheNextSegment) {
  Throwing("activity_forest");
  for (const char* target : {"camera_ar", "activity_forest"}) {
    SCOPED_TRACE(target);
    Open("stories_view");
    M::ACTIVED_NARRATION_MODE_APP = true;
    M::NARRATION_MODE_APP = false;  // the reader paused for the experience
    Tale::segment_index = 13;
    G::fromARStorie = false;
    e_.Log().Clear();
    if (std::string(target) == "camera_ar")
      manager().LoadARScene();
    else
      manager().LoadForestActivity();
    e_.Seconds(0.1);
    EXPECT_EQ(Scene(), "loader");
    const double took = Until("stories_view");
    EXPECT_EQ(Scene(), "stories_view");
    EXPECT_GE(took, 2.6) << "the message kept its minimum time";
    EXPECT_LE(took, 2.9);
    EXPECT_TRUE(e_.Log().Contains(std::string("scene '") + target + "' could not be loaded"));
    EXPECT_TRUE(G::fromARStorie);
    EXPECT_TRUE(M::NARRATION_MODE_APP) << "narration runs again as the user set it";
    EXPECT_EQ(Tale::segment_index, 14) << "at the next passage";
    e_.Frames(2);
    EXPECT_EQ(Scene(), "stories_view") << "once back, it stays";
  }
}

TEST_F(Navigation, AnyOtherFailedRequestGoesBackToTheSceneItCameFromByItsRoute) {
  // From the library, directly.
  manager().LoadARScene();
  e_.Frames(1);
  ASSERT_EQ(Scene(), "loader");
  EXPECT_GE(Until("stories_main"), 2.6);
  EXPECT_EQ(Scene(), "stories_main");
  EXPECT_TRUE(e_.Log().Contains("scene 'camera_ar' could not be loaded"));
  EXPECT_NE(e_->Find("Tavik Stories"), nullptr);

  // From an activity, through the loader again.
  Open("activity_draw");
  manager().LoadReadingComprehensionActivity();
  e_.Seconds(2.9);
  EXPECT_EQ(Scene(), "loader") << "the way back to an activity is through the loader";
  EXPECT_EQ(L::nextScene, "activity_draw");
  Until("activity_draw");
  EXPECT_EQ(Scene(), "activity_draw");
}

TEST_F(Navigation, NoTargetTheLoaderItselfAndAFailedWayBackEndInTheLibrary) {
  // No target: the loader used to wait for ever.
  Open("activity_draw");
  L::nextScene.clear();
  e_->LoadScene("loader");
  EXPECT_GE(Until("stories_main"), 2.6);
  EXPECT_EQ(Scene(), "stories_main");

  // The loader asked to open itself: back where it came from, never a loop of loaders.
  Open("activity_draw");
  L::nextScene = "loader";
  L::fromScene = "activity_draw";
  e_->LoadScene("loader");
  e_.Seconds(3);
  Until("activity_draw", 4);
  EXPECT_EQ(Scene(), "activity_draw");

  // The way back fails too: to the library.
  Open("activity_draw");
  manager().LoadDrawActivity();  // its way back will be this very scene, broken by then
  Throwing("activity_draw");
  L::nextScene = "camera_ar";  // what it asked for cannot be loaded
  Until("stories_main", 8);
  EXPECT_EQ(Scene(), "stories_main");
  EXPECT_TRUE(e_.Log().Contains("scene 'activity_draw' could not be loaded: its builder failed: a broken floor"));
  EXPECT_FALSE(e_->QuitRequested());
}

TEST_F(Navigation, WhenEvenTheLibraryFailsTheApplicationEndsWithOneError) {
  // The camera cannot open, the way back to the activity fails, and so does the library.
  Open("activity_draw");
  Throwing("activity_draw");
  G::Instance()->homeScene = "no_library";
  manager().LoadARScene();
  e_.Seconds(6.5);
  EXPECT_TRUE(e_->QuitRequested());
  EXPECT_EQ(e_->ExitStatus(), 1);
  EXPECT_EQ(e_.Log().Count("the library could not be loaded either"), 1);
}

TEST_F(Navigation, AFailedDirectLoadUncoversTheScreenAndReloadsWhereItCameFrom) {
  // From the library, the reader that cannot be built: the overlay that covered the change goes.
  ScreenOverlayHelper* overlay = manager().screenOverlayHelper.Get();
  ASSERT_TRUE(overlay);
  overlay->animationDurationInMilliseconds = 0;
  overlay->FadeInOverlay();
  Throwing("stories_view");
  manager().LoadStoryViewScene();
  e_.Frames(3);
  EXPECT_TRUE(e_.Log().Contains("scene 'stories_view' could not be loaded"));
  EXPECT_EQ(Scene(), "stories_main");
  EXPECT_LE(overlay->overlayImg->color.a, 0.0f);
  EXPECT_FALSE(overlay->overlayImg->raycastTarget) << "the child is not left under it";

  // From the reader, a library that is not there: the reader again, resuming; no home view.
  Standin("stories_view");
  Open("stories_view");
  G::Instance()->homeScene = "no_library";
  G::fromARStorie = false;
  Tale::segment_index = 5;
  e_.Log().Clear();
  manager().LoadHomeSceneFromStory();
  e_.Frames(3);
  EXPECT_EQ(Scene(), "stories_view");
  EXPECT_TRUE(G::fromARStorie);
  EXPECT_EQ(Tale::segment_index, 5) << "where it was, not the next passage";
  EXPECT_FALSE(e_.Log().Contains("SetUIHomeModeView"));
}

TEST_F(Navigation, TheHomeButtonLeavesTheReaderTheForestAndTheCameraAndNothingElse) {
  Standin("activity_forest");
  Standin("camera_ar");
  auto* home = e_->Find("Tavik Stories") ? e_->FindObjectOfType<ButtonHome>(true) : nullptr;
  ASSERT_TRUE(home);
  const struct {
    const char* from;
    const char* lands;  // the scene a frame later
  } cases[] = {{"stories_view", "stories_main"}, {"activity_forest", "stories_main"}, {"camera_ar", "loader"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Open(c.from);
    G::fromARStorie = true;
    e_.Log().Clear();
    home->GoHome();
    e_.Frames(1);
    EXPECT_EQ(Scene(), c.lands);
    if (std::string(c.lands) == "loader") {
      EXPECT_EQ(L::nextScene, "stories_main");
      EXPECT_FALSE(G::fromARStorie);
      Until("stories_main");
    }
    e_.Frames(1);
    EXPECT_TRUE(e_.Log().Contains("<ui><view> = SetUIHomeModeView()"));
  }
  Open("activity_draw");
  home->GoHome();
  e_.Frames(2);
  EXPECT_EQ(Scene(), "activity_draw");
  EXPECT_TRUE(e_.Log().Contains("NOT EQUAL NAME SCENE: activity_draw"));
}

TEST_F(Navigation, TheCameraButtonOpensTheCameraFromTheLibraryAndMarksTheReaderElsewhere) {
  Standin("camera_ar");
  Button* camera = manager().buttonARVR.Get();
  ASSERT_TRUE(camera);
  // In the reader its own action only marks; the reader's added action opens the camera.
  Open("stories_view");
  manager().AddAREventButtonARVR();
  G::fromARStorie = false;
  camera->Press();
  EXPECT_TRUE(e_.Log().Contains("<ar><experience> - FROM OTHER"));
  EXPECT_TRUE(G::fromARStorie);
  e_.Frames(1);
  EXPECT_EQ(Scene(), "loader");
  Until("camera_ar");

  // In the library it clears the mark and drops the added actions (the reader's last one
  // still runs this once: an action removed while the click runs still runs) and opens
  // the camera.
  Open("stories_main");
  manager().AddAREventButtonARVR();
  G::fromARStorie = true;
  camera->Press();
  EXPECT_TRUE(e_.Log().Contains("<ar><experience> - FROM MAIN"));
  EXPECT_FALSE(G::fromARStorie);
  EXPECT_EQ(camera->onClick.ListenerCount(), 0);
  EXPECT_EQ(L::nextScene, "camera_ar");
  EXPECT_EQ(camera->onClick.PersistentCount(), 1) << "its own action stays";
}

TEST(StartupWatcher, WaitsEveryFrameUntilEachPinnedElementIsPlacedThenShowsTheHomeView) {
  TestEngine e;
  Object* root = e->CreateObject("Tavik Stories");
  Object* pinned = e->CreateObject<RectTransform>("pinned", root->GetTransform());
  UIStartup* watcher = nullptr;
  e->Build([&] {
    root->AddComponent<M>();
    root->AddComponent<G>();
    auto* place = pinned->AddComponent<UIScreenRelativePosition>();
    place->disableOnPositionated = true;
    place->SetEnabled(false);  // it never places itself here: the test does
    watcher = e->CreateObject("UIStartup")->AddComponent<UIStartup>();
  });
  e.Frames(5);
  EXPECT_EQ(e.Log().Count("NOOOOOT YEEET"), 5);
  EXPECT_FALSE(e.Log().Contains("SetUIHomeModeView"));
  pinned->GetComponent<UIScreenRelativePosition>()->positionFixed = true;
  e.Frames(3);
  EXPECT_EQ(e.Log().Count("NOOOOOT YEEET"), 5);
  EXPECT_EQ(e.Log().Count("<ui><view> = SetUIHomeModeView()"), 1);
  EXPECT_FALSE(watcher->Enabled());
}
