#pragma once
// The companion of the manager: settings the scenes configure (colours, sprites, sliders,
// scene names) and a few class-wide values. References a scene leaves empty are skipped
// by those who use them.

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

class Speak;
class TitleAdapter;
class UIAnimations;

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
  platform::Ref<platform::CanvasGroup> canvasMain;  // the main user interface
  platform::Ref<platform::Slider> sliderFontSize;   // the reading options' font size...
  platform::Ref<platform::Slider> sliderVelocity;   // ...and audio speed
  // One per story experience: girl, wolf, grandmother, woodcutter, house.
  std::vector<std::shared_ptr<platform::Sprite>> imgBubbleExpSegment;
  platform::Ref<platform::Button> storiesViewPreviousPage, storiesViewNextPage;  // the reader's page buttons
  platform::Ref<platform::Image> imgSoundBtn;  // shows spriteSoundOn or spriteSoundOff
  std::shared_ptr<platform::Sprite> spriteSoundOn, spriteSoundOff;
  platform::Ref<platform::Image> homeLibraryBtn;  // the library button's picture
  platform::Ref<platform::Animator> UITop;         // the top bar's show and hide
  platform::Ref<TitleAdapter> homeTitleAdapter;    // the home screen's title
  platform::Ref<UIAnimations> animHomeTitleIcon;   // the home title's icon
  platform::Ref<Speak> companionSpeak;             // the companion's speech player

  static void ResetClassWideState();
};
