/*
 * Registers the per-marker fields under their own names; the class-wide twoLines is left out, and
 * nothing here changes the values, which other code reads and writes.
 */
#include "ar/TavikGeneration.h"

void TavikGeneration::Describe(platform::TypeBuilder<TavikGeneration>& t) {
  t.Field("generated", &TavikGeneration::generated)
      .Field("trackable", &TavikGeneration::trackable)
      .Field("iterationL1", &TavikGeneration::iterationL1)
      .Field("iterationL2", &TavikGeneration::iterationL2)
      .Field("wordL1Finish", &TavikGeneration::wordL1Finish)
      .Field("wordL2Finish", &TavikGeneration::wordL2Finish)
      .Field("continueWordL1", &TavikGeneration::continueWordL1)
      .Field("continueWordL2", &TavikGeneration::continueWordL2);
}
