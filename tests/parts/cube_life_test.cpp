// The life of what the cube's faces show: the found and lost reports of each face's
// marker, the cube held by one face at a time, the wait before a lost face's experience
// is destroyed, the unlocks recorded when a face is seen, and leaving the scene.
//
// The faces' real scenes are built elsewhere; here a stand-in experience (a "Character"
// with an animation controller and a playing source, and an "Environment") is put on a
// face each time the handlers build it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ar/ARExperience.h"
#include "ar/TavikDataTrackable.h"
#include "ar/TavikGeneration.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/TavikTrackableEventHandler.h"
#include "ar/UICanvasAR.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackingService.h"
#include "platform/tracking_fixture.h"
#include "support/TestEngine.h"

using namespace platform;
using Handler = TavikTrackableEventHandler;
using Data = TavikDataTrackable;

namespace {

class StandIn : public ARExperience {
 public:
  TAVIK_COMPONENT(StandIn, ARExperience)
  static void Describe(TypeBuilder<StandIn>&) {}
};

// Face characters of the scene; '7' is a marker of no face, as a scene may hold.
const std::map<char, std::string> kMarkers = {
    {'1', "cube_stories_icon_02_1"}, {'L', "cube_stories_icon_01_1"}, {'W', "cube_stories_icon_03_1"},
    {'G', "cube_stories_icon_04_1"}, {'H', "cube_stories_icon_05_1"}, {'R', "cube_stories_icon_06_1"},
    {'7', "cube_07_companion"}};

class CubeLife : public ::testing::Test {
 protected:
  CubeLife() {
    TavikStoriesManager::Cube1.trackables.clear();
    for (const auto& [face, name] : kMarkers)
      if (face != '7') TavikStoriesManager::Cube1.trackables[face] = name;
    Object* canvas = e->CreateObject("CanvasUI");
    canvasAR = canvas->AddComponent<UICanvasAR>();
    canvasAR->buttonGetCube = e->CreateObject("ButtonGetCube", canvas->GetTransform());
    BuildScene();
  }

  // The marker objects of the scene, each with a mesh, a collider and an inactive child
  // that draws too.
  void BuildScene() {
    for (const auto& [face, name] : kMarkers) {
      Object* o = e->CreateObject("marker_" + std::string(1, face));
      o->AddComponent<MarkerTracker>()->markerName = name;
      handlers[face] = o->AddComponent<Handler>();
      o->AddComponent<Data>();
      o->AddComponent<MeshRenderer>();
      o->AddComponent<BoxCollider>();
      Object* hidden = e->CreateObject("hidden", o->GetTransform());
      hidden->AddComponent<MeshRenderer>();
      hidden->SetActive(false);
    }
    e.Frames(1);
  }

  void LeaveAndComeBack() {
    for (auto& [face, h] : handlers) e->Destroy(h->GetObject());
    e.Frames(1);
    BuildScene();
  }

  Object* MarkerObject(char face) { return handlers.at(face)->GetObject(); }

  void Report(char face, MarkerStatus s) {
    Handler* h = handlers.at(face).Get();
    const bool wasBuilt = h->generation && h->generation->generated;
    h->OnTrackableStateChanged(s);
    if (s == MarkerStatus::Tracked && !wasBuilt && h->generation && h->generation->generated) {
      ++builds[face];
      AddStandIn(MarkerObject(face));
    }
  }

  static void AddStandIn(Object* obj) {
    Engine& engine = obj->GetEngine();
    obj->AddComponent<StandIn>();
    Object* character = engine.CreateObject("Character", obj->GetTransform());
    character->AddComponent<Animator>();
    character->AddComponent<MeshRenderer>();
    auto* voice = character->AddComponent<AudioSource>();
    voice->loop = true;
    voice->clip = std::make_shared<AudioClip>("voice", 1, 8000, std::vector<float>(8000, 0.1f));
    voice->Play();
    engine.CreateObject("Environment", obj->GetTransform())->AddComponent<MeshRenderer>();
  }

  // Runs steps such as "W+ W- 2 W+": a face found, a face lost, seconds passing, and
  // "X" for leaving the scene and coming back.
  void Run(const std::string& steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
      if (step == "X")
        LeaveAndComeBack();
      else if (step.size() == 2 && (step[1] == '+' || step[1] == '-'))
        Report(step[0], step[1] == '+' ? MarkerStatus::Tracked : MarkerStatus::NoPose);
      else
        e.Seconds(std::stod(step));
    }
  }

  // Faces whose marker object holds an experience, in the scene's order.
  std::string Alive() {
    std::string out;
    for (const auto& [face, h] : handlers)
      if (MarkerObject(face)->GetComponent<ARExperience>()) out += face;
    return out;
  }
  std::string Builds() {
    std::string out;
    for (const auto& [face, n] : builds) out += std::string(out.empty() ? "" : " ") + face + std::to_string(n);
    return out;
  }
  static char FaceOf(const std::string& marker) {
    for (const auto& [face, name] : kMarkers)
      if (name == marker) return face;
    return marker.empty() ? '-' : '?';
  }

  TestEngine e;
  Ref<UICanvasAR> canvasAR;
  std::map<char, Ref<Handler>> handlers;
  std::map<char, int> builds;
};

std::vector<MeshRenderer*> Renderers(Object* o) { return o->GetComponentsInChildren<MeshRenderer>(true); }

}  // namespace

TEST_F(CubeLife, SequencesOfFindsAndLosses) {
  struct Case {
    const char* what;
    const char* steps;
    const char* builds;  // how often each face was built
    const char* alive;   // faces holding an experience at the end
    char holder;         // the face holding the cube, '-' for none
    bool tracking;       // isTracking
    char found;          // the last marker reported found
  };
  const Case cases[] = {
      {"back within the wait: resumed, not rebuilt", "W+ W- 2 W+ 3", "W1", "W", 'W', true, 'W'},
      {"lost past the wait: destroyed", "W+ W- 3.1", "W1", "", '-', false, 'W'},
      {"found after destruction: built anew", "W+ W- 3.1 W+", "W2", "W", 'W', true, 'W'},
      {"another face while one is tracked: ignored", "W+ G+", "W1", "W", 'W', true, 'G'},
      {"another face after a loss takes the cube", "W+ W- 1 G+ 1.9", "G1 W1", "GW", 'G', true, 'G'},
      {"the lost face still goes on time", "W+ W- 1 G+ 2.1", "G1 W1", "G", 'G', true, 'G'},
      {"a loss of a face never found", "W-", "", "", '-', false, '-'},
      {"a marker of no face is tracked beside the cube", "W+ 7+", "71 W1", "7W", 'W', true, '7'},
      {"every face in turn", "1+ 1- R+ R- W+ W- G+ G- L+ L- H+", "11 G1 H1 L1 R1 W1", "1GHLRW", 'H', true, 'H'},
      // A second loss without an accepted find restarts the face's one wait, so no stale
      // wait is left to destroy the face once it is back (here: after its first wait would
      // have run out, with another face's ignored find in between).
      {"a second loss restarts the wait", "W+ W- 1 G+ W+ W- 0.5 R+ 1.7 G- 0.1 W+ 1", "G1 W1", "GW", 'W', true, 'W'},
      {"a second loss restarts the wait, and it runs out", "W+ W- 1 G+ W+ W- 2.9", "G1 W1", "GW", 'G', true, 'W'},
      {"a second loss restarts the wait, and it runs out", "W+ W- 1 G+ W+ W- 3.1", "G1 W1", "G", 'G', true, 'W'},
      // An ignored find of another face does not doom the face that came back.
      {"a face back, then an ignored find", "W+ W- 1 W+ G+ 3", "W1", "W", 'W', true, 'G'},
      // The lost face's record is gone by its next loss.
      {"a loss after destruction", "W+ W- 1 G+ 2.1 W+ W- 3.1", "G1 W1", "G", 'G', true, 'W'},
      // A face that never held the cube does not free it.
      {"an ignored face lost", "W+ G+ G- R+", "W1", "W", 'W', true, 'R'},
      {"an ignored face lost, then the holder lost", "W+ G+ G- W- R+", "R1 W1", "RW", 'R', true, 'R'},
      // Leaving the scene with a face tracked frees the cube for the next visit.
      {"leaving with a face tracked", "W+ X", "W1", "", '-', false, '-'},
      {"leaving with a face tracked, and back", "W+ X W+", "W2", "W", 'W', true, 'W'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.steps);
    TavikStoriesManager::Cube1.experienceInCube = false;
    TavikStoriesManager::Cube1.currentExpInCube.clear();
    Handler::isTracking = false;
    LeaveAndComeBack();
    builds.clear();
    Run(c.steps);
    EXPECT_EQ(Builds(), c.builds);
    EXPECT_EQ(Alive(), c.alive);
    EXPECT_EQ(TavikStoriesManager::Cube1.experienceInCube, c.holder != '-');
    EXPECT_EQ(FaceOf(TavikStoriesManager::Cube1.currentExpInCube), c.holder);
    EXPECT_EQ(Handler::isTracking, c.tracking);
    EXPECT_EQ(FaceOf(Data::trackableFound), c.found);
  }
}

TEST_F(CubeLife, ALostFaceIsHiddenAndPausedAndItsReturnResumesIt) {
  Run("W+");
  Object* w = MarkerObject('W');
  Object* character = w->GetTransform()->Find("Character")->GetObject();
  auto* anim = character->GetComponent<Animator>();
  auto* voice = character->GetComponent<AudioSource>();
  ASSERT_TRUE(voice->IsPlaying());

  Run("W- 2");
  for (auto* r : Renderers(w)) EXPECT_FALSE(r->Enabled());
  EXPECT_FALSE(w->GetComponent<BoxCollider>()->Enabled());
  EXPECT_EQ(anim->speed, 0);
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_TRUE(handlers['W']->Waiting());
  EXPECT_EQ(handlers['W']->generation->trackable, kMarkers.at('W'));
  EXPECT_EQ(Data::lastTrackable, kMarkers.at('W'));

  Run("W+");
  for (auto* r : Renderers(w)) EXPECT_TRUE(r->Enabled());  // the inactive child's too
  EXPECT_TRUE(w->GetComponent<BoxCollider>()->Enabled());
  EXPECT_EQ(anim->speed, 1);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(handlers['W']->soundsInPause.empty());
  EXPECT_EQ(handlers['W']->generation->iterationL1, 2);  // the build, then the return
  EXPECT_FALSE(handlers['W']->Waiting());
  Run("5");
  EXPECT_NE(w->GetComponent<StandIn>(), nullptr);  // the wait ended with the return
  EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(CubeLife, TheWaitDestroysOnTheThirdTickAndTheNextFindBuildsAfresh) {
  Run("W+ W- 2.9");
  Object* w = MarkerObject('W');
  EXPECT_EQ(w->GetTransform()->ChildCount(), 3);  // hidden, Character, Environment
  Run("0.2");
  EXPECT_EQ(w->GetTransform()->ChildCount(), 0);
  EXPECT_EQ(w->GetComponent<ARExperience>(), nullptr);
  EXPECT_EQ(w->GetComponent<TavikGeneration>(), nullptr);
  EXPECT_TRUE(handlers['W']->soundsInPause.empty());
  EXPECT_FALSE(handlers['W']->Waiting());

  Run("W+");
  auto* gen = w->GetComponent<TavikGeneration>();
  ASSERT_NE(gen, nullptr);
  EXPECT_TRUE(gen->generated);
  EXPECT_EQ(gen->iterationL1, 1);
  EXPECT_EQ(builds['W'], 2);
}

TEST_F(CubeLife, ALossOfANeverFoundFaceOnlyHidesIt) {
  TavikReminderPlayTracking::TIME_LAPSE = 20;
  Run("G-");
  for (auto* r : Renderers(MarkerObject('G'))) EXPECT_FALSE(r->Enabled());
  EXPECT_FALSE(handlers['G']->Waiting());
  EXPECT_EQ(Data::lastTrackable, "");
  EXPECT_EQ(TavikReminderPlayTracking::timeLeft, 0);  // the reminder's countdown untouched
  Run("W+ W-");
  EXPECT_EQ(TavikReminderPlayTracking::timeLeft, 20);  // a real loss restarts it
}

TEST_F(CubeLife, AFaceSeenRecordsItsUnlockWhenTheReaderPointsAtIt) {
  using M = TavikStoriesManager;
  struct Case {
    char face;
    const char* indicator;
    bool flagBefore;
    bool unlocked;
    const char* key;  // stored as 1, or nullptr for nothing stored
  };
  const Case cases[] = {
      {'W', "wolf", false, true, M::VIEWED_AR_WOLF},
      {'W', "normal", false, false, nullptr},  // the padlock variant: the flag stays false
      {'W', "redcap", false, false, nullptr},
      {'W', "", true, true, nullptr},  // unlocked before
      {'R', "redcap", false, true, M::VIEWED_AR_REDCAP},
      {'G', "grandma", false, true, M::VIEWED_AR_GRANDMA},
      {'L', "woodcutter", false, true, M::VIEWED_AR_WOODCUTTER},
      {'H', "house", false, true, M::VIEWED_AR_HOUSE},
      {'1', "normal", false, false, nullptr},
      {'7', "wolf", false, false, nullptr},
  };
  bool* const flags[] = {&M::VIEWED_AR_REDCAP_APP, &M::VIEWED_AR_WOLF_APP, &M::VIEWED_AR_GRANDMA_APP,
                         &M::VIEWED_AR_WOODCUTTER_APP, &M::VIEWED_AR_HOUSE_APP};
  const std::map<char, bool*> flagOf = {{'R', flags[0]}, {'W', flags[1]}, {'G', flags[2]}, {'L', flags[3]}, {'H', flags[4]}};
  const char* const keys[] = {M::VIEWED_AR_REDCAP, M::VIEWED_AR_WOLF, M::VIEWED_AR_GRANDMA, M::VIEWED_AR_WOODCUTTER,
                              M::VIEWED_AR_HOUSE};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.face) + " with \"" + c.indicator + "\"");
    for (bool* f : flags) *f = false;
    for (const char* k : keys) e->Prefs().DeleteKey(k);
    if (flagOf.count(c.face)) *flagOf.at(c.face) = c.flagBefore;
    TavikStoriesGlobalVariables::indicatorAR = c.indicator;
    Data::trackableFound = kMarkers.at(c.face);
    EXPECT_EQ(Data::isUnlock("unused"), c.unlocked);
    if (flagOf.count(c.face)) {
      EXPECT_EQ(*flagOf.at(c.face), c.unlocked);
    }
    for (const char* k : keys) EXPECT_EQ(e->Prefs().HasKey(k), c.key && std::string(k) == c.key) << k;
    if (c.key) {
      EXPECT_EQ(e->Prefs().GetInt(c.key), 1);
    }
  }
}

TEST_F(CubeLife, TheFaceTheReaderPointsAtIsUnlockedInTheFindThatBuildsIt) {
  TavikStoriesGlobalVariables::indicatorAR = "wolf";
  Run("W+");
  EXPECT_TRUE(TavikStoriesManager::VIEWED_AR_WOLF_APP);
  EXPECT_EQ(e->Prefs().GetInt(TavikStoriesManager::VIEWED_AR_WOLF), 1);
}

TEST_F(CubeLife, TheFirstBuildRecordsThatTheChildHasACube) {
  TavikStoriesGlobalVariables::uiModeAR = true;
  Run("7+");  // a marker of no face is a cube seen too
  EXPECT_TRUE(TavikStoriesManager::HAVE_CUBE_APP);
  EXPECT_EQ(e->Prefs().GetInt(TavikStoriesManager::HAVE_CUBE), 1);
  EXPECT_FALSE(canvasAR->buttonGetCube->ActiveSelf());
  EXPECT_EQ(TavikReminderPlayTracking::TIME_LAPSE, 20);

  // Once recorded, a build leaves the screen alone.
  canvasAR->buttonGetCube->SetActive(true);
  TavikReminderPlayTracking::TIME_LAPSE = 1;
  Run("W+");
  EXPECT_TRUE(canvasAR->buttonGetCube->ActiveSelf());
  EXPECT_EQ(TavikReminderPlayTracking::TIME_LAPSE, 1);
}

// The handlers listen to the tracker: the virtual cube's face shown and taken away.
TEST_F(CubeLife, TheTrackersReportsDriveTheHandlers) {
  auto& service = e->GetService<TrackingService>();
  service.SetDatabaseFile(tracking_test::FixturePath("markers.json"));
  service.Initialise();
  service.StartCapture();
  service.ShowVirtualFace('W');
  for (int i = 0; i < 600 && !TavikStoriesManager::Cube1.experienceInCube; ++i) e.Frames(1);
  EXPECT_EQ(TavikStoriesManager::Cube1.currentExpInCube, kMarkers.at('W'));
  EXPECT_TRUE(handlers['W']->generation && handlers['W']->generation->generated);
  EXPECT_TRUE(Handler::isTracking);

  service.HideVirtualCube();
  for (int i = 0; i < 600 && TavikStoriesManager::Cube1.experienceInCube; ++i) e.Frames(1);
  EXPECT_FALSE(TavikStoriesManager::Cube1.experienceInCube);
  EXPECT_FALSE(Handler::isTracking);
  EXPECT_TRUE(handlers['W']->Waiting());
}
