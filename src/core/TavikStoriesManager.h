#pragma once
// The one global manager: the user's settings and the child's progress, both as
// class-wide values that every screen reads directly and as entries of the persistent
// store; the preference keys of the whole system; language, sound, night and sleep mode;
// the cube face table.

#include <memory>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/Singleton.h"
#include "core/TavikCube.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

class DialogueController;
class GlobalSoundsManager;
class LanguageSelector;
class StoryManager;
class StoryPageController;
class NightShift;
class ScreenOverlayHelper;
class Storyteller;
class TavikCanvasGroup;
class StoryLanguageOptionsController;
class StoryReadingOptionsController;
class Tale;
class TavikModeSleep;
class UIResize;

class TavikStoriesManager : public Singleton<TavikStoriesManager> {
 public:
  TAVIK_COMPONENT(TavikStoriesManager, Singleton<TavikStoriesManager>)
  static void Describe(platform::TypeBuilder<TavikStoriesManager>& t);

  // ---- preference keys ----
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static constexpr const char* CAMERA_MODE = "CAMERA_MODE";
  static constexpr const char* NARRATION_MODE = "NARRATION_MODE ";  // the key ends with a blank
  static constexpr const char* NIGHT_MODE = "NIGHT_MODE";
  static constexpr const char* SLIDER_POS_FONT_SIZE = "SLIDER_POS_FONT_SIZE";
  static constexpr const char* SLIDER_POS_AUDIO_SPEED = "SLIDER_POS_AUDIO_SPEED";
  static constexpr const char* SOUND_MODE = "SOUND_MODE";
  static constexpr const char* HAVE_CUBE = "HAVE_CUBE_APP";
  static constexpr const char* VIEWED_AR_REDCAP = "VIEWED_AR_REDCAP";
  static constexpr const char* VIEWED_AR_WOLF = "VIEWED_AR_WOLF";
  static constexpr const char* VIEWED_AR_GRANDMA = "VIEWED_AR_GRANDMA";
  static constexpr const char* VIEWED_AR_WOODCUTTER = "VIEWED_AR_WOODCUTTER";
  static constexpr const char* VIEWED_AR_HOUSE = "VIEWED_AR_HOUSE";
  static constexpr const char* VIEWED_AR_HUB = "VIEWED_AR_HUB";
  // The resource folder of the story text databases.
  static constexpr const char* PATH_TEXT_STORY = "Text Story/";

  // ---- class-wide state (one copy per process; survives scene loads) ----
  static inline LANGUAGES LANGUAGE_APP = LANGUAGES::EN;
  static inline CAMERA_MODES CAMERA_MODE_APP = CAMERA_MODES::FRONT;
  static inline bool NARRATION_MODE_APP = false;  // narration runs now
  static inline bool ACTIVED_NARRATION_MODE_APP = false;  // the user's narration setting
  static inline bool NIGHT_MODE_APP = false;
  static inline bool SOUND_MODE_APP = false;
  static inline float SLIDER_POS_FONT_SIZE_APP = 0;
  static inline float SLIDER_POS_AUDIO_SPEED_APP = 0;
  static inline bool SLEEP_MODE_APP = false;  // never stored
  static inline bool HAVE_CUBE_APP = false;
  static inline bool VIEWED_AR_REDCAP_APP = false;
  static inline bool VIEWED_AR_WOLF_APP = false;
  static inline bool VIEWED_AR_GRANDMA_APP = false;
  static inline bool VIEWED_AR_WOODCUTTER_APP = false;
  static inline bool VIEWED_AR_HOUSE_APP = false;
  static inline bool VIEWED_AR_HUB_APP = false;
  static inline TavikTracking::TavikCube Cube1;
  static inline bool camFrontActived = false;
  static inline bool changeStatusCamera = false;
  static inline bool chaptersOpened = false;
  static inline int chapterSelected = 0;  // 1 to 4; the reader treats 0 as 1
  static inline std::string lastListener;
  static inline bool soundOn = true;

  // ---- fields set in the scene ----
  LANGUAGES lang = LANGUAGES::EN;  // kept equal to LANGUAGE_APP
  // The book the library selected, as the path of its registered object template: a
  // template outlives the library's scene, where an object of it would not.
  std::string initialStory;
  std::string story_selected;
  // The language window's selectors: [0] English, [1] Spanish (either may be missing).
  std::vector<platform::Ref<LanguageSelector>> languageSelectors;
  platform::Ref<UIResize> uiResize;
  std::vector<platform::Ref<platform::Object>> uiHomeOptions, uiStoryOptions, uiCameraAROnlyOptions,
      uiCameraARStorieOptions, uiInitialElements;
  std::vector<platform::Ref<platform::Object>> uiLinesWindows;
  platform::Ref<platform::Object> bubbleExpSegment;
  platform::Ref<platform::Object> buttonBack;
  platform::Ref<StoryReadingOptionsController> readingOptionsCtrl;  // reading options window
  platform::Ref<StoryLanguageOptionsController> languageOptionsCtrl;  // language window
  platform::Ref<GlobalSoundsManager> globalSoundsManager;  // taken at start from this object
  bool activityInitiated = false;
  std::vector<platform::Ref<platform::Object>> backgroundsButtonModeCameraStory, backgroundsButtonModeCamera;
  platform::Ref<TavikModeSleep> modeSleep;  // the sleep overlay
  platform::Ref<Tale> taleStorie;  // set by the sequencer itself
  platform::Ref<NightShift> nightShiftScr;  // the main camera's, looked up on first use
  platform::Ref<platform::CanvasGroup> buttonBackCG;  // the back button's group
  platform::Ref<platform::Button> buttonARVR;  // the camera button, with its animation ("go")
  platform::Ref<platform::Animator> uiTop;  // the top bar's show and hide ("show")
  platform::Ref<Storyteller> comStoryteller;  // the narrator's face
  platform::Ref<ScreenOverlayHelper> screenOverlayHelper;  // full-screen fades
  platform::Ref<TavikCanvasGroup> cgb;  // bubbleExpSegment's fade, looked up on first use
  platform::Ref<StoryManager> storyManager;  // a page set's manager, when a scene holds one
  platform::Ref<StoryPageController> storyPageController;  // its page shown
  platform::Ref<DialogueController> dialogueCtrl;  // the companion's dialogue box

  // ---- entry points ----
  // Replaces the singleton's creation step: the manager is registered by the scene search
  // of the first Instance(), and kept across loads because it shares its object with the
  // global sound manager, whose creation step marks that object persistent.
  void OnCreate() override;
  // Selects the initial book, fills the cube table and starts watching failed loads.
  void OnStart() override;
  // Notices a scene that loaded: a way back after a failed load has succeeded.
  void OnUpdate() override;
  void OnDestroy() override;

  // ---- preferences ----
  // Reads every key into the class-wide state and applies it; the font-size and
  // audio-speed sliders of the settings holder take the stored positions.
  void ReviewPreferences();
  // First-start language choice from the system language.
  void DetectLanguage();
  // Makes lang current, stores it, marks the language selectors there are (selector 0
  // English, 1 Spanish: the current one selected, the other deselected) and refreshes
  // every active TextLanguage.
  void setLanguage(LANGUAGES lang);

  // ---- sound ----
  // Sound on or off: the flags, the master volume, the stored setting and the sound
  // button's picture (spriteSoundOn or spriteSoundOff on imgSoundBtn of the settings holder).
  void EnableSound();
  void DisableSound();
  void ReviewSound();  // toggles

  // ---- night mode ----
  // Night mode on or off for every night-aware component (they join as they arrive): the
  // main camera's NightShift, the reading options and the language window.
  void SetNightShift();
  void UnsetNightShift();
  // Recolour the separator lines of the option windows (uiLinesWindows) only: the image of
  // each with lineWindowsNightShiftColor, or lineWindowsColor, of the settings holder.
  void SetNightShiftLinesWindows();
  void UnsetNightShiftLinesWindows();

  // ---- sleep mode ----
  // Forward to modeSleep's ActiveModeSleep and DisableModeSleep (nothing without one).
  void SetModeSleep();
  void UnsetModeSleep();

  // ---- layout ----
  // Tablet rule: a main canvas wider than 250 units (w in the canvas's own units).
  static bool IsTablet(float w) { return w > 250; }
  // The font-size slider's range: 1 to 5 on a tablet (UIResize::wcanvas), 1 to 4 on a phone.
  void SetRangeSliderFontSize();

  // ---- the library's selection ----
  // The selected book by its template path; GetStorySelected is null when no template of
  // that path is registered (or none was selected).
  void SetStorySelected(const std::string& path) { story_selected = path; }
  const platform::Template* GetStorySelected() const;

  // ---- page navigation (a StoryManager's page set) ----
  void setStoryPageController(StoryPageController* page);
  void setStoryManager(StoryManager* m);
  StoryManager* getStoryManager() const;
  // Switch the page set's swipes off and on (nothing without a page set).
  void lockStorySwipe();
  void unlockStorySwipe();

  // ---- the cube ----
  void SetCubes();
  void SetCameraFront() {}
  void SetCameraBack() {}
  void ChangeCameraDirectionInDevice() {}

  // ---- view modes (TavikStoriesManagerViews.cpp) ----
  // Each switches some control groups and leaves the others; they are not exclusive.
  // Home: the main canvas fades in, the AR and reader groups go, the home group and the
  // home title come. Story: the AR-only and home groups go, the reader group comes.
  // Camera AR / camera AR from a story: their group comes, the language button moves.
  void SetUIHomeModeView();
  void SetUIStoryModeView();
  void SetUICameraARModeView();
  void SetUICameraARStorieModeView();
  // Group switching: every object of the group is activated (act) or deactivated as
  // needed, then faded in, or out and deactivated, over 1 s by its TavikCanvasGroup.
  // Switching a group off leaves on the members of `staying`, the group of the view being
  // entered: turned off for a moment, the companion would stop the line it is saying.
  void EnableUIHomeOptions(bool act, const std::vector<platform::Ref<platform::Object>>& staying = {});
  // Also moves the language button for the reader.
  void EnableUIStoriesOptions(bool act, const std::vector<platform::Ref<platform::Object>>& staying = {});
  void EnableUICameraAROnlyOptions(bool act);
  void EnableUICameraARStorieOptions(bool act);
  void Enable2DCompanion(bool act);
  // Shows (true) or hides every background of backgroundsButtonModeCameraStory.
  void EnableBackgroundUICameraARMode(bool s);
  // Hides the home, reader and AR-only groups, leaving the companion and its dialogue.
  void OnlyCompanionDialogue();
  void BeginFade(TavikCanvasGroup* pCG, bool b);
  void ShowInitialObjects();
  void MoveLanguageButtonStory();
  // 1 s fades of a whole canvas group; the fade out deactivates it at 0.
  platform::Sequence FadeInCanvas(platform::Ref<platform::CanvasGroup> cg);
  platform::Sequence FadeOutCanvas(platform::Ref<platform::CanvasGroup> cg);

  // ---- buttons and bars ----
  void ShowButtonBack();
  void HideButtonBack();
  void ShowUITop();
  void HideUITop();
  // Only the tag "GO_TO_AR" binds an action (the back button opens the AR camera); a
  // new listener replaces the last.
  void AddEventListenerButtonExit(const std::string& c, bool hideLeverBar);
  void RemoveEventListenerButtonExit();
  void PlayAnimButtonARVR();
  void StopAnimButtonARVR();
  // The camera button's added actions are replaced: it opens the AR camera (the normal
  // one also clears the story experience) or the forest. Persistent actions stay.
  void AddAREventButtonARVR();
  void AddNormalAREventButtonARVR();
  void AddForestEventButtonARVR();
  // The story experience offered now ("redcap_exp" ... "house_exp", else "normal"):
  // indicatorAR and the AR screen's reminder picture.
  void SetImageIndicator(const std::string& n);
  // The experience bubble's picture for n; any other name clears it.
  void SetImageBubbleExpSegment(const std::string& n);
  // Show: the unlock sound, the camera button in blueTavik, the bubble fades in over 1 s.
  // Hide (only when the bubble shows): the button in greyButtons, the bubble hidden at once.
  void ShowBubbleExpSegment(bool show);

  // ---- scene changes (TavikStoriesManagerScenes.cpp) ----
  // Each first stops the companion's speech. The library and the reader are opened
  // directly; the AR camera, the activities and the way back from them through "loader".
  void LoadStoryViewScene();
  void LoadHomeSceneFromStory();
  void LoadHomeSceneWithLoader();
  void LoadDrawActivity();
  void LoadForestActivity();
  void LoadReadingComprehensionActivity();
  void LoadARScene();
  // The AR/VR button's persistent action: from the library it opens the AR camera (its
  // added actions removed); elsewhere it marks that the reader is to resume afterwards.
  void SeTypeExperienceStorie();

  // ---- loads that fail ----
  // A load through the loader could not be made (failed: the scene asked for, empty for
  // none; from: the scene that asked). Back to the reader at the next segment when the
  // reader asked for the AR camera or the forest; else back to `from` by its usual route
  // (library and reader directly, others through the loader); to the library when there
  // is no target or no way back, or the way back fails too; when even the library fails,
  // one error and the application ends with status 1.
  void ReturnFromFailedLoad(const std::string& failed, const std::string& from);
  // Watches a load the loader let activate: the loader is gone by the time a builder
  // that throws is seen.
  void FollowLoaderRequest(std::shared_ptr<platform::SceneLoad> load, const std::string& from);

  // Puts every class-wide value back to its initial value, as at a fresh process start.
  static void ResetClassWideState();

 private:
  // nightShiftScr, taken from the main camera when it is not set (or its camera is gone).
  NightShift* MainCameraNightShift();
  // EnableSound (true) and DisableSound (false).
  void SetSound(bool on);
  // Group switching shared by the four Enable...Options.
  void EnableGroup(const std::vector<platform::Ref<platform::Object>>& group, bool act,
                   const std::vector<platform::Ref<platform::Object>>& staying = {});
  // Opens a scene through the loader scene.
  void LoadThroughLoader(const std::string& scene);
  // Stops the companion's speech and, with face, puts the narrator's face back to normal.
  void LeaveScene(bool face);
  // A direct load that remembers where it came from; false when it failed at once.
  bool LoadDirect(const std::string& scene);
  platform::Sequence Following(std::shared_ptr<platform::SceneLoad> load, std::string from);
  // Where a failure's way back stands: none under way, going back, going to the library.
  enum class Recovery { None, Back, Library };
  Recovery recovering_ = Recovery::None;  // not copied: a run
  std::string directFrom_;  // not copied: the scene a direct load under way came from
  const platform::Scene* seenScene_ = nullptr;  // not copied: the scene last seen loaded
  int loadFailureListener_ = 0;  // not copied: a run
  platform::ActionId backListener_ = 0;  // the back button's action for "GO_TO_AR" (not copied: a run)
};
