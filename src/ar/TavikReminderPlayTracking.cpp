#include "ar/TavikReminderPlayTracking.h"

#include "core/TavikStoriesManager.h"

void TavikReminderPlayTracking::ResetCounterReminderPlay() {
  const bool activity = TavikStoriesManager::Exists() && TavikStoriesManager::Instance()->activityInitiated;
  if (!activity && !observingUI) SetStop();
}

void TavikReminderPlayTracking::SetStop() {
  stopTimer = false;
  timeLeft = TIME_LAPSE;
  needStopReminder = false;
  donePlayReminder = false;
}
