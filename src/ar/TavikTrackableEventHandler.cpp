/*
 * Drives one marker's experience from its status reports: a Tracked report shows it and builds or
 * resumes it, any other report hides and pauses it and starts its timed removal. The handlers meet
 * in shared state: Cube1 records which face holds the cube, and the found and lost names in
 * TavikDataTrackable belong to all faces. The generation record tells a find whether there is
 * something to resume. OnStart registers the callback that brings the reports, and OnDestroy
 * removes it before clearing the shared state.
 */
#include "ar/TavikTrackableEventHandler.h"

#include "ar/ARExperience.h"
#include "ar/TavikDataTrackable.h"
#include "ar/TavikGeneration.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/UICanvasAR.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

using platform::Object;
using Data = TavikDataTrackable;

namespace {

// Renderers and colliders on obj and every descendant, inactive ones included.
void SetShown(Object* obj, bool on) {
  for (auto* r : obj->GetComponentsInChildren<platform::Renderer>(true)) r->SetEnabled(on);
  for (auto* c : obj->GetComponentsInChildren<platform::Collider>(true)) c->SetEnabled(on);
}

void SetAnimationSpeed(Object* obj, float speed) {
  for (auto* a : obj->GetComponentsInChildren<platform::Animator>()) a->speed = speed;
}

}  // namespace

void TavikTrackableEventHandler::Describe(platform::TypeBuilder<TavikTrackableEventHandler>& t) {
  t.Field("playedFirstTracking", &TavikTrackableEventHandler::playedFirstTracking)
      .Field("generation", &TavikTrackableEventHandler::generation)
      .Field("numCube", &TavikTrackableEventHandler::numCube)
      .Field("canvasAR", &TavikTrackableEventHandler::canvasAR)
      .Field("companionPreprocessed", &TavikTrackableEventHandler::companionPreprocessed)
      .Field("marker", &TavikTrackableEventHandler::marker)
      .Op("OnTrackingFound", &TavikTrackableEventHandler::OnTrackingFound)
      .Op("OnTrackingLost", &TavikTrackableEventHandler::OnTrackingLost);
}

bool TavikTrackableEventHandler::StillAreTracking() { return TavikStoriesManager::Cube1.experienceInCube; }

// Returns a reference into the marker or this handler, so OnTrackingFound copies the name before
// using it further.
const std::string& TavikTrackableEventHandler::MarkerName() const { return marker ? marker->markerName : name_; }

void TavikTrackableEventHandler::OnStart() {
  marker = GetComponent<platform::MarkerTracker>();
  if (marker) {
    name_ = marker->markerName;
    // The callback holds a Ref instead of a bare this, and tests it, because a report may arrive
    // when the handler is gone.
    platform::Ref<TavikTrackableEventHandler> self(this);
    handlerId_ = marker->AddHandler([self](platform::MarkerTracker&, platform::MarkerStatus s) {
      if (self) self->OnTrackableStateChanged(s);
    });
  }
  Data::trackableFound.clear();
  Data::lastTrackable.clear();
  if (!canvasUIMain) canvasUIMain = GetEngine().Find("CanvasUI");
  if (canvasUIMain) canvasAR = canvasUIMain->GetComponent<UICanvasAR>();
}

void TavikTrackableEventHandler::OnDestroy() {
  if (marker && handlerId_) marker->RemoveHandler(handlerId_);
  auto& cube = TavikStoriesManager::Cube1;
  if (cube.experienceInCube && cube.currentExpInCube == MarkerName()) {
    cube.experienceInCube = false;
    cube.currentExpInCube.clear();
  }
  isTracking = false;
  Data::trackableFound.clear();
  Data::lastTrackable.clear();
}

void TavikTrackableEventHandler::OnTrackableStateChanged(platform::MarkerStatus newStatus) {
  if (newStatus == platform::MarkerStatus::Tracked)
    OnTrackingFound();
  else
    OnTrackingLost();
}

// Returns true when the face may go on. The digits are tried in rising order, so the lowest one in
// the name wins, not the first: "3_1" gives 1. A name with no digit from 1 to 8 leaves numCube as
// it was. Numbers other than 1 pass without claiming anything. For cube 1 a second Tracked report
// from the face already holding it also gets false, so the counters in OnTrackingFound do not move
// twice.
bool TavikTrackableEventHandler::AlreadyExitExperienceInCube(const std::string& name) {
  for (char d = '1'; d <= '8'; ++d) {
    if (name.find(d) != std::string::npos) {
      numCube = d - '0';
      break;
    }
  }
  if (numCube != 1) return true;
  auto& cube = TavikStoriesManager::Cube1;
  if (cube.experienceInCube) return false;
  cube.experienceInCube = true;
  cube.currentExpInCube = name;
  return true;
}

void TavikTrackableEventHandler::OnTrackingFound() {
  if (marker) name_ = marker->markerName;
  const std::string name = MarkerName();
  Data::trackableFound = name;
  if (!AlreadyExitExperienceInCube(name)) return;
  playedFirstTracking = true;
  shown_ = true;
  StopWaiting();  // this face is back: its experience stays

  Object* obj = GetObject();
  TavikGeneration* gen = obj->GetComponent<TavikGeneration>();
  if (gen) {
    // A return of the face. The title words' letter sequences that go on from here are
    // not built yet; the counters are kept for them.
    ++gen->iterationL1;
    if (TavikGeneration::twoLines && gen->wordL1Finish) ++gen->iterationL2;
  } else {
    gen = obj->AddComponent<TavikGeneration>();
  }
  generation = gen;
  SetShown(obj, true);
  Data::trackableFound = name;
  TrackingTheTrackable();
}

void TavikTrackableEventHandler::TrackingTheTrackable() {
  isTracking = true;
  Object* obj = GetObject();
  if (!obj || obj->IsDestroying()) return;
  Data::isUnlock(MarkerName());
  // A built experience is only resumed; the sounds are tested because they may have been destroyed
  // while paused. Otherwise LaunchExperience builds it and its result replaces the record.
  if (generation && generation->generated) {
    SetAnimationSpeed(obj, 1);
    for (auto& s : soundsInPause)
      if (s) s->UnPause();
    soundsInPause.clear();
    return;
  }
  generation = Data::LaunchExperience(generation.Get(), obj);
  if (canvasAR) canvasAR->ReviewGetCube();
}

void TavikTrackableEventHandler::OnTrackingLost() {
  if (generation) {
    if (!generation->wordL1Finish && generation->continueWordL1) generation->continueWordL1 = false;
    if (!generation->wordL2Finish && generation->continueWordL2) {
      GetEngine().GetLog().Warning(">> STOP <<");
      generation->continueWordL2 = false;
    }
  }
  Object* obj = GetObject();
  SetShown(obj, false);
  shown_ = false;
  // A face reported lost before any accepted find skips all this: it leaves the last name alone,
  // restarts no reminder and starts no wait.
  if (playedFirstTracking) Data::lastTrackable = MarkerName();
  if (obj->ActiveInHierarchy() && playedFirstTracking) {
    TavikReminderPlayTracking::ResetCounterReminderPlay();
    if (generation) generation->trackable = Data::lastTrackable;
    StopWaiting();  // one waiting sequence per face: a new loss starts it again
    wait_ = StartSequence(CountWaitTime(platform::Ref<Object>(obj)));
  }
  SetAnimationSpeed(obj, 0);
  for (auto* s : obj->GetComponentsInChildren<platform::AudioSource>()) {
    // Only sounds playing now are noted, so one already silent before the loss stays silent when
    // the face returns.
    if (!s->IsPlaying()) continue;
    s->Pause();
    soundsInPause.emplace_back(s);
  }
  EnableCube();
  // Must follow EnableCube: the result is false if this face has just released the cube, and true
  // while another face holds it.
  if (playedFirstTracking) isTracking = StillAreTracking();
}

void TavikTrackableEventHandler::EnableCube() {
  // Only the face that holds the cube frees it: a face found while the cube was taken
  // must not free it under the face shown.
  auto& cube = TavikStoriesManager::Cube1;
  if (numCube != 1 || cube.currentExpInCube != MarkerName()) return;
  cube.experienceInCube = false;
  cube.currentExpInCube.clear();
}

// With TIME_LIMIT 3 the check comes on the third tick, about 3 seconds after the loss. A limit of
// 0 or less skips the loop, so nothing is destroyed.
platform::Sequence TavikTrackableEventHandler::CountWaitTime(platform::Ref<Object> obj) {
  for (int i = 1; i <= TIME_LIMIT; ++i) {
    co_await platform::Wait(1.0f);
    if (i == TIME_LIMIT && obj && !shown_) DestroyExperience(obj.Get());
  }
  wait_ = {};
}

void TavikTrackableEventHandler::StopWaiting() {
  if (wait_) StopSequence(wait_);
  wait_ = {};
}

void TavikTrackableEventHandler::DestroyExperience(Object* obj) {
  platform::Engine& e = GetEngine();
  if (obj) {
    for (auto* x : obj->GetComponents<ARExperience>()) e.Destroy(x);
    if (auto* gen = obj->GetComponent<TavikGeneration>()) e.Destroy(gen);
    platform::Transform* t = obj->GetTransform();
    // The rising index needs Destroy to leave the child list unchanged until the loop ends;
    // otherwise every second child would be skipped.
    for (int i = 0; i < t->ChildCount(); ++i) e.Destroy(t->GetChild(i)->GetObject());
  }
  soundsInPause.clear();
  // Sends the next find down the build path, even if the record is still there.
  if (generation) generation->generated = false;
}
