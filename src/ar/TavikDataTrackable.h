#pragma once
// The state shared by the cube's face markers, and the unlock records of the story's
// experiences. So far it holds what the story reader needs: the hub's unlock. Main thread
// only.

#include "platform/engine/Component.h"

class TavikDataTrackable : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikDataTrackable, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikDataTrackable>&) {}

  // The hub opens for good: logs the warning ">> UnlockHub", sets VIEWED_AR_HUB_APP and
  // stores 1 under "VIEWED_AR_HUB". Called by the reader at the story's end.
  static void UnlockHub();
};
