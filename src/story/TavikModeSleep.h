#pragma once
// The sleep overlay: a dark full-screen panel that fades in over a second when sleep mode
// is turned on and out (then deactivates) when it is turned off. While sleep mode is on
// the reader treats cube experiences as plain text and quits at the end of the story.
// Sleep mode is never stored: every start begins with it off.
//
// The manager's SetModeSleep and UnsetModeSleep call it (the sleep switch's actions). It
// also keeps the reading options' sleep switch in step: on when sleep mode is turned on,
// off with its knob at the off place when it is turned off. Main thread only.

#include "platform/engine/Component.h"
#include "ui/TavikCanvasGroup.h"

class TavikModeSleep : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikModeSleep, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikModeSleep>& t);

  // The fade of this object; taken from it at start, or at the first use when sleep mode
  // is turned on before the overlay ever started (it then sits on an inactive object).
  platform::Ref<TavikCanvasGroup> cg;
  // Sleep mode is on; one value for the whole process.
  static inline bool actived = false;

  // If sleep mode is off: activates the overlay, fades it in over 1 s, turns
  // SLEEP_MODE_APP and actived on. In every case the sleep switch is marked on.
  void ActiveModeSleep();
  // If sleep mode is on: fades the overlay out over 1 s and deactivates it, turns
  // SLEEP_MODE_APP and actived off. In every case the sleep switch's knob jumps to its
  // off place and the switch is marked off.
  void DisableModeSleep();

  void OnStart() override;

 private:
  TavikCanvasGroup* Fade();
};
