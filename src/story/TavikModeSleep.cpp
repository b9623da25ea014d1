/*
 * Switches sleep mode on and off for the whole process and keeps the overlay's fade,
 * SLEEP_MODE_APP and the sleep switch in step. The static actived flag guards both operations, so
 * a repeated call starts no second fade. The switch is updated outside that guard.
 */
#include "story/TavikModeSleep.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "story/StoryReadingOptionsController.h"
#include "story/SwitchController.h"

namespace {

constexpr float kFadeSeconds = 1;

// The reading options' sleep switch, or nullptr when the scene has none.
SwitchController* SleepSwitch() {
  StoryReadingOptionsController* options = TavikStoriesManager::Instance()->readingOptionsCtrl.Get();
  return options ? options->switchModeSleep.Get() : nullptr;
}

}  // namespace

void TavikModeSleep::Describe(platform::TypeBuilder<TavikModeSleep>& t) {
  t.Field("cg", &TavikModeSleep::cg)
      .Op("ActiveModeSleep", &TavikModeSleep::ActiveModeSleep)
      .Op("DisableModeSleep", &TavikModeSleep::DisableModeSleep);
}

void TavikModeSleep::OnStart() { Fade(); }

TavikCanvasGroup* TavikModeSleep::Fade() {
  // Looked up on demand, because ActiveModeSleep can run before OnStart has filled cg.
  if (!cg) cg = GetComponent<TavikCanvasGroup>();
  return cg.Get();
}

void TavikModeSleep::ActiveModeSleep() {
  if (!actived) {
    GetObject()->SetActive(true);
    if (TavikCanvasGroup* fade = Fade()) StartSequence(fade->FadeIn(kFadeSeconds));
    TavikStoriesManager::SLEEP_MODE_APP = true;
    actived = true;
  }
  // Runs even when sleep mode was already on, so a switch that was out of step is marked again.
  if (SwitchController* s = SleepSwitch()) s->actived = true;
}

void TavikModeSleep::DisableModeSleep() {
  if (actived) {
    if (TavikCanvasGroup* fade = Fade()) StartSequence(fade->FadeOut(kFadeSeconds, true));
    TavikStoriesManager::SLEEP_MODE_APP = false;
    actived = false;
  }
  if (SwitchController* s = SleepSwitch()) {
    s->SetNowRightSwitch();
    s->actived = false;
  }
}
