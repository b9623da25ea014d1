// Every class-wide value of the storybook back to what a new process has: for tests and
// benchmarks that run several engines, one after the other, in one process.

#include "ar/CompanionSentences.h"
#include "ar/TavikDataTrackable.h"
#include "ar/TavikGeneration.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/TavikTrackableEventHandler.h"
#include "ar/UIViewManager.h"
#include "activities/draw/DDrawer.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "library/StoryGalleryController.h"
#include "story/Tale.h"
#include "story/TavikModeSleep.h"
#include "story/TavikStoryBubbleFixer.h"
#include "story/TavikStorySegment.h"
#include "ui/UIResize.h"
#include "scenes/Scenes.h"

void ResetStorybookClassWideState() {
  TavikStoriesManager::ResetClassWideState();
  TavikStoriesGlobalVariables::ResetClassWideState();
  UIResize::ResetClassWideState();
  CompanionSentences::ResetClassWideState();
  UISceneLoader::ResetClassWideState();
  LanguageSelector::ResetClassWideState();
  TavikReminderPlayTracking::ResetClassWideState();
  TavikTrackableEventHandler::ResetClassWideState();
  UIViewManager::ResetClassWideState();
  TavikDataTrackable::ResetClassWideState();
  TavikGeneration::ResetClassWideState();
  TavikModeSleep::actived = false;
  Tale::ResetClassWideState();
  TavikStoryBubbleFixer::ResetClassWideState();
  TavikStorySegment::ResetClassWideState();
  DDrawer::cancel_stroke = false;
  StoryGalleryController::ResetClassWideState();
}
