// The AR camera screen: the reminder's countdown and voices, the camera permission flow,
// the volume at start, the layout of the get-a-cube window for phones and tablets, the
// view manager's log switch and single instance, the stories page's address, and the
// reader's page buttons when the screen comes from a story.
//
// The screen is built here as the scene would hold it, on a test pack with seven reminder
// clips of our own (two seconds of a level each) and stand-ins for the other scenes.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArTestPack.h"
#include "ar/TavikCameraAutofocus.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/TavikTrackableEventHandler.h"
#include "ar/UICanvasAR.h"
#include "ar/UIViewManager.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioResources.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackerCamera.h"
#include "platform/tracking/TrackingService.h"
#include "platform/tracking_fixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "story/Tale.h"
#include "support/TestEngine.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"
#include "ui/UIWindowsPermission.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;
using R = TavikReminderPlayTracking;
using Handler = TavikTrackableEventHandler;

namespace {

// A controller with one state and no transitions is enough here: the mask needs a real
// "touch_correct" parameter that code can set and a test can read back with GetBool. No animation
// plays from it.
constexpr const char* kMask = R"({
  "parameters": [ { "name": "touch_correct", "type": "bool", "default": false } ],
  "layers": [ { "defaultState": "idle", "states": [ { "name": "idle" } ] } ]
})";

// How the device answers about the camera, and how often it was asked.
struct CameraRule {
  bool granted = false;           // answer to a query
  bool grantedOnRequest = false;  // answer to a request
  // Counts requests but not plain queries, so a test can tell whether the device's own prompt was
  // raised or the permission was merely looked up.
  int requests = 0;
};

// The voices of the reminder by short label: G1..G5 from the Generic list, T1 and T2 from
// the Tracking one.
std::map<std::string, std::string> VoiceLabels() {
  // Keys are folder plus clip name without a language, so one map serves both languages once the
  // caller puts "Sounds/EN" or "Sounds/ES" in front.
  std::map<std::string, std::string> out;
  // Built off any object just to read the default name lists. The labels thus follow the lists'
  // order, with index 0 becoming G1 or T1.
  R names;
  for (size_t i = 0; i < names.nameSoundsGeneric.size(); ++i)
    out[std::string(R::kGenericFolder) + names.nameSoundsGeneric[i]] = "G" + std::to_string(i + 1);
  for (size_t i = 0; i < names.nameSoundsTracking.size(); ++i)
    out[std::string(R::kTrackingFolder) + names.nameSoundsTracking[i]] = "T" + std::to_string(i + 1);
  return out;
}

// Hands back the same pack so the fixture can write the clips inside its member initialiser,
// before the engine is constructed on that folder. The 2 s length matters: a voice started at 20 s
// is still playing at 20.5 s, which the touch test needs.
ar_test::TestPack& WithClips(ar_test::TestPack& pack) {
  for (const char* lang : {"EN", "ES"})
    for (const auto& [rel, label] : VoiceLabels()) pack.WriteMono(std::string("Sounds/") + lang + rel, 2.0);
  return pack;
}

// Fixture that owns the pack, the engine and the camera's answers. The pack is declared before the
// engine, so its files exist when the engine starts and outlast it at teardown. Tests set the
// static state they need first, then call BuildScreen and run at least one frame before looking at
// results, because the screen reads that state as it starts.
class ArScreen : public testing::Test {
 protected:
  ArScreen() : e(WithClips(pack).Config()) {
    for (const char* name : {"stories_main", "stories_view", "loader"})
      e->RegisterScene(name, [name](Engine& en) { en.CreateObject(std::string("in ") + name); });
    // The callback holds its own shared pointer to the rule. Since rule_ is declared after the
    // engine it is released first, and this copy keeps the answers alive for as long as the device
    // holds the callback.
    e->GetDevice().SetCameraPermissionRule([rule = rule_](bool request) {
      if (request) ++rule->requests;
      return request ? rule->grantedOnRequest : rule->granted;
    });
    e->GetService<TrackingService>().SetDatabaseFile(tracking_test::FixturePath("markers.json"));
    Object* m = e->CreateObject("Manager");
    m->AddComponent<G>();
    m->AddComponent<M>();
    M::Instance();
    // The main canvas's layout values of a tablet.
    UIResize::wcanvas = 400, UIResize::hcanvas = 300, UIResize::hButtonsBar = 44, UIResize::hButtonBar = 35.2f;
  }

  // Gives out the very struct the device callback reads, so a test may change the answers or zero
  // the count at any time, even between two screens.
  CameraRule& Rule() { return *rule_; }

  // The screen as the scene holds it; started by the next frame.
  void BuildScreen() {
    // Everything is created and wired inside one Build call, so the components find their
    // references filled in when they start. Calling this again in the same test adds another
    // complete set of objects, which is why the looping tests destroy the old screen first or let
    // a scene load replace it.
    e->Build([this] {
      Object* canvas = e->CreateObject<RectTransform>("CanvasUI");
      canvas->AddComponent<CanvasGroup>();
      Transform* t = canvas->GetTransform();
      screen = canvas->AddComponent<UICanvasAR>();
      reminder = canvas->AddComponent<R>();
      screen->reminder = reminder;
      screen->bar = Rect(e->CreateObject<RectTransform>("Bar", t));
      Object* window = e->CreateObject<RectTransform>("WindowsGetCubes", t);
      // The window starts faded out, so an alpha of 1 later on can be credited to the show
      // handler.
      window->AddComponent<CanvasGroup>()->alpha = 0;
      screen->cGWindows = window->AddComponent<TavikCanvasGroup>();
      screen->windowsGetCubes = Rect(window);
      screen->buttonGet = Rect(e->CreateObject<RectTransform>("ButtonGet", window->GetTransform()));
      screen->buttonReady = Rect(e->CreateObject<RectTransform>("ButtonReady", window->GetTransform()));
      screen->buttonGetCube = e->CreateObject<RectTransform>("ButtonGetCube", t);
      screen->imageIndicator = e->CreateObject<RectTransform>("ImageIndicator", t);
      screen->imageIndicator->SetActive(false);

      reminder->sound = canvas->AddComponent<AudioSource>();
      // Without this the source could start by itself, and the timelines would list a voice the
      // countdown did not ask for.
      reminder->sound->playOnAwake = false;
      reminder->visualReminder = e->CreateObject<RectTransform>("VisualReminder", t);
      reminder->visualReminder->SetActive(false);
      Object* mask = e->CreateObject<RectTransform>("MaskVisualReminder", reminder->visualReminder->GetTransform());
      std::string error;
      mask->AddComponent<Animator>()->SetController(ParseAnimatorController(kMask, "mask", error));
      reminder->maskVisualReminder = mask;
      reminder->buttonGetCube = screen->buttonGetCube;
      // Six empty sprites that differ only by identity. Comparing pointers is then enough to tell
      // which marker the screen picked.
      for (int i = 0; i < 6; ++i) reminder->markers.push_back(std::make_shared<Sprite>());
      reminder->indicatorMarker = e->CreateObject<RectTransform>("IndicatorMarker", t)->AddComponent<Image>();

      Object* camera = e->CreateObject("ARCamera");
      camera->AddComponent<Camera>();
      screen->trackerCamera = camera->AddComponent<TrackerCamera>();
      // Off at first, so finding it enabled later shows that the permission flow or ActiveCamera
      // switched it on.
      screen->trackerCamera->SetEnabled(false);
      camera->AddComponent<TavikCameraAutofocus>();

      Object* view = e->CreateObject("UIViewManager");
      auto* manager = view->AddComponent<UIViewManager>();
      // The permission window is a child of the view manager, not of the canvas, and so shares the
      // manager's lifetime: it survives a scene load that removes the screen.
      Object* permission = e->CreateObject<RectTransform>("CanvasWindowsPermission", view->GetTransform());
      manager->windowsPermission = permission;
      manager->uIWindowsPermission = permission->AddComponent<UIWindowsPermission>();
      permission->SetActive(false);
    });
  }

  // Yields null for an object created without a RectTransform. The object itself must not be null.
  static RectTransform* Rect(Object* o) { return dynamic_cast<RectTransform*>(o->GetTransform()); }
  // Empty until a first scene has been loaded. The permission cases use that as the sign that the
  // child is still on the AR screen.
  std::string Scene() { return e->ActiveScene() ? e->ActiveScene()->Name() : ""; }
  // Goes through the single instance, not the manager made by the latest BuildScreen, since a
  // later manager is destroyed and the first one stays in charge. Needs a screen to have been
  // built.
  UIViewManager& View() { return *UIViewManager::instance; }
  Object* PermissionWindow() { return View().windowsPermission.Get(); }

  // Runs for seconds and writes down, at the second it happened, each showing of the
  // visual reminder ("V7") and each voice started (its label, "G1@7"). Whole seconds: the
  // countdown, a float taking off each frame's time, may end a frame late.
  std::string Timeline(double seconds) {
    // The language is read when Timeline is called, so LANGUAGE_APP has to be set beforehand.
    // Clips of another language would come out as "?".
    const std::map<std::string, std::string> labels = VoiceLabels();
    // Clips are recognised by address. This holds as long as loading a path again gives the same
    // clip object the reminder plays, so the resource cache must not be cleared while a timeline
    // is running.
    std::map<const AudioClip*, std::string> byClip;
    for (const auto& [rel, label] : labels)
      byClip[LoadClip(*e, "Sounds/" + LanguageCode(M::LANGUAGE_APP) + rel).get()] = label;
    std::ostringstream out;
    // Times are counted from this call and not from the start of the screen, which lets a test ask
    // for the timeline after a touch or after a lost marker.
    const double from = e->GetTime().time;
    // The source's state and the log length are taken before the first frame, so a voice already
    // playing or a picture already shown is not reported as new.
    bool wasPlaying = reminder->sound->IsPlaying();
    const AudioClip* last = reminder->sound->clip.get();
    size_t seen = e.Log().Entries().size();
    // The tiny margin absorbs rounding in the summed frame times. Without it a total of
    // 61.9999999999 would count as short of 62 and run one frame too many.
    while (e->GetTime().time - from + 1e-9 < seconds) {
      e.Frames(1);
      char at[16];
      // Rounds to the nearest second: the first frame, at about 0.017 s, becomes 0, and a
      // countdown that ends a frame late at 20.017 s still reads 20.
      std::snprintf(at, sizeof at, "%.0f", e->GetTime().time - from);
      const auto& entries = e.Log().Entries();
      // Reads the entries added since the last frame, so several in one frame are all seen. The
      // log is scanned before the source, which puts the picture ahead of the voice when both come
      // together: "V20 G1@20".
      for (; seen < entries.size(); ++seen)
        if (entries[seen].text == "<ar><ui> - ShowVisualReminder()") out << " V" << at;
      const bool playing = reminder->sound->IsPlaying();
      const AudioClip* clip = reminder->sound->clip.get();
      // A start shows either as silence turning into sound or as a new clip while sound goes on.
      // The same clip restarted in the middle of playing would go unnoticed.
      if (playing && (!wasPlaying || clip != last))
        out << ' ' << (byClip.count(clip) ? byClip[clip] : "?") << '@' << at;
      wasPlaying = playing;
      last = clip;
    }
    const std::string s = out.str();
    // Drops the leading space. The empty case is handled apart because substr(1) throws on an
    // empty string.
    return s.empty() ? s : s.substr(1);
  }

  ar_test::TestPack pack;
  TestEngine e;
  Ref<UICanvasAR> screen;
  Ref<R> reminder;

 private:
  // Created before the constructor body runs, so it is ready when the device callback copies it.
  std::shared_ptr<CameraRule> rule_ = std::make_shared<CameraRule>();
};

}  // namespace

// ---- the reminder ----------------------------------------------------------------------

TEST_F(ArScreen, TheReminderComesWhenNothingIsRecognised) {
  struct Case {
    const char* what;
    bool haveCube;
    bool fromStorie;  // entered from a story's AR segment
    double seconds;
    const char* timeline;
  };
  const Case cases[] = {
      // Without a cube: the picture alone after 1 s, then picture and voice every 20 s.
      {"no cube, from home", false, false, 62, "V1 V21 G1@21 V41 T1@41 V61 G2@61"},
      // With a cube: the picture at once, the first voice after 20 s.
      {"a cube, from home", true, false, 41, "V0 V20 G1@20 V40 T1@40"},
      // From a story (its AR view marks the AR segment): the picture once after 1 s, and
      // never a voice.
      {"a cube, from a story", true, true, 30, "V1"},
      {"no cube, from a story", false, true, 30, "V1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The voice positions are static and outlive the screen. Without the reset a case would carry
    // on where the one before stopped, after G2 for instance, instead of at G1. The case's own
    // flags must be set after it.
    ResetStorybookClassWideState();
    M::HAVE_CUBE_APP = c.haveCube;
    G::fromStorie = c.fromStorie;
    BuildScreen();
    EXPECT_EQ(Timeline(c.seconds), c.timeline);
    // The origin is noted in a second flag when the screen starts, and must match in both
    // directions.
    EXPECT_EQ(G::fromARStorie, c.fromStorie);
    // The old screen has to go before the next is built, or two reminders would count down the
    // same static timer. The frame lets the destruction take effect.
    e->Destroy(screen->GetObject());
    e.Frames(1);
  }
}

TEST_F(ArScreen, WithoutACubeTheFirstReminderShowsTheGetACubeButton) {
  BuildScreen();
  // Hidden by hand, so seeing it again below proves that the reminder itself brought it back.
  screen->buttonGetCube->SetActive(false);
  e.Seconds(0.5);
  EXPECT_FALSE(reminder->visualReminder->ActiveSelf());
  // 1.1 s in total, just past the 1 s wait that applies without a cube.
  e.Seconds(0.6);
  EXPECT_TRUE(e.Log().Contains("<ar> - NOT HAVE CUBE"));
  EXPECT_FALSE(e.Log().Contains("<ar> - WAITING CUBE"));
  EXPECT_TRUE(reminder->visualReminder->ActiveSelf());
  EXPECT_TRUE(screen->buttonGetCube->ActiveSelf());
  auto* mask = reminder->maskVisualReminder->GetComponent<Animator>();
  EXPECT_TRUE(mask->GetBool("touch_correct"));
  EXPECT_FLOAT_EQ(mask->speed, 0.3f);
  // The short first wait is used once. From the first reminder on the lapse is 20 s, so the first
  // voice is due at about 21 s.
  EXPECT_EQ(R::TIME_LAPSE, 20);
  EXPECT_FALSE(reminder->sound->IsPlaying());
  // Brings the total to 21.1 s, with the 2 s voice from second 21 still sounding.
  e.Seconds(20);
  EXPECT_TRUE(e.Log().Contains("<ar> - WAITING CUBE"));
  EXPECT_TRUE(reminder->sound->IsPlaying());
}

TEST_F(ArScreen, TheVoicesAlternateBetweenTheTwoListsEachGoingRound) {
  M::HAVE_CUBE_APP = true;
  M::LANGUAGE_APP = LANGUAGES::ES;  // the clips of the language shown
  BuildScreen();
  // 161 s hold eight voices. The Tracking list has two names and is back at T1 by its third turn,
  // at 120 s, while the Generic list of five has not yet come round.
  EXPECT_EQ(Timeline(161),
            "V0 V20 G1@20 V40 T1@40 V60 G2@60 V80 T2@80 V100 G3@100 V120 T1@120 V140 G4@140 V160 T2@160");
  // The counters point at the next voice. Four generic voices were played, so index 4 (G5) is
  // next; four tracking voices went twice through a list of two, so that index is back at 0.
  EXPECT_EQ(R::nG, 4);
  EXPECT_EQ(R::nT, 0);
}

TEST_F(ArScreen, ATouchReleaseStopsTheVoiceAndRestartsTheCountdown) {
  M::HAVE_CUBE_APP = true;
  BuildScreen();
  // Half a second into G1, which started at 20 s and lasts 2 s, so there is a voice to interrupt.
  e.Seconds(20.5);
  ASSERT_TRUE(reminder->sound->IsPlaying());
  Input& input = e->GetService<Input>();
  // Press and release are queued in separate frames, so that the effect of each can be checked by
  // itself.
  input.QueueMouseDown({10, 10});
  e.Frames(1);
  EXPECT_TRUE(reminder->sound->IsPlaying()) << "a press alone leaves the voice";
  input.QueueMouseUp({10, 10});
  e.Frames(1);
  EXPECT_FALSE(reminder->sound->IsPlaying());
  // The margin covers the single frame, about 0.017 s, that may already have been taken off the
  // new countdown.
  EXPECT_NEAR(R::timeLeft, 20, 0.02);
  // The next voice comes 20 s after the release, not 20 s after the last voice.
  EXPECT_EQ(Timeline(20.1), "V20 T1@20");
}

// The cube's handlers drive the countdown: a tracked face holds it, each loss restarts it.
TEST_F(ArScreen, ATrackedFaceNeverRemindsAndEachLossRestartsTheCountdown) {
  M::HAVE_CUBE_APP = true;
  BuildScreen();
  Object* marker = e->CreateObject("marker_W");
  marker->AddComponent<MarkerTracker>()->markerName = "cube_stories_icon_03_1";
  auto* w = marker->AddComponent<Handler>();
  e.Frames(1);
  e.Log().Clear();
  // Uses up a quarter of the 20 s, so a countdown that merely went on would be told apart from one
  // that was held or restarted.
  e.Seconds(5);

  // The handler is called directly with the status a tracker would report, so the test needs no
  // camera frames. The 120 s that follow would otherwise have room for six reminders.
  w->OnTrackableStateChanged(MarkerStatus::Tracked);
  // Kept as the steps have it: the stop pending from the tracked frame comes with the
  // first-frame picture, so it shows and hides in one frame.
  EXPECT_EQ(Timeline(120), "V0");
  EXPECT_FALSE(reminder->visualReminder->ActiveSelf());
  EXPECT_TRUE(R::stopTimer);

  w->OnTrackableStateChanged(MarkerStatus::NoPose);
  EXPECT_FALSE(R::stopTimer);
  // 15 s is short of a full lapse, so silence is right here, and about 5 s are left when the face
  // is found again.
  EXPECT_EQ(Timeline(15), "");
  w->OnTrackableStateChanged(MarkerStatus::Tracked);
  EXPECT_EQ(Timeline(0.5), "V0");
  w->OnTrackableStateChanged(MarkerStatus::NoPose);
  // 20 s after the second loss, not the first.
  EXPECT_EQ(Timeline(21), "V20 G1@20");
}

TEST_F(ArScreen, AnOpenActivityOrTheInterfaceWatchedKeepsTheCountdownWhereItIs) {
  struct Case {
    const char* what;
    bool activity;
    bool observing;
    bool restarts;
  };
  const Case cases[] = {
      {"nothing open", false, false, true},
      {"an activity open", true, false, false},
      {"the interface watched", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R::TIME_LAPSE = 20;
    // A value unlike the full lapse, so 20 afterwards means restarted and 3 means left alone. The
    // timer is also stopped beforehand, since a restart has to release it and a refused one must
    // not.
    R::timeLeft = 3;
    R::stopTimer = true;
    M::Instance()->activityInitiated = c.activity;
    R::observingUI = c.observing;
    R::ResetCounterReminderPlay();
    EXPECT_EQ(R::timeLeft, c.restarts ? 20 : 3);
    EXPECT_EQ(R::stopTimer, !c.restarts);
  }
  // Both flags are cleared first, so the observingUI seen below was raised by the call itself.
  M::Instance()->activityInitiated = false;
  R::observingUI = false;
  R::StopReminderByObservingUI();
  EXPECT_TRUE(R::needStopReminder);
  EXPECT_TRUE(R::observingUI);
}

// ---- the start -------------------------------------------------------------------------

TEST_F(ArScreen, TheStartShowsTheMarkerOfTheExperienceAndSetsTheView) {
  struct Case {
    const char* what;
    bool fromStorie;
    int spriteMarker;  // as the reader left it
    int shown;
    bool uiModeAR;
  };
  // The reader leaves marker 2 behind in both cases. From home it must be ignored in favour of
  // marker 0, and from a story it must be used.
  const Case cases[] = {
      {"from home: the plain marker", false, 2, 0, true},
      {"from a story: the marker the reader points at", true, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStorybookClassWideState();
    // Set again after the reset because the screen works out its layout from these static sizes
    // when it starts.
    UIResize::wcanvas = 400, UIResize::hcanvas = 300;
    G::fromStorie = c.fromStorie;
    R::spriteMarker = c.spriteMarker;
    BuildScreen();
    e.Frames(1);
    EXPECT_EQ(reminder->indicatorMarker->sprite, reminder->markers[static_cast<size_t>(c.shown)]);
    EXPECT_EQ(G::uiModeAR, c.uiModeAR);
    EXPECT_EQ(G::fromARStorie, c.fromStorie);
    e->Destroy(screen->GetObject());
    e.Frames(1);
  }
}

// The volume at start follows the sound setting: "sound off" stays off.
TEST_F(ArScreen, TheStartSetsTheVolumeOnlyWhenTheSoundIsOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    M::soundOn = on;
    // With sound on, the volume begins at 0.4 so that a rise to 1 is visible. With sound off it
    // begins at 0, and a screen that set the volume regardless would be caught.
    e->SetListenerVolume(on ? 0.4f : 0.0f);
    BuildScreen();
    e.Frames(1);
    EXPECT_EQ(e->ListenerVolume(), on ? 1.0f : 0.0f);
    e->Destroy(screen->GetObject());
    e.Frames(1);
  }
}

// ---- the camera permission -------------------------------------------------------------

TEST_F(ArScreen, AGrantedCameraStartsTheTrackerWithoutTheWindow) {
  Rule().granted = true;
  BuildScreen();
  e.Frames(1);
  EXPECT_FALSE(PermissionWindow()->ActiveSelf());
  // A query alone was enough: with permission already granted, the device is not asked again.
  EXPECT_EQ(Rule().requests, 0);
  EXPECT_TRUE(View().haveCameraPermission);
  EXPECT_TRUE(screen->trackerCamera->Enabled());
  auto& tracker = e->GetService<TrackingService>();
  // The tracker takes some frames to get ready. The limit of 300 frames turns a tracker that never
  // does into a failed check instead of an endless loop.
  for (int i = 0; i < 300 && tracker.GetState() != TrackingService::State::Ready; ++i) e.Frames(1);
  EXPECT_EQ(tracker.GetState(), TrackingService::State::Ready);
  EXPECT_TRUE(tracker.Capturing());
}

TEST_F(ArScreen, TheWindowExplainsFirstAndTheDevicesAnswerDecides) {
  struct Case {
    const char* what;
    bool grantedOnRequest;
    const char* scene;  // where the child is afterwards
  };
  // The granted case comes first because it expects no scene to have been loaded yet; after the
  // refusal Scene() would keep the name of the home scene.
  const Case cases[] = {
      {"granted on request: the tracker starts", true, ""},
      {"refused: back home", false, "stories_main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites the whole rule, request count included, so each case can expect exactly one
    // request.
    Rule() = {false, c.grantedOnRequest, 0};
    BuildScreen();
    e.Frames(1);
    ASSERT_TRUE(PermissionWindow()->ActiveSelf());
    // Time alone must not lead to a request, however long the window stays open.
    e.Seconds(2);
    EXPECT_EQ(Rule().requests, 0) << "the device is asked only after the window's button";
    EXPECT_FALSE(screen->requestingPerms);

    View().uIWindowsPermission->TouchButton();
    // Two frames leave room for the touch to be noticed, the device to answer and, on a refusal,
    // the home scene to load.
    e.Frames(2);
    EXPECT_FALSE(PermissionWindow()->ActiveSelf());
    EXPECT_EQ(Rule().requests, 1);
    // The answer clears both marks: the next request waits for a new touch.
    EXPECT_FALSE(View().uIWindowsPermission->granted);
    // The view manager is shared by both cases, so the refusal also has to turn the earlier true
    // back into false.
    EXPECT_EQ(View().haveCameraPermission, c.grantedOnRequest);
    EXPECT_EQ(Scene(), c.scene);
    if (c.grantedOnRequest) {
      EXPECT_FALSE(screen->requestingPerms);
      EXPECT_TRUE(screen->trackerCamera->Enabled());
      EXPECT_TRUE(e->GetService<TrackingService>().Capturing());
      // A resume (on the desktop, every focus change) starts nothing again.
      e->SetApplicationPaused(true);
      e->SetApplicationPaused(false);
      e.Frames(2);
      EXPECT_EQ(Rule().requests, 1);
      // After a grant no scene load clears the objects away. The camera is a root object of its
      // own and would outlive the canvas, so it is destroyed separately.
      e->Destroy(screen->GetObject());
      e->Destroy(screen->trackerCamera->GetObject());
      e.Frames(1);
    }
  }
}

// A second visit after a refusal: the window shows again and waits for its button.
TEST_F(ArScreen, ASecondRequestShowsTheWindowAgainAndWaitsForTheButton) {
  BuildScreen();
  e.Frames(1);
  // The default rule refuses requests, so this first visit ends at the home scene with one request
  // counted.
  View().uIWindowsPermission->TouchButton();
  e.Frames(3);
  ASSERT_EQ(Scene(), "stories_main");
  ASSERT_EQ(Rule().requests, 1);
  ASSERT_TRUE(UIViewManager::instance) << "kept across the load";

  Rule().grantedOnRequest = true;
  BuildScreen();
  e.Frames(1);
  EXPECT_TRUE(PermissionWindow()->ActiveSelf());
  // The touch from the first visit must not carry over. If it did, a second request would be made
  // here without the button.
  e.Seconds(1);
  EXPECT_EQ(Rule().requests, 1);
  View().uIWindowsPermission->TouchButton();
  e.Frames(2);
  EXPECT_FALSE(PermissionWindow()->ActiveSelf());
  EXPECT_EQ(Rule().requests, 2);
  EXPECT_TRUE(View().haveCameraPermission);
}

// The window outlives the screen with the view manager: leaving while it waits hides it.
TEST_F(ArScreen, LeavingWhileTheWindowWaitsHidesIt) {
  BuildScreen();
  e.Frames(1);
  ASSERT_TRUE(PermissionWindow()->ActiveSelf());
  // Leaving by hand goes through the loader scene, unlike a refusal, which goes straight home.
  screen->GoHome();
  e.Frames(2);
  EXPECT_EQ(Scene(), "loader");
  EXPECT_FALSE(PermissionWindow()->ActiveSelf());
  EXPECT_EQ(Rule().requests, 0);
}

// ---- the view manager ------------------------------------------------------------------

TEST_F(ArScreen, TheViewManagerIsKeptAcrossLoadsAndALaterOneIsDestroyed) {
  BuildScreen();
  e.Frames(1);
  // The plain address is kept to compare after the load: the same object has to survive, not a
  // fresh one of the same name.
  UIViewManager* first = UIViewManager::instance.Get();
  ASSERT_TRUE(first);
  e->LoadScene("stories_view");
  e.Frames(1);
  ASSERT_EQ(Scene(), "stories_view");
  EXPECT_EQ(UIViewManager::instance.Get(), first);
  ASSERT_NE(e->Find("UIViewManager"), nullptr);
  EXPECT_NE(first->windowsPermission.Get(), nullptr) << "the window goes with it";

  // Stands for returning to a scene that brings its own view manager. The newcomer must give way,
  // or references held to the first one and its window would be lost.
  Object* later = e->CreateObject("UIViewManager");
  later->AddComponent<UIViewManager>();
  e.Frames(1);
  EXPECT_EQ(UIViewManager::instance.Get(), first);
  EXPECT_EQ(e->FindObjectsOfType<UIViewManager>().size(), 1u);
}

TEST_F(ArScreen, ActiveCameraStartsAndStopsTheTrackersCamera) {
  BuildScreen();
  e.Frames(1);
  TrackerCamera* camera = screen->trackerCamera.Get();
  // Permission is not granted here, so the window is still waiting and the tracker's camera is
  // off. Calling ActiveCamera directly shows its effect apart from the permission flow.
  View().ActiveCamera(true, camera, false);
  EXPECT_TRUE(camera->Enabled());
  e.Frames(1);  // the tracker is ready at the start of the next frame, and capture begins
  EXPECT_TRUE(e->GetService<TrackingService>().Capturing());
  View().ActiveCamera(false, camera, true);
  EXPECT_FALSE(camera->Enabled());
  EXPECT_FALSE(e->GetService<TrackingService>().Capturing());
  View().ActiveCamera(true, nullptr, false);  // no camera: nothing
  EXPECT_FALSE(e->GetService<TrackingService>().Capturing());
}

// The log's output goes off when the view manager is created; its listeners see on.
TEST(ArScreenLog, TheViewManagerSwitchesTheLogOutputOffAndListenersStillHearIt) {
  ResetStorybookClassWideState();
  // This test assembles its own engine because it needs the log's output in a file it can read
  // back afterwards.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The process id keeps test programs running at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tavik-ar-log-" + std::to_string(getpid()));
  {
    EngineServices s;
    s.device = std::make_unique<HeadlessDevice>();
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(TAVIK_PACK_DIR);
    s.logOutput = out;
    Engine e(std::move(s));
    // Listens to the log directly, as opposed to the printed output, so the two can be compared.
    LogCapture seen(e.GetLog());
    e.GetLog().Info("before the screen");
    e.CreateObject("UIViewManager")->AddComponent<UIViewManager>();
    e.GetLog().Warning("after the screen");
    e.CreateObject("UIViewManager")->AddComponent<UIViewManager>();  // a second one is quiet too
    e.Frame(1.0 / 60);
    e.GetLog().Error("later still");
    EXPECT_TRUE(seen.Contains("after the screen"));
    EXPECT_TRUE(seen.Contains("later still"));
  }
  // The engine has gone out of scope by now, so nothing more is written. Rewinding is also what
  // allows reading from a stream that was last written to.
  std::rewind(out);
  std::string printed;
  // Held as an int because EOF has to stay distinct from every character value.
  for (int ch; (ch = std::fgetc(out)) != EOF;) printed += static_cast<char>(ch);
  std::fclose(out);
  std::filesystem::remove_all(dir);
  // One line got out, the one logged before the view manager existed. Warnings and errors are
  // silenced just like plain messages.
  EXPECT_EQ(printed, "info: before the screen\n");
  // There is no fixture here to start the next test clean, so the static instance and settings are
  // reset by hand.
  ResetStorybookClassWideState();
}

// ---- the layout ------------------------------------------------------------------------

TEST_F(ArScreen, TheWindowAndItsButtonsAreLaidOutForPhonesAndTablets) {
  struct Case {
    const char* what;
    // The inputs, as the main canvas would have left them in UIResize. The remaining fields are
    // the expected sizes, with y as the local height of each element.
    float wcanvas, hcanvas, hButtonsBar, hButtonBar;
    Vec2 bar, window;
    float windowY;
    Vec2 getCube;
    float getCubeY;
    Vec2 get;
    float getY;
    Vec2 ready;
    float readyY;
  };
  // How the numbers come about: the tablet window is 0.7 of 400 and 0.7 of 300, the phone window
  // 0.8 of 200 and 0.6 of 500. Buttons in the window take 0.7 of its width on a tablet (196) and
  // 0.8 on a phone (128). The get-a-cube button sits 0.4 of the window's height below the centre,
  // as in 210 x 0.4 = 84, and is narrower on a tablet, 0.7 of 196.
  const Case cases[] = {
      // A tablet (wider than 250): window 280 x 210, buttons 196 wide.
      {"tablet", 400, 300, 44, 35.2f, {400, 85.8f}, {280, 210}, 10.5f, {137.2f, 35.2f}, -84,
       {196, 35.2f}, -48.3f, {196, 35.2f}, -73.5f},
      // A phone: window 160 x 300, buttons 128 wide.
      {"phone", 200, 500, 40, 26, {200, 60}, {160, 300}, 30, {128, 26}, -120, {128, 26}, -69, {128, 26}, -114},
      // The rule's edge: 250 is still a phone.
      {"250 wide", 250, 400, 50, 32.5f, {250, 75}, {200, 240}, 24, {160, 32.5f}, -96, {160, 32.5f}, -55.2f,
       {160, 32.5f}, -91.2f},
  };
  BuildScreen();
  e.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sizes are read anew on each resize, so one screen can serve all cases, and going from
    // tablet to phone also shows that nothing of the earlier layout stays behind.
    UIResize::wcanvas = c.wcanvas, UIResize::hcanvas = c.hcanvas;
    UIResize::hButtonsBar = c.hButtonsBar, UIResize::hButtonBar = c.hButtonBar;
    screen->ResizeUIElements();
    const auto expect = [](RectTransform* r, Vec2 size, float y) {
      EXPECT_NEAR(r->SizeDelta().x, size.x, 1e-3) << r->Name();
      EXPECT_NEAR(r->SizeDelta().y, size.y, 1e-3) << r->Name();
      EXPECT_NEAR(r->LocalPosition().x, 0, 1e-4) << r->Name();
      EXPECT_NEAR(r->LocalPosition().y, y, 1e-3) << r->Name();
    };
    EXPECT_NEAR(screen->bar->SizeDelta().x, c.bar.x, 1e-3);
    EXPECT_NEAR(screen->bar->SizeDelta().y, c.bar.y, 1e-3);
    expect(screen->windowsGetCubes.Get(), c.window, c.windowY);
    expect(Rect(screen->buttonGetCube.Get()), c.getCube, c.getCubeY);
    expect(screen->buttonGet.Get(), c.get, c.getY);
    expect(screen->buttonReady.Get(), c.ready, c.readyY);
    // The screen also keeps the window's size in fields of its own, which must agree with what was
    // laid out.
    EXPECT_NEAR(screen->wWindows, c.window.x, 1e-3);
    EXPECT_NEAR(screen->hWindows, c.window.y, 1e-3);
  }
}

// ---- the get-a-cube window -------------------------------------------------------------

TEST_F(ArScreen, TheGetACubeWindowFadesInAndOutWithItsIndicator) {
  BuildScreen();
  e.Frames(1);
  CanvasGroup* group = screen->cGWindows->GetObject()->GetComponent<CanvasGroup>();
  screen->ShowWindowsGetCube();
  EXPECT_TRUE(screen->imageIndicator->ActiveSelf());
  // About halfway through the fade. The bounds are wide because the point is that alpha moves
  // gradually, not the exact curve.
  e.Seconds(0.25);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.8f);
  e.Seconds(0.3);
  EXPECT_EQ(group->alpha, 1);
  using Hide = void (UICanvasAR::*)();
  // Three ways to close the window, each reopened and fully faded in first so that every one
  // starts from the same state.
  for (Hide hide : {&UICanvasAR::HideWindowsFromArea, &UICanvasAR::HideWindowsFromButton, &UICanvasAR::ReadyGetCubes}) {
    screen->ShowWindowsGetCube();
    e.Seconds(0.6);
    ((*screen).*hide)();
    // The indicator goes at once, while the window still needs its fade. The window is therefore
    // checked later, when it must also have stopped taking touches.
    EXPECT_FALSE(screen->imageIndicator->ActiveSelf());
    e.Seconds(0.6);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
  }
}

// Each button of the screen plays its click first: 2 for a touch beside the window, 1 for
// the others.
TEST_F(ArScreen, TheButtonsClick) {
  Object* persistent = e->CreateObject("GlobalSounds");
  auto* sounds = persistent->AddComponent<GlobalSoundsManager>();
  sounds->btnAudioSrc = persistent->AddComponent<AudioSource>();
  // 800 samples at 8000 Hz make 0.1 s, long enough to be still playing when checked right after
  // the handler, with no frame in between.
  sounds->btn1Clip = std::make_shared<AudioClip>("click 1", 1, 8000, std::vector<float>(800, 0.1f));
  sounds->btn2Clip = std::make_shared<AudioClip>("click 2", 1, 8000, std::vector<float>(800, 0.1f));
  BuildScreen();
  e.Frames(1);
  struct Case {
    const char* what;
    void (UICanvasAR::*handler)();
    const char* click;
  };
  const Case cases[] = {
      {"show the window", &UICanvasAR::ShowWindowsGetCube, "click 1"},
      {"beside the window", &UICanvasAR::HideWindowsFromArea, "click 2"},
      {"the window's close button", &UICanvasAR::HideWindowsFromButton, "click 1"},
      {"ready", &UICanvasAR::ReadyGetCubes, "click 1"},
      {"get", &UICanvasAR::GetCubeStorie, "click 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left. Four of the handlers share click 1, so a stale clip
    // would let a silent button pass.
    sounds->btnAudioSrc->Stop();
    sounds->btnAudioSrc->clip.reset();
    ((*screen).*c.handler)();
    ASSERT_TRUE(sounds->btnAudioSrc->clip);
    EXPECT_EQ(sounds->btnAudioSrc->clip->Name(), c.click);
    EXPECT_TRUE(sounds->btnAudioSrc->IsPlaying());
  }
}

TEST(ArScreenStories, TheAddressOfTheStoriesPage) {
  struct Case {
    const char* base;
    const char* page;
    const char* pack;
    LANGUAGES lang;
    const char* url;
  };
  // Between them the cases cover a "./" in front, a slash at the end that must not be doubled, a
  // ".." folded away, characters that a URL has to escape (a space as %20, a percent sign as %25),
  // and an empty page name, which leaves the address ending in a slash.
  const Case cases[] = {
      // A folder of the pack: inside the pack the program runs with, wherever it is installed.
      {"Web", "index.html", "/usr/share/tavik/resources", LANGUAGES::EN,
       "file:///usr/share/tavik/resources/Web/en/stories/index.html"},
      {"Web", "index.html", "/usr/share/tavik/resources", LANGUAGES::ES,
       "file:///usr/share/tavik/resources/Web/es/stories/index.html"},
      {"./Web/", "index.html", "/opt/tavik/bin/../share/resources", LANGUAGES::EN,
       "file:///opt/tavik/share/resources/Web/en/stories/index.html"},
      {"Web", "", "/home/ana/my stories/100%", LANGUAGES::ES, "file:///home/ana/my%20stories/100%25/Web/es/stories/"},
      // A hosted copy, or a file URL given in full: as they are.
      {"https://stories.example.org/cube", "", "/p", LANGUAGES::EN, "https://stories.example.org/cube/en/stories/"},
      {"https://stories.example.org/cube/", "", "/p", LANGUAGES::ES, "https://stories.example.org/cube/es/stories/"},
      {"file:///srv/web", "index.html", "/p", LANGUAGES::EN, "file:///srv/web/en/stories/index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(UICanvasAR::StoriesPageUrl(c.base, c.page, c.pack, c.lang), c.url);
  }
  // A pack given as a relative folder resolves from the working folder.
  const std::string url = UICanvasAR::StoriesPageUrl("Web", "", "res", LANGUAGES::EN);
  EXPECT_EQ(url, "file://" + (std::filesystem::current_path() / "res/Web").generic_string() + "/en/stories/");
}

TEST_F(ArScreen, TheGetButtonOpensThePageOfTheLanguageInThePackInUse) {
  const std::filesystem::path root = pack.Config().pack;
  BuildScreen();
  e.Frames(1);
  // The pack has no stories file yet. The button must then open nothing and log the trouble once.
  screen->GetCubeStorie();
  EXPECT_TRUE(e->GetDevice().OpenedPages().empty());
  EXPECT_EQ(e.Log().Count("Cube/stories.json"), 1) << "one error when the pack does not say";

  std::filesystem::create_directories(root / "Cube");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(root / "Cube" / "stories.json") << R"({ "base": "Web", "page": "index.html" })";
  // Makes the next lookup go to the disk again, where the file now exists, instead of relying on
  // what was cached before.
  e->GetResources().ClearCache();
  for (LANGUAGES lang : {LANGUAGES::EN, LANGUAGES::ES}) {
    M::LANGUAGE_APP = lang;
    screen->GetCubeStorie();
    const std::string code = lang == LANGUAGES::ES ? "es" : "en";
    ASSERT_FALSE(e->GetDevice().OpenedPages().empty());
    // The device keeps a list of opened pages, so the last entry belongs to this pass. The
    // relative base has been resolved inside the pack's folder.
    EXPECT_EQ(e->GetDevice().OpenedPages().back(),
              "file://" + (root / "Web").lexically_normal().generic_string() + "/" + code + "/stories/index.html");
  }
}

// ---- from a story ----------------------------------------------------------------------

TEST_F(ArScreen, FromAStoryThePageButtonsLeadBackIntoTheStory) {
  Object* next = e->CreateObject<RectTransform>("NextPage");
  Object* previous = e->CreateObject<RectTransform>("PreviousPage");
  auto* nextButton = next->AddComponent<Button>();
  auto* previousButton = previous->AddComponent<Button>();
  // In these tests the reader's buttons have to outlive the load of the stories scene, since the
  // second pass presses one of them again.
  e->DontDestroyOnLoad(next);
  e->DontDestroyOnLoad(previous);
  G::Instance()->storiesViewNextPage = nextButton;
  G::Instance()->storiesViewPreviousPage = previousButton;
  int readerTurns = 0;
  nextButton->onClick.AddListener([&readerTurns] { ++readerTurns; });  // the reader's own page turn

  struct Case {
    Button* button;
    int segment;
  };
  // Both passes start from segment 7: next leads to 8 and previous to 6. The story flag and the
  // segment are set before the build because the screen decides at its start whether to take over
  // the buttons.
  for (const Case& c : {Case{nextButton, 8}, Case{previousButton, 6}}) {
    G::fromStorie = true;
    Tale::segment_index = 7;
    BuildScreen();
    e.Frames(1);
    EXPECT_EQ(screen->nextPageBtn.Get(), nextButton);
    c.button->Press();
    EXPECT_EQ(Tale::segment_index, c.segment);
    e.Frames(2);
    EXPECT_EQ(Scene(), "stories_view");
  }
  // Had the old listener stayed, the press on the next button would have turned the reader's page
  // on top of changing the segment.
  EXPECT_EQ(readerTurns, 0) << "the reader's listeners were taken off";
}

// ---- canvases and autofocus -------------------------------------------------------------

TEST_F(ArScreen, ShowAndHideCanvasByName) {
  BuildScreen();
  e.Frames(1);
  CanvasGroup* g = screen->GetObject()->GetComponent<CanvasGroup>();
  // Works by object name and without a fade, so the result can be checked with no frame in
  // between.
  UICanvasAR::HideCanvas("CanvasUI");
  EXPECT_EQ(g->alpha, 0);
  EXPECT_FALSE(g->interactable);
  UICanvasAR::ShowCanvas("CanvasUI");
  EXPECT_EQ(g->alpha, 1);
  EXPECT_TRUE(g->interactable);
  UICanvasAR::HideCanvas("NoSuchCanvas");  // nothing
}

namespace {
// A camera that offers autofocus and gives no frames, to count who asks for it.
class FocusCamera : public CameraSource {
 public:
  // The counter belongs to the test and is only pointed at, because the tracker owns the camera
  // and the test needs the number without reaching into it.
  explicit FocusCamera(int* asked) : asked_(asked) {}
  std::string Name() const override { return "focus camera"; }
  bool Open(std::string&) override { return true; }
  void Close() override {}
  // No frame and no error text: a camera that is open but has nothing to deliver yet, so capture
  // goes on.
  std::optional<CameraFrame> Take(double, std::string&) override { return std::nullopt; }
  bool SetAutofocus(bool on) override {
    if (on) ++*asked_;
    return true;
  }

 private:
  int* asked_;
};
}  // namespace

TEST(ArScreenCamera, AutofocusIsSetWhenCaptureStartsAndOnEveryResume) {
  TestEngine e;
  int asked = 0;
  auto& tracker = e->GetService<TrackingService>();
  tracker.SetDatabaseFile(tracking_test::FixturePath("markers.json"));
  // The factory replaces the camera the tracker would otherwise choose and must be set before
  // Initialise and StartCapture.
  tracker.SetCameraFactory([&asked](const MarkerDatabase&, Engine&) { return std::make_unique<FocusCamera>(&asked); });
  e->CreateObject("ARCamera")->AddComponent<TavikCameraAutofocus>();
  e.Frames(1);
  tracker.Initialise();
  tracker.StartCapture();
  for (int i = 0; i < 300 && !tracker.Capturing(); ++i) e.Frames(1);
  // Capture and the autofocus call need not fall in the same frame, so the first call is awaited
  // separately, again with a limit.
  for (int i = 0; i < 300 && asked == 0; ++i) e.Frames(1);
  // Exactly one: the component asks once per start and not on each frame of capture.
  EXPECT_EQ(asked, 1) << "started";
  tracker.SetPaused(true);
  e.Frames(1);
  EXPECT_EQ(asked, 1) << "paused";
  tracker.SetPaused(false);
  e.Frames(1);
  EXPECT_EQ(asked, 2) << "resumed";
}
