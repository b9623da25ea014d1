#pragma once
// The state shared by the cube's face markers (which marker was found and lost last), the
// choice of what to build for the face found, and the unlock records of the story's
// experiences. The component itself has no behaviour: every operation is class-wide.
// Main thread only.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class TavikGeneration;

class TavikDataTrackable : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikDataTrackable, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikDataTrackable>&) {}

  static inline std::string trackableFound;  // the marker reported found last, ignored finds included
  static inline std::string lastTrackable;   // the marker reported lost last, once it had been found

  // Builds the experience of the face trackableFound names on the marker object obj and
  // returns gen: gen is marked generated and its iterationL1 counted. The faces' scenes
  // are not built yet, so every face builds nothing (as a marker of no face does).
  static TavikGeneration* LaunchExperience(TavikGeneration* gen, platform::Object* obj);

  // The unlock test of the story face trackableFound names (girl, wolf, grandmother,
  // woodcutter, house; the companion's face and any other name give false): true when its
  // VIEWED_AR_*_APP flag is set; else, when indicatorAR is the face's story ("wolf"...),
  // sets the flag, stores 1 under its key ("VIEWED_AR_WOLF"...) and gives true; else
  // clears the flag and gives false. The argument is not used.
  static bool isUnlock(const std::string& name);

  // The hub opens for good: logs the warning ">> UnlockHub", sets VIEWED_AR_HUB_APP and
  // stores 1 under "VIEWED_AR_HUB". Called by the reader at the story's end.
  static void UnlockHub();

  static void ResetClassWideState() {
    trackableFound.clear();
    lastTrackable.clear();
  }
};
