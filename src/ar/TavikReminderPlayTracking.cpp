/*
 * Counts down while no marker is tracked and, when the time runs out, shows a visual reminder and,
 * depending on the cube and story flags, plays a voice line. OnUpdate drives it all through flags:
 * needStopReminder asks for a stop, stopTimer holds the countdown, and beginPlayReminder asks for
 * a restart. Restarts go through ResetCounterReminderPlay, which may refuse, and then SetStop. The
 * reminder voices alternate between two lists, each cycled by its own index.
 */
#include "ar/TavikReminderPlayTracking.h"

#include "ar/TavikTrackableEventHandler.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

using G = TavikStoriesGlobalVariables;
using M = TavikStoriesManager;

namespace {
constexpr float kLapseWithoutCube = 1;
constexpr float kLapse = 20;
}  // namespace

void TavikReminderPlayTracking::Describe(platform::TypeBuilder<TavikReminderPlayTracking>& t) {
  using R = TavikReminderPlayTracking;
  t.Field("sound", &R::sound)
      .Field("visualReminder", &R::visualReminder)
      .Field("maskVisualReminder", &R::maskVisualReminder)
      .Field("buttonGetCube", &R::buttonGetCube)
      .Field("markers", &R::markers)
      .Field("indicatorMarker", &R::indicatorMarker)
      .Field("nameSoundsGeneric", &R::nameSoundsGeneric)
      .Field("nameSoundsTracking", &R::nameSoundsTracking)
      .Field("typeSoundSelect", &R::typeSoundSelect)
      .Field("oneTime", &R::oneTime)
      .Op("ShowVisualReminder", &R::ShowVisualReminder)
      .Op("PlayVoiceReminder", &R::PlayVoiceReminder)
      .Op("StopReminder", &R::StopReminder)
      .Op("ShowIndicatorMarker", &R::ShowIndicatorMarker);
}

void TavikReminderPlayTracking::OnStart() {
  if (!M::HAVE_CUBE_APP) {
    TIME_LAPSE = kLapseWithoutCube;
  } else {
    if (G::uiModeAR) TIME_LAPSE = kLapse;
    // Tested last, so coming from a story wins over uiModeAR; with neither flag set, TIME_LAPSE
    // keeps the value it had.
    if (G::fromStorie) TIME_LAPSE = kLapseWithoutCube;
  }
  typeSoundSelect = TypeSoundName(typeSound::Generic);
  // Must follow the choice of TIME_LAPSE, which SetStop copies into timeLeft.
  ResetCounterReminderPlay();
}

void TavikReminderPlayTracking::OnUpdate() {
  if (beginPlayReminder) {
    // Set before the reset because SetStop clears it again. It stays true only if an activity
    // makes the reset refuse, and then the block below stops the reminder and skips the countdown.
    donePlayReminder = true;
    beginPlayReminder = false;
    observingUI = false;
    ResetCounterReminderPlay();
  }
  if (donePlayReminder) {
    if (!stopTimer) StopReminder();
    return;
  }
  if (!G::fromARStorie) {
    if (oneTime && M::HAVE_CUBE_APP) {
      oneTime = false;
      ShowVisualReminder();
    }
    if (GetEngine().GetService<platform::Input>().PointerUpThisFrame()) {
      if (sound && sound->IsPlaying()) sound->Stop();
      ResetCounterReminderPlay();
    }
  }
  // Comes after the pointer check, so a release in this frame can cancel a pending stop, unless an
  // activity or observingUI blocks the reset.
  if (needStopReminder) StopReminder();
  if (stopTimer) return;
  timeLeft -= GetEngine().GetTime().deltaTime;

  if (timeLeft <= 0) {
    platform::Log& log = GetEngine().GetLog();
    if (G::fromARStorie) {
      if (oneTime) {
        oneTime = false;
        ShowVisualReminder();
      }
    } else if (M::HAVE_CUBE_APP) {
      ShowVisualReminder();
      PlayVoiceReminder();
    } else if (oneTime) {
      log.Info("<ar> - NOT HAVE CUBE");
      oneTime = false;
      ShowVisualReminder();
      // The first reminder without a cube comes after 1 second and later ones every 20, because
      // timeLeft is refilled below from the new value.
      TIME_LAPSE = kLapse;
      beginPlayReminder = true;
    } else {
      log.Info("<ar> - WAITING CUBE");
      ShowVisualReminder();
      PlayVoiceReminder();
    }
    timeLeft = TIME_LAPSE;
  }

  if (TavikTrackableEventHandler::isTracking) {
    // Stopped in the next frame; the countdown stays stopped until a loss restarts it.
    timeLeft = TIME_LAPSE;
    needStopReminder = true;
    // Lets the visual appear again during an AR story, at the first lapse after the countdown
    // restarts.
    oneTime = true;
  }
}

void TavikReminderPlayTracking::ShowVisualReminder() {
  GetEngine().GetLog().Info("<ar><ui> - ShowVisualReminder()");
  if (visualReminder) visualReminder->SetActive(true);
  if (platform::Animator* mask = maskVisualReminder ? maskVisualReminder->GetComponent<platform::Animator>() : nullptr) {
    mask->SetBool(kTouchCorrect, true);
    mask->speed = kMaskSpeed;
  }
  if (buttonGetCube && !M::HAVE_CUBE_APP) buttonGetCube->SetActive(true);
}

void TavikReminderPlayTracking::PlayVoiceReminder() {
  std::string path = "Sounds/" + LanguageCode(M::LANGUAGE_APP);
  if (typeSoundSelect == TypeSoundName(typeSound::Generic)) {
    if (nameSoundsGeneric.empty()) return;
    // Brings the index back into range if the list has become shorter. With three names, index 2
    // plays the last and the next turn of this type starts at 0.
    nG %= static_cast<int>(nameSoundsGeneric.size());
    path += kGenericFolder + nameSoundsGeneric[static_cast<size_t>(nG)];
    nG = (nG + 1) % static_cast<int>(nameSoundsGeneric.size());
    typeSoundSelect = TypeSoundName(typeSound::Tracking);
  } else {
    if (nameSoundsTracking.empty()) return;
    nT %= static_cast<int>(nameSoundsTracking.size());
    path += kTrackingFolder + nameSoundsTracking[static_cast<size_t>(nT)];
    nT = (nT + 1) % static_cast<int>(nameSoundsTracking.size());
    typeSoundSelect = TypeSoundName(typeSound::Generic);
  }
  // The index and the type have already moved on, so a missing source still uses up the turn.
  if (!sound) return;
  sound->clip = platform::LoadClip(GetEngine(), path);
  sound->Play();
}

void TavikReminderPlayTracking::StopReminder() {
  if (visualReminder) visualReminder->SetActive(false);
  if (sound) sound->Stop();
  // Holds the countdown until SetStop clears it; timeLeft is left as it is.
  stopTimer = true;
  needStopReminder = false;
}

void TavikReminderPlayTracking::ShowIndicatorMarker() {
  if (!indicatorMarker || spriteMarker < 0 || spriteMarker >= static_cast<int>(markers.size())) return;
  indicatorMarker->sprite = markers[static_cast<size_t>(spriteMarker)];
}

void TavikReminderPlayTracking::ResetCounterReminderPlay() {
  // Exists is asked before Instance, so a missing manager counts as no activity. While an activity
  // runs or observingUI is set, the timer and its flags stay untouched.
  const bool activity = M::Exists() && M::Instance()->activityInitiated;
  if (!activity && !observingUI) SetStop();
}

// Starts a fresh, full countdown by clearing the flags that would hold or end it.
void TavikReminderPlayTracking::SetStop() {
  stopTimer = false;
  timeLeft = TIME_LAPSE;
  needStopReminder = false;
  donePlayReminder = false;
}

void TavikReminderPlayTracking::StopReminderByObservingUI() {
  needStopReminder = true;
  // Keeps pointer releases from restarting the countdown; OnUpdate clears it when
  // beginPlayReminder is set.
  observingUI = true;
}
