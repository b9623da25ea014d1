/*
 * Turns stored preferences into live settings and writes language and sound changes back to the
 * store. ReviewPreferences reads the keys, fills the class-wide values and hands sound and
 * language on to SetSound and setLanguage, which also update the widgets of the scene. Night mode
 * is only read there; applying it is a separate call that fans out to the camera, the option
 * windows and the dialogue. From OnStart to OnDestroy a listener passes failed direct loads to
 * ReturnFromFailedLoad. References to scene objects are tested before use, but the settings holder
 * TavikStoriesGlobalVariables is not, so it has to exist first.
 */
#include "core/TavikStoriesManager.h"

#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TextLanguage.h"
#include "core/UISceneLoader.h"
#include "platform/engine/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "story/DialogueController.h"
#include "story/NightShift.h"
#include "story/StoryManager.h"
#include "story/StoryPageController.h"
#include "story/Storyteller.h"
#include "ui/ScreenOverlayHelper.h"
#include "ui/TavikCanvasGroup.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "story/Tale.h"
#include "story/TavikModeSleep.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/UIResize.h"

using platform::Engine;

// Ties each member to the string name it is registered under, so a member renamed in C++ needs its
// string considered as well. The members that belong to a single run, such as recovering_,
// directFrom_ and loadFailureListener_, are left out on purpose: a copy must not inherit them.
void TavikStoriesManager::Describe(platform::TypeBuilder<TavikStoriesManager>& t) {
  t.Field("lang", &TavikStoriesManager::lang)
      .Field("initialStory", &TavikStoriesManager::initialStory)
      .Field("story_selected", &TavikStoriesManager::story_selected)
      .Field("uiResize", &TavikStoriesManager::uiResize)
      .Field("uiHomeOptions", &TavikStoriesManager::uiHomeOptions)
      .Field("uiStoryOptions", &TavikStoriesManager::uiStoryOptions)
      .Field("uiCameraAROnlyOptions", &TavikStoriesManager::uiCameraAROnlyOptions)
      .Field("uiCameraARStorieOptions", &TavikStoriesManager::uiCameraARStorieOptions)
      .Field("uiInitialElements", &TavikStoriesManager::uiInitialElements)
      .Field("uiLinesWindows", &TavikStoriesManager::uiLinesWindows)
      .Field("bubbleExpSegment", &TavikStoriesManager::bubbleExpSegment)
      .Field("buttonBack", &TavikStoriesManager::buttonBack)
      .Field("readingOptionsCtrl", &TavikStoriesManager::readingOptionsCtrl)
      .Field("languageOptionsCtrl", &TavikStoriesManager::languageOptionsCtrl)
      .Field("globalSoundsManager", &TavikStoriesManager::globalSoundsManager)
      .Field("activityInitiated", &TavikStoriesManager::activityInitiated)
      .Field("backgroundsButtonModeCameraStory", &TavikStoriesManager::backgroundsButtonModeCameraStory)
      .Field("backgroundsButtonModeCamera", &TavikStoriesManager::backgroundsButtonModeCamera)
      .Field("modeSleep", &TavikStoriesManager::modeSleep)
      .Field("taleStorie", &TavikStoriesManager::taleStorie)
      .Field("nightShiftScr", &TavikStoriesManager::nightShiftScr)
      .Field("buttonBackCG", &TavikStoriesManager::buttonBackCG)
      .Field("buttonARVR", &TavikStoriesManager::buttonARVR)
      .Field("uiTop", &TavikStoriesManager::uiTop)
      .Field("comStoryteller", &TavikStoriesManager::comStoryteller)
      .Field("screenOverlayHelper", &TavikStoriesManager::screenOverlayHelper)
      .Field("cgb", &TavikStoriesManager::cgb)
      .Field("languageSelectors", &TavikStoriesManager::languageSelectors)
      .Field("storyManager", &TavikStoriesManager::storyManager)
      .Field("storyPageController", &TavikStoriesManager::storyPageController)
      .Field("dialogueCtrl", &TavikStoriesManager::dialogueCtrl)
      .Op("ReviewPreferences", &TavikStoriesManager::ReviewPreferences)
      .Op("ReviewSound", &TavikStoriesManager::ReviewSound)
      .Op("EnableSound", &TavikStoriesManager::EnableSound)
      .Op("DisableSound", &TavikStoriesManager::DisableSound)
      .Op("SetNightShift", &TavikStoriesManager::SetNightShift)
      .Op("UnsetNightShift", &TavikStoriesManager::UnsetNightShift)
      .Op("SetNightShiftLinesWindows", &TavikStoriesManager::SetNightShiftLinesWindows)
      .Op("UnsetNightShiftLinesWindows", &TavikStoriesManager::UnsetNightShiftLinesWindows)
      .Op("SetRangeSliderFontSize", &TavikStoriesManager::SetRangeSliderFontSize)
      .Op("SetModeSleep", &TavikStoriesManager::SetModeSleep)
      .Op("UnsetModeSleep", &TavikStoriesManager::UnsetModeSleep)
      .Op("SetUIHomeModeView", &TavikStoriesManager::SetUIHomeModeView)
      .Op("SetUIStoryModeView", &TavikStoriesManager::SetUIStoryModeView)
      .Op("ShowUITop", &TavikStoriesManager::ShowUITop)
      .Op("HideUITop", &TavikStoriesManager::HideUITop)
      .Op("ShowButtonBack", &TavikStoriesManager::ShowButtonBack)
      .Op("HideButtonBack", &TavikStoriesManager::HideButtonBack)
      .Op("LoadStoryViewScene", &TavikStoriesManager::LoadStoryViewScene)
      .Op("LoadHomeSceneFromStory", &TavikStoriesManager::LoadHomeSceneFromStory)
      .Op("LoadHomeSceneWithLoader", &TavikStoriesManager::LoadHomeSceneWithLoader)
      .Op("LoadDrawActivity", &TavikStoriesManager::LoadDrawActivity)
      .Op("LoadForestActivity", &TavikStoriesManager::LoadForestActivity)
      .Op("LoadReadingComprehensionActivity", &TavikStoriesManager::LoadReadingComprehensionActivity)
      .Op("LoadARScene", &TavikStoriesManager::LoadARScene)
      .Op("SeTypeExperienceStorie", &TavikStoriesManager::SeTypeExperienceStorie)
      .Op("lockStorySwipe", &TavikStoriesManager::lockStorySwipe)
      .Op("unlockStorySwipe", &TavikStoriesManager::unlockStorySwipe);
}

// Repeats the initial values given in the header, so a default changed there has to be changed
// here too. Being static, it reaches neither the fields of a living manager, such as lang and
// story_selected, nor the preference store; a later ReviewPreferences brings the stored settings
// back.
void TavikStoriesManager::ResetClassWideState() {
  LANGUAGE_APP = LANGUAGES::EN;
  CAMERA_MODE_APP = CAMERA_MODES::FRONT;
  NARRATION_MODE_APP = ACTIVED_NARRATION_MODE_APP = NIGHT_MODE_APP = SOUND_MODE_APP = false;
  SLIDER_POS_FONT_SIZE_APP = SLIDER_POS_AUDIO_SPEED_APP = 0;
  SLEEP_MODE_APP = HAVE_CUBE_APP = false;
  VIEWED_AR_REDCAP_APP = VIEWED_AR_WOLF_APP = VIEWED_AR_GRANDMA_APP = false;
  VIEWED_AR_WOODCUTTER_APP = VIEWED_AR_HOUSE_APP = VIEWED_AR_HUB_APP = false;
  // Leaves the face table empty until SetCubes fills it again, which OnStart does.
  Cube1 = {};
  camFrontActived = changeStatusCamera = chaptersOpened = false;
  chapterSelected = 0;
  lastListener.clear();
  soundOn = true;
}

void TavikStoriesManager::OnCreate() {
  // The tracker's renderer setting belongs here; it arrives with the marker tracker.
}

void TavikStoriesManager::OnStart() {
  // Replaces whatever was selected before the start, so a call to SetStorySelected counts only
  // after this point.
  story_selected = initialStory;
  globalSoundsManager = GetComponent<GlobalSoundsManager>();
  EnableBackgroundUICameraARMode(false);
  SetCubes();
  // A direct load of the manager's that fails takes the child back (the loader's own
  // requests come back through ReturnFromFailedLoad).
  loadFailureListener_ = GetEngine().AddSceneLoadFailureListener([this](const platform::SceneLoadFailure& f) {
    // LoadDirect sets directFrom_ before it asks for the scene, so an empty value means that no
    // direct load is under way. The second test is still needed: a way back that goes through the
    // loader leaves directFrom_ empty, and its failure must be handled too.
    if (directFrom_.empty() && recovering_ == Recovery::None) return;  // not a load of ours
    // The copy is essential: ReturnFromFailedLoad takes this argument by reference and clears
    // directFrom_ before reading it. Passed directly, the origin would turn empty and every
    // failure would lead to the library instead of back to the scene that asked.
    const std::string from = directFrom_;
    ReturnFromFailedLoad(f.scene, from);
  });
}

// The listener's lambda holds this, so it must be removed before the object goes. An id of 0
// stands for no registration, which covers a manager destroyed before OnStart ran.
void TavikStoriesManager::OnDestroy() {
  if (loadFailureListener_) GetEngine().RemoveSceneLoadFailureListener(loadFailureListener_);
  loadFailureListener_ = 0;
  Singleton<TavikStoriesManager>::OnDestroy();
}

// Looks the template up on each call instead of keeping a pointer, so the result follows
// story_selected as it stands now.
const platform::Template* TavikStoriesManager::GetStorySelected() const {
  return story_selected.empty() ? nullptr : GetEngine().LoadTemplate(story_selected);
}

void TavikStoriesManager::setStoryPageController(StoryPageController* page) { storyPageController = page; }
void TavikStoriesManager::setStoryManager(StoryManager* m) { storyManager = m; }
StoryManager* TavikStoriesManager::getStoryManager() const { return storyManager.Get(); }

void TavikStoriesManager::lockStorySwipe() {
  if (StoryManager* m = storyManager.Get()) m->lockSwipe();
}

void TavikStoriesManager::unlockStorySwipe() {
  if (StoryManager* m = storyManager.Get()) m->unlockSwipe();
}

// ---- preferences -------------------------------------------------------------------

void TavikStoriesManager::ReviewPreferences() {
  platform::Store& prefs = GetEngine().Prefs();
  platform::Log& log = GetEngine().GetLog();

  // Only 2 turns the sound off; any other value, 0 included, turns it on. Both branches end in
  // SetSound, which writes 1 or 2 back, so a stored 0 becomes 1 here.
  if (prefs.GetInt(SOUND_MODE) == 2) {
    SOUND_MODE_APP = false;
    DisableSound();
  } else {
    SOUND_MODE_APP = true;
    EnableSound();
  }

  // Narration is on unless 2 is stored, whereas night mode below is off unless 1 is stored. Both
  // narration values start out equal; they are kept apart so that narration can stop for a while
  // and be restored from the user's setting, as ReturnFromFailedLoad does.
  NARRATION_MODE_APP = ACTIVED_NARRATION_MODE_APP = prefs.GetInt(NARRATION_MODE) != 2;
  NIGHT_MODE_APP = prefs.GetInt(NIGHT_MODE) == 1;  // the reader applies it when it starts
  SLEEP_MODE_APP = false;

  // The sliders' ranges in the scene admit every stored position; the font size's is
  // narrowed to the device only later, by SetRangeSliderFontSize.
  const TavikStoriesGlobalVariables* settings = TavikStoriesGlobalVariables::Instance();
  const float font = prefs.GetFloat(SLIDER_POS_FONT_SIZE);
  // A position of 0 counts as not chosen yet and becomes 1 for the font size; the audio speed
  // below becomes 3 in the same way. The substitutes go to the class-wide values and the sliders,
  // and are not written to the store here.
  SLIDER_POS_FONT_SIZE_APP = font == 0.0f ? 1.0f : font;
  if (platform::Slider* s = settings->sliderFontSize.Get()) s->SetValue(SLIDER_POS_FONT_SIZE_APP);
  const float speed = prefs.GetFloat(SLIDER_POS_AUDIO_SPEED);
  SLIDER_POS_AUDIO_SPEED_APP = speed == 0.0f ? 3.0f : speed;
  if (platform::Slider* s = settings->sliderVelocity.Get()) s->SetValue(SLIDER_POS_AUDIO_SPEED_APP);

  const std::string language = prefs.GetString(LANGUAGE);
  // A stored value other than "ES" or "EN" matches no branch and leaves lang as it was; the
  // setLanguage call below then overwrites the stored value with the code of that language.
  if (language.empty()) {
    DetectLanguage();
  } else if (language == "ES") {
    lang = LANGUAGE_APP = LANGUAGES::ES;
  } else if (language == "EN") {
    lang = LANGUAGE_APP = LANGUAGES::EN;
  }

  HAVE_CUBE_APP = prefs.GetInt(HAVE_CUBE) == 1;
  log.Info(std::string("<app> - HAVE_CUBE_APP  ") + (HAVE_CUBE_APP ? "True" : "False"));

  // Needed even when the language has not changed: the branches above only set values, and this
  // call is what marks the selectors and refreshes the texts.
  setLanguage(lang);

  // Any value except exactly "FRONT", an empty one included, gives BACK, although the class-wide
  // value starts as FRONT.
  CAMERA_MODE_APP = prefs.GetString(CAMERA_MODE) == "FRONT" ? CAMERA_MODES::FRONT : CAMERA_MODES::BACK;

  // Unlock flags only go from false to true.
  if (prefs.GetInt(VIEWED_AR_HUB) == 1) {
    VIEWED_AR_HUB_APP = true;
    log.Info("<app> - Enabled HUB");
  }
  if (prefs.GetInt(VIEWED_AR_REDCAP) == 1) VIEWED_AR_REDCAP_APP = true;
  if (prefs.GetInt(VIEWED_AR_WOLF) == 1) VIEWED_AR_WOLF_APP = true;
  if (prefs.GetInt(VIEWED_AR_GRANDMA) == 1) VIEWED_AR_GRANDMA_APP = true;
  if (prefs.GetInt(VIEWED_AR_WOODCUTTER) == 1) VIEWED_AR_WOODCUTTER_APP = true;
  if (prefs.GetInt(VIEWED_AR_HOUSE) == 1) VIEWED_AR_HOUSE_APP = true;
}

void TavikStoriesManager::DetectLanguage() {
  platform::Log& log = GetEngine().GetLog();
  log.Info("<language> = DetectLanguage");
  platform::Store& prefs = GetEngine().Prefs();
  // A language already stored wins over the system's, and the method then returns without touching
  // lang or LANGUAGE_APP.
  if (!prefs.GetString(LANGUAGE).empty()) return;
  const std::string system = GetEngine().GetDevice().SystemLanguage();
  LANGUAGES chosen = LANGUAGES::EN;
  // The code is compared as a whole: only "es" selects Spanish and every other value keeps
  // English. The "en" branch differs from the default only in what it logs.
  if (system == "es") {
    log.Info("<language> = DetectLanguage - SPANISH LANGUAGE");
    chosen = LANGUAGES::ES;
  } else if (system == "en") {
    log.Info("<language> = DetectLanguage ENGLISH LANGUAGE");
  } else {
    log.Info("<language> = DetectLanguage DEFAULT LANGUAGE EN");
  }
  prefs.SetString(LANGUAGE, LanguageCode(chosen));
  lang = LANGUAGE_APP = chosen;
}

// The new language is set and stored before the selectors and texts are touched, so whatever they
// read while updating is already current.
void TavikStoriesManager::setLanguage(LANGUAGES l) {
  lang = l;
  LANGUAGE_APP = l;
  GetEngine().Prefs().SetString(LANGUAGE, LanguageCode(l));
  // A selector's position is compared with the numeric value of the language, so the order of the
  // list and the values of LANGUAGES must agree. An empty entry is skipped but keeps its position;
  // removing it would shift the ones after it.
  for (size_t i = 0; i < languageSelectors.size(); ++i)
    if (LanguageSelector* selector = languageSelectors[i].Get()) {
      if (static_cast<int>(i) == static_cast<int>(l))
        selector->SetElementSelected();
      else
        selector->SetElementDeselected();
    }
  for (TextLanguage* text : GetEngine().FindObjectsOfType<TextLanguage>()) text->updateText();
}

// ---- sound ---------------------------------------------------------------------------

namespace {
void ShowSoundButton(bool on) {
  const TavikStoriesGlobalVariables* settings = TavikStoriesGlobalVariables::Instance();
  if (platform::Image* img = settings->imgSoundBtn.Get())
    img->sprite = on ? settings->spriteSoundOn : settings->spriteSoundOff;
}

// Entries whose object is gone, and objects without an Image, are passed over, so a list may be
// partly filled.
void ColourLines(const std::vector<platform::Ref<platform::Object>>& lines, const platform::Color& c) {
  for (const auto& o : lines)
    if (o)
      if (auto* img = o->GetComponent<platform::Image>()) img->color = c;
}
}  // namespace

void TavikStoriesManager::EnableSound() { SetSound(true); }

void TavikStoriesManager::DisableSound() { SetSound(false); }

// The single place where sound changes. It sets soundOn and SOUND_MODE_APP together, which keeps
// the toggle in ReviewSound in agreement with the stored setting.
void TavikStoriesManager::SetSound(bool on) {
  soundOn = on;
  ShowSoundButton(on);
  GetEngine().SetListenerVolume(on ? 1.0f : 0.0f);
  SOUND_MODE_APP = on;
  GetEngine().Prefs().SetInt(SOUND_MODE, on ? 1 : 2);  // the stored setting: 1 on, 2 off
}

// Decides by soundOn, which starts as true while SOUND_MODE_APP starts as false; a toggle before
// any other sound call therefore mutes.
void TavikStoriesManager::ReviewSound() {
  if (soundOn)
    DisableSound();
  else
    EnableSound();
}

// ---- night mode ----------------------------------------------------------------------

NightShift* TavikStoriesManager::MainCameraNightShift() {
  // The reference found is kept while it stays valid, even if another camera becomes the main one
  // meanwhile. The result can be null, without a main camera or a NightShift on it, so callers
  // test it.
  if (!nightShiftScr)
    if (platform::Camera* camera = platform::Camera::Main()) nightShiftScr = camera->GetComponent<NightShift>();
  return nightShiftScr.Get();
}

// Changes appearance only: neither NIGHT_MODE_APP nor the stored setting is written, so that is
// left to the caller.
void TavikStoriesManager::SetNightShift() {
  GetEngine().GetLog().Info("<night> = SetNightShift()");
  if (NightShift* camera = MainCameraNightShift()) camera->SetNightShift();
  if (readingOptionsCtrl) readingOptionsCtrl->SetNightShift();
  if (languageOptionsCtrl) languageOptionsCtrl->SetNightShift();
  if (dialogueCtrl) dialogueCtrl->SetNightShift();
  SetNightShiftLinesWindows();
}

// Mirrors SetNightShift target by target. A component added to one has to be added to the other,
// or it would keep its night look after the switch back.
void TavikStoriesManager::UnsetNightShift() {
  GetEngine().GetLog().Info("<night> = UnsetNightShift()");
  if (NightShift* camera = MainCameraNightShift()) camera->UnsetNightShift();
  if (readingOptionsCtrl) readingOptionsCtrl->UnsetNightShift();
  if (languageOptionsCtrl) languageOptionsCtrl->UnsetNightShift();
  if (dialogueCtrl) dialogueCtrl->UnsetNightShift();
  UnsetNightShiftLinesWindows();
}

void TavikStoriesManager::SetNightShiftLinesWindows() {
  ColourLines(uiLinesWindows, TavikStoriesGlobalVariables::Instance()->lineWindowsNightShiftColor);
}

void TavikStoriesManager::UnsetNightShiftLinesWindows() {
  ColourLines(uiLinesWindows, TavikStoriesGlobalVariables::Instance()->lineWindowsColor);
}

// ---- sleep mode ----------------------------------------------------------------------

void TavikStoriesManager::SetModeSleep() {
  // SLEEP_MODE_APP is not changed here; only the overlay is told.
  if (modeSleep) modeSleep->ActiveModeSleep();
}

void TavikStoriesManager::UnsetModeSleep() {
  if (modeSleep) modeSleep->DisableModeSleep();
}

// ---- layout --------------------------------------------------------------------------

void TavikStoriesManager::SetRangeSliderFontSize() {
  platform::Slider* s = TavikStoriesGlobalVariables::Instance()->sliderFontSize.Get();
  if (!s) return;
  s->SetMinValue(1);
  // Reads the canvas width at this moment, so UIResize::wcanvas must hold its real value before
  // the call. The limit is strict: a width of 250 gives 4 steps, 251 gives 5.
  s->SetMaxValue(IsTablet(UIResize::wcanvas) ? 5 : 4);
}

// ---- the cube and the views ------------------------------------------------------------

void TavikStoriesManager::SetCubes() {
  // Starts from a fresh cube, so calling this again leaves nothing of an earlier table behind.
  Cube1 = TavikTracking::TavikCube{};
  // The numbers in the names do not follow the order of the keys: '1' goes with 02 and 'L' with
  // 01. Keep each pair together when editing.
  Cube1.trackables = {{'1', "cube_stories_icon_02_1"}, {'L', "cube_stories_icon_01_1"},
                      {'W', "cube_stories_icon_03_1"}, {'G', "cube_stories_icon_04_1"},
                      {'H', "cube_stories_icon_05_1"}, {'R', "cube_stories_icon_06_1"}};
}

