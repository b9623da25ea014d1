#pragma once
// The companion of the manager: settings the scenes configure (colours, scene names) and
// a few class-wide values.

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/engine/Math.h"

class TavikStoriesGlobalVariables : public Singleton<TavikStoriesGlobalVariables> {
 public:
  TAVIK_COMPONENT(TavikStoriesGlobalVariables, Singleton<TavikStoriesGlobalVariables>)
  static void Describe(platform::TypeBuilder<TavikStoriesGlobalVariables>& t);

  // ---- class-wide values ----
  static inline int initialFontSizeTextBubbleTablet = 13;
  static inline int initialFontSizeTextBubblePhone = 8;
  static inline float lineSpaceTablet = 1.1f;
  static inline float lineSpacePhone = 1.0f;
  static inline int fontSizeBubbles = 0;
  // The story experience the reader offers now: "redcap", "wolf", "grandma",
  // "woodcutter", "house", "normal" or empty.
  static inline std::string indicatorAR;
  static inline std::string namePackageAndroid = "org.tavik.stories";
  static inline std::vector<std::string> optionsPadlockClips = {"companion_continue_reading_unlock_exp",
                                                                "companion_read_story_unlock_exp"};
  static inline bool fromStorie = false, fromARStorie = false, uiModeAR = false, uiModeStorie = false;

  // ---- set in the scene ----
  std::string homeScene = "stories_main";
  std::string storyViewScene = "stories_view";
  float touchSensitivity = 0.5f;
  int animationsSpeedInMilliseconds = 200;
  platform::Color storySceneBGColor, storySceneNightBGColor;
  platform::Color containerColor, containerNightShiftColor, lineWindowsColor, lineWindowsNightShiftColor;
  platform::Color textNormalColor, textNightShiftColor, dialogueNormalColor, blueTavik, greyButtons, langActiveColor;
  platform::Color chapterPageNormalColor, chapterPageLockedColor, chapterNumberNormalColor, chapterNumberLockedColor,
      chapterTitleNormalColor, chapterTitleLockedColor;

  static void ResetClassWideState();
};
