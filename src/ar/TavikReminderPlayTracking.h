#pragma once
// The AR camera screen's reminder picture: which face's picture it shows when it asks
// the child for the cube (0 the companion, 1 to 5 the girl, the wolf, the grandmother,
// the woodcutter and the house). Set by the reader when it points at an experience. One
// copy per process.

class TavikReminderPlayTracking {
 public:
  static inline int spriteMarker = 0;
  static void ResetClassWideState() { spriteMarker = 0; }
};
