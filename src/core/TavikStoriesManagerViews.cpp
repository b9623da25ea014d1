// The manager's view modes: which control groups of the persistent canvas show in the
// library, the reader and the AR camera, and the buttons and bars they share.

#include <algorithm>

#include "ar/TavikReminderPlayTracking.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/TitleAdapter.h"
#include "ui/UIAnimations.h"
#include "ui/UIResize.h"

using platform::CanvasGroup;
using platform::Object;
using platform::Ref;

namespace {
// Used for every group fade that goes through BeginFade. The main canvas is separate: FadeInCanvas
// and FadeOutCanvas set their own pace from the frame time.
constexpr float kGroupFadeSeconds = 1;
constexpr float kBubbleFadeSeconds = 1;

TavikStoriesGlobalVariables& Settings() { return *TavikStoriesGlobalVariables::Instance(); }

// Activates or deactivates an object only when that changes something.
void SetActiveIfNeeded(Object& o, bool act) {
  if (o.ActiveSelf() != act) o.SetActive(act);
}
}  // namespace

// ---- groups ----------------------------------------------------------------------------

void TavikStoriesManager::BeginFade(TavikCanvasGroup* pCG, bool b) {
  // Group members without a TavikCanvasGroup arrive here as null; they keep the active state they
  // were just given and get no fade.
  if (!pCG) return;
  StartSequence(b ? pCG->FadeIn(kGroupFadeSeconds) : pCG->FadeOut(kGroupFadeSeconds, true));
}

// Switches each object's active state first and then starts its fade. The fade runs as a sequence
// of the manager, not of the object being switched off. Null entries are skipped, and staying
// matters only when act is false.
void TavikStoriesManager::EnableGroup(const std::vector<Ref<Object>>& group, bool act,
                                      const std::vector<Ref<Object>>& staying) {
  for (const Ref<Object>& o : group) {
    if (!o) continue;
    // An element that belongs to both the old and the new view is left alone here. Without this
    // check it would be deactivated and start a fade-out just before the new view fades it in, and
    // the two fades would compete.
    if (!act && std::find(staying.begin(), staying.end(), o) != staying.end()) continue;
    SetActiveIfNeeded(*o, act);
    BeginFade(o->GetComponent<TavikCanvasGroup>(), act);
  }
}

void TavikStoriesManager::EnableUIHomeOptions(bool act, const std::vector<Ref<Object>>& staying) {
  EnableGroup(uiHomeOptions, act, staying);
}

void TavikStoriesManager::EnableUIStoriesOptions(bool act, const std::vector<Ref<Object>>& staying) {
  EnableGroup(uiStoryOptions, act, staying);
  // Runs on hiding as well as on showing, so the home view, which only hides this group, triggers
  // the move too.
  if (uiResize) uiResize->MoveLanguageToModeStories();
}

void TavikStoriesManager::EnableUICameraAROnlyOptions(bool act) {
  GetEngine().GetLog().Info("<ui><camera> = EnableUICameraAROptions");
  EnableGroup(uiCameraAROnlyOptions, act);
}

void TavikStoriesManager::EnableUICameraARStorieOptions(bool act) {
  GetEngine().GetLog().Info("<ui><camera> = EnableUICameraARStorieOptions");
  EnableGroup(uiCameraARStorieOptions, act);
}

void TavikStoriesManager::Enable2DCompanion(bool act) {
  if (!uiResize || !uiResize->containerCompanion) return;
  Object* companion = uiResize->containerCompanion->GetObject();
  SetActiveIfNeeded(*companion, act);
  auto* fade = companion->GetComponent<TavikCanvasGroup>();
  // Showing starts from full opacity, whatever alpha an earlier fade left. Hiding does not touch
  // the alpha here and leaves it to FadeOut.
  if (act && fade && fade->cg) fade->cg->alpha = 1;
  BeginFade(fade, act);
}

// These backgrounds switch at once, without a fade.
void TavikStoriesManager::EnableBackgroundUICameraARMode(bool s) {
  for (const auto& o : backgroundsButtonModeCameraStory)
    if (o) o->SetActive(s);
}

// Names no elements to keep, so those shared by the home and story groups are hidden too. The
// uiCameraARStorieOptions group and the view flags stay as they are.
void TavikStoriesManager::OnlyCompanionDialogue() {
  GetEngine().GetLog().Info("<ui> = OnlyCompanionDialogue");
  EnableUIHomeOptions(false);
  EnableUIStoriesOptions(false);
  EnableUICameraAROnlyOptions(false);
}

void TavikStoriesManager::ShowInitialObjects() {
  for (const Ref<Object>& o : uiInitialElements) {
    if (!o) continue;
    // Works on the platform's CanvasGroup directly, with no fade. The object is not activated, so
    // an inactive one stays hidden even with its alpha at 1.
    if (CanvasGroup* g = o->GetComponent<CanvasGroup>()) {
      g->alpha = 1;
      g->interactable = true;
      g->blocksRaycasts = true;
    }
  }
}

void TavikStoriesManager::MoveLanguageButtonStory() {
  // Both camera views use this, and it asks for the AR placement; the story placement comes from
  // EnableUIStoriesOptions.
  if (uiResize) uiResize->MoveLanguageToModeAR();
}

// Raises the alpha by the frame's seconds, so a fade from 0 takes about one second and one from
// 0.4 about 0.6. The handle is taken by value because the sequence outlives the call, and it is
// tested again after each frame in case the canvas has been destroyed meanwhile.
platform::Sequence TavikStoriesManager::FadeInCanvas(Ref<CanvasGroup> cg) {
  if (!cg) co_return;
  cg->blocksRaycasts = true;
  cg->GetObject()->SetActive(true);
  while (cg && cg->alpha < 1) {
    cg->alpha = std::min(1.0f, cg->alpha + GetEngine().GetTime().deltaTime);
    co_await platform::NextFrame();
  }
}

platform::Sequence TavikStoriesManager::FadeOutCanvas(Ref<CanvasGroup> cg) {
  if (!cg) co_return;
  // Touches stop reaching the canvas as soon as the fade starts, not when it ends.
  cg->blocksRaycasts = false;
  while (cg && cg->alpha > 0) {
    cg->alpha = std::max(0.0f, cg->alpha - GetEngine().GetTime().deltaTime);
    // The object is deactivated in the same step that brings the alpha to zero. A canvas that is
    // already at zero never enters the loop, so its active state does not change.
    if (cg->alpha <= 0) cg->GetObject()->SetActive(false);
    co_await platform::NextFrame();
  }
}

// ---- view modes --------------------------------------------------------------------------

void TavikStoriesManager::SetUIHomeModeView() {
  GetEngine().GetLog().Warning("<ui><view> = SetUIHomeModeView()");
  TavikStoriesGlobalVariables& settings = Settings();
  StartSequence(FadeInCanvas(settings.canvasMain));
  EnableBackgroundUICameraARMode(false);
  EnableUICameraAROnlyOptions(false);
  EnableUICameraARStorieOptions(false);
  // The story group goes before the home group comes, with the home list as the exceptions: an
  // object in both lists stays active and only receives the fade-in.
  EnableUIStoriesOptions(false, uiHomeOptions);
  EnableUIHomeOptions(true);
  if (settings.homeTitleAdapter) settings.homeTitleAdapter->BeginFadeInAll();
  if (settings.animHomeTitleIcon) settings.animHomeTitleIcon->BeginShowDown();
  // Clears what the story view and the AR camera view set. The flags are class-wide, so they hold
  // beyond this manager object.
  TavikStoriesGlobalVariables::uiModeStorie = false;
  TavikStoriesGlobalVariables::uiModeAR = false;
  TavikStoriesGlobalVariables::fromStorie = false;
}

void TavikStoriesManager::SetUIStoryModeView() {
  GetEngine().GetLog().Warning("<ui><view> = SetUIStoryModeView()");
  EnableBackgroundUICameraARMode(false);
  EnableUICameraAROnlyOptions(false);
  // The mirror of the home view: home elements that the story view also uses are kept, then the
  // story group is shown.
  EnableUIHomeOptions(false, uiStoryOptions);
  EnableUIStoriesOptions(true);
  TavikStoriesGlobalVariables::uiModeStorie = true;
  TavikStoriesGlobalVariables::uiModeAR = false;
  TavikStoriesGlobalVariables::fromStorie = true;
}

void TavikStoriesManager::SetUICameraARModeView() {
  GetEngine().GetLog().Warning("<ui><view> = SetUICameraARModeView()");
  // Adds the camera group on top of the current view; the home and story groups are not hidden
  // here.
  EnableUICameraAROnlyOptions(true);
  MoveLanguageButtonStory();
  // uiModeStorie and fromStorie keep their values, so after the story view both uiModeStorie and
  // uiModeAR are true.
  TavikStoriesGlobalVariables::uiModeAR = true;
}

void TavikStoriesManager::SetUICameraARStorieModeView() {
  GetEngine().GetLog().Warning("<ui><view> = SetUICameraARStorieModeView()");
  EnableUICameraARStorieOptions(true);
  MoveLanguageButtonStory();
  // Only fromARStorie is set; uiModeAR is left to SetUICameraARModeView.
  TavikStoriesGlobalVariables::fromARStorie = true;
}

// ---- buttons and bars ----------------------------------------------------------------------

void TavikStoriesManager::ShowButtonBack() {
  // The button is shown and hidden through its canvas group alone. Its object is not deactivated,
  // so a listener added by AddEventListenerButtonExit survives hiding.
  if (!buttonBackCG) return;
  buttonBackCG->alpha = 1;
  buttonBackCG->interactable = true;
  buttonBackCG->blocksRaycasts = true;
}

void TavikStoriesManager::HideButtonBack() {
  if (!buttonBackCG) return;
  buttonBackCG->alpha = 0;
  buttonBackCG->interactable = false;
  buttonBackCG->blocksRaycasts = false;
}

void TavikStoriesManager::ShowUITop() {
  GetEngine().GetLog().Warning("ShowUITop");
  if (uiTop) uiTop->SetBool("show", true);
}

void TavikStoriesManager::HideUITop() {
  GetEngine().GetLog().Warning("HideUITop");
  if (uiTop) uiTop->SetBool("show", false);
}

// Gives the back button its current action, dropping the previous one first so that actions set
// here never pile up. Only "GO_TO_AR" attaches a listener; other names are just remembered.
void TavikStoriesManager::AddEventListenerButtonExit(const std::string& c, bool /*hideLeverBar*/) {
  // The quiz's level bar, which hideLeverBar hides, arrives with the quiz.
  if (!lastListener.empty()) RemoveEventListenerButtonExit();
  lastListener = c;
  if (c != "GO_TO_AR" || !buttonBack) return;
  if (auto* b = buttonBack->GetComponent<platform::Button>())
    backListener_ = b->onClick.AddListener(*this, [this] { LoadARScene(); });
}

void TavikStoriesManager::RemoveEventListenerButtonExit() {
  // Only this name ever attached a listener, so only it has one to take off. With nothing
  // registered, the call just resets the two fields.
  if (lastListener == "GO_TO_AR" && buttonBack)
    if (auto* b = buttonBack->GetComponent<platform::Button>()) b->onClick.RemoveListener(backListener_);
  backListener_ = 0;
  lastListener.clear();
}

void TavikStoriesManager::PlayAnimButtonARVR() {
  if (platform::Animator* a = buttonARVR ? buttonARVR->GetComponent<platform::Animator>() : nullptr)
    a->SetBool("go", true);
}

void TavikStoriesManager::StopAnimButtonARVR() {
  if (platform::Animator* a = buttonARVR ? buttonARVR->GetComponent<platform::Animator>() : nullptr)
    a->SetBool("go", false);
}

void TavikStoriesManager::AddAREventButtonARVR() {
  if (!buttonARVR) return;
  // Clears every listener the button gained at run time, not just those added here, so one tap
  // starts one activity. LoadARScene and LoadForestActivity therefore replace each other.
  buttonARVR->onClick.RemoveAllListeners();
  buttonARVR->onClick.AddListener(*this, [this] { LoadARScene(); });
}

void TavikStoriesManager::AddNormalAREventButtonARVR() {
  AddAREventButtonARVR();
  // "normal" is not a name in kExperiences, so this takes the fallback: indicator "normal" and
  // marker 0.
  SetImageIndicator("normal");
}

void TavikStoriesManager::AddForestEventButtonARVR() {
  if (!buttonARVR) return;
  buttonARVR->onClick.RemoveAllListeners();
  // Unlike AddNormalAREventButtonARVR, this leaves the indicator and the marker unchanged.
  buttonARVR->onClick.AddListener(*this, [this] { LoadForestActivity(); });
}

namespace {
struct ExperienceRow {
  const char* name;
  const char* indicator;
  int marker;  // the reminder's picture, and the experience bubble's picture + 1
};
// Names are compared exactly, so "woodcuter_exp" has to keep this spelling to match its callers.
// Markers start at 1 because 0 means no experience.
constexpr ExperienceRow kExperiences[] = {{"redcap_exp", "redcap", 1},
                                          {"wolf_exp", "wolf", 2},
                                          {"grandmother_exp", "grandma", 3},
                                          {"woodcuter_exp", "woodcutter", 4},
                                          {"house_exp", "house", 5}};

const ExperienceRow* FindExperience(const std::string& n) {
  for (const ExperienceRow& row : kExperiences)
    if (n == row.name) return &row;
  return nullptr;
}
}  // namespace

// For example, "wolf_exp" gives indicator "wolf" and marker 2. An unknown name gives "normal" and
// 0, which also clears an earlier experience.
void TavikStoriesManager::SetImageIndicator(const std::string& n) {
  const ExperienceRow* row = FindExperience(n);
  TavikStoriesGlobalVariables::indicatorAR = row ? row->indicator : "normal";
  TavikReminderPlayTracking::spriteMarker = row ? row->marker : 0;
}

void TavikStoriesManager::SetImageBubbleExpSegment(const std::string& n) {
  auto* img = bubbleExpSegment ? bubbleExpSegment->GetComponent<platform::Image>() : nullptr;
  if (!img) return;
  const ExperienceRow* row = FindExperience(n);
  const auto& sprites = Settings().imgBubbleExpSegment;
  // "house_exp" has marker 5 and so takes index 4. An unknown name gets the list's size as its
  // index, which fails the bounds test below and clears the picture, just as a list that is too
  // short does.
  const size_t k = row ? static_cast<size_t>(row->marker - 1) : sprites.size();
  img->sprite = k < sprites.size() ? sprites[k] : nullptr;
}

void TavikStoriesManager::ShowBubbleExpSegment(bool show) {
  // Looked up on first use and kept for later calls; while no bubble is set, the lookup is tried
  // again each time.
  if (!cgb && bubbleExpSegment) cgb = bubbleExpSegment->GetComponent<TavikCanvasGroup>();
  TavikCanvasGroup* fade = cgb.Get();
  if (!fade) return;
  fade->SetCanvasGroup();
  auto* button = buttonARVR ? buttonARVR->GetComponent<platform::Image>() : nullptr;
  if (show) {
    if (globalSoundsManager) globalSoundsManager->PlayUnlockEffect();
    if (button) button->color = Settings().blueTavik;
    StartSequence(fade->FadeIn(kBubbleFadeSeconds));
  } else if (fade->cg && fade->cg->alpha > 0) {
    // Reached only while the bubble still has some alpha, so hiding a hidden bubble does not
    // recolour the button. The fade-out gets a duration of 0, where showing takes
    // kBubbleFadeSeconds.
    if (button) button->color = Settings().greyButtons;
    StartSequence(fade->FadeOut(0, true));
  }
}
