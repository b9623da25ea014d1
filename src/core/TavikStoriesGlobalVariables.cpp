/*
 * Registers the settings that scenes fill in and puts class-wide values back to their starting
 * state. The two functions work on separate data: Describe names members of the instance, while
 * ResetClassWideState writes statics only. A reset therefore leaves colours, sprites and scene
 * references as they are, and the registered instance stays registered.
 */
#include "core/TavikStoriesGlobalVariables.h"

#include "ar/Speak.h"
#include "ui/TitleAdapter.h"
#include "ui/UIAnimations.h"

// Each name is spelled exactly like its member, and a new setting needs its own line here to be
// registered. isPersistent is absent because the Singleton base describes it.
void TavikStoriesGlobalVariables::Describe(platform::TypeBuilder<TavikStoriesGlobalVariables>& t) {
  using G = TavikStoriesGlobalVariables;
  t.Field("homeScene", &G::homeScene)
      .Field("storyViewScene", &G::storyViewScene)
      .Field("touchSensitivity", &G::touchSensitivity)
      .Field("animationsSpeedInMilliseconds", &G::animationsSpeedInMilliseconds)
      .Field("storySceneBGColor", &G::storySceneBGColor)
      .Field("storySceneNightBGColor", &G::storySceneNightBGColor)
      .Field("containerColor", &G::containerColor)
      .Field("containerNightShiftColor", &G::containerNightShiftColor)
      .Field("lineWindowsColor", &G::lineWindowsColor)
      .Field("lineWindowsNightShiftColor", &G::lineWindowsNightShiftColor)
      .Field("textNormalColor", &G::textNormalColor)
      .Field("textNightShiftColor", &G::textNightShiftColor)
      .Field("dialogueNormalColor", &G::dialogueNormalColor)
      .Field("blueTavik", &G::blueTavik)
      .Field("greyButtons", &G::greyButtons)
      .Field("langActiveColor", &G::langActiveColor)
      .Field("chapterPageNormalColor", &G::chapterPageNormalColor)
      .Field("chapterPageLockedColor", &G::chapterPageLockedColor)
      .Field("chapterNumberNormalColor", &G::chapterNumberNormalColor)
      .Field("chapterNumberLockedColor", &G::chapterNumberLockedColor)
      .Field("chapterTitleNormalColor", &G::chapterTitleNormalColor)
      .Field("chapterTitleLockedColor", &G::chapterTitleLockedColor)
      .Field("canvasMain", &G::canvasMain)
      .Field("sliderFontSize", &G::sliderFontSize)
      .Field("sliderVelocity", &G::sliderVelocity)
      .Field("imgBubbleExpSegment", &G::imgBubbleExpSegment)
      .Field("storiesViewPreviousPage", &G::storiesViewPreviousPage)
      .Field("storiesViewNextPage", &G::storiesViewNextPage)
      .Field("imgSoundBtn", &G::imgSoundBtn)
      .Field("spriteSoundOn", &G::spriteSoundOn)
      .Field("spriteSoundOff", &G::spriteSoundOff)
      .Field("homeLibraryBtn", &G::homeLibraryBtn)
      .Field("UITop", &G::UITop)
      .Field("homeTitleAdapter", &G::homeTitleAdapter)
      .Field("animHomeTitleIcon", &G::animHomeTitleIcon)
      .Field("companionSpeak", &G::companionSpeak);
}

void TavikStoriesGlobalVariables::ResetClassWideState() {
  // These values repeat the initialisers in the class by hand. Change a default in both places, or
  // a reset will start from a different state than a fresh process.
  initialFontSizeTextBubbleTablet = 13;
  initialFontSizeTextBubblePhone = 8;
  lineSpaceTablet = 1.1f;
  lineSpacePhone = 1.0f;
  fontSizeBubbles = 0;
  indicatorAR.clear();
  // Assigning replaces the whole list, so names added or removed since the start are undone as
  // well.
  optionsPadlockClips = {"companion_continue_reading_unlock_exp", "companion_read_story_unlock_exp"};
  // The chain clears all four flags, among them fromARStorie, which ButtonHome also lowers when
  // leaving the AR camera.
  fromStorie = fromARStorie = uiModeAR = uiModeStorie = false;
}
