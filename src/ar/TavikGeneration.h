#pragma once
// What has been built on one face's marker object, and how far its title words have got.
// Added by the face's handler at its first accepted find and destroyed with the face's
// experience. Main thread only.

#include <string>

#include "platform/engine/Component.h"

class TavikGeneration : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikGeneration, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikGeneration>& t);

  // Whether the title has two lines of words; shared by every face.
  static inline bool twoLines = false;

  bool generated = false;  // an experience has been built on this marker
  std::string trackable;   // the marker this record belongs to, written on each loss
  int iterationL1 = 0;     // finds of the face since the build (first line of words)
  int iterationL2 = 0;     // the same for the second line, once the first is finished
  bool wordL1Finish = false;    // every letter of the first word is in place
  bool wordL2Finish = false;
  bool continueWordL1 = false;  // the first word's letters are being added now
  bool continueWordL2 = false;

  static void ResetClassWideState() { twoLines = false; }
};
