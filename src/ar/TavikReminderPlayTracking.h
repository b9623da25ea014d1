#pragma once
// The AR camera screen's reminder: the countdown, with no face recognised, before the
// child is asked for the cube, and which face's picture it shows when it asks (0 the
// companion, 1 to 5 the girl, the wolf, the grandmother, the woodcutter and the house;
// set by the reader when it points at an experience). One copy per process.

class TavikReminderPlayTracking {
 public:
  static inline int spriteMarker = 0;
  static inline float TIME_LAPSE = 0;  // seconds without recognition before a reminder
  static inline float timeLeft = 0;    // the countdown
  static inline bool stopTimer = false;
  static inline bool donePlayReminder = false;
  static inline bool needStopReminder = false;
  static inline bool observingUI = false;

  // Called on every loss of a face: unless an activity is open or the child is looking at
  // the interface, the countdown restarts from TIME_LAPSE (SetStop).
  static void ResetCounterReminderPlay();
  static void SetStop();

  static void ResetClassWideState() {
    spriteMarker = 0;
    TIME_LAPSE = timeLeft = 0;
    stopTimer = donePlayReminder = needStopReminder = observingUI = false;
  }
};
