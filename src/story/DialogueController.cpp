/*
 * Shows one companion line at a time: the line's name gives both the text and the clip, the box
 * fades in if it is not up yet, and a waiting sequence may take it away after the clip. The
 * displayed flag, not the box's alpha or active state, decides whether a new line brings the box
 * in. One handle holds the timed hide, so the old one is cancelled before another starts. The font
 * size goes from the slider to the shared fontSizeBubbles, and a new position is also written to
 * the preferences.
 */
#include "story/DialogueController.h"

#include <cmath>
#include <memory>

#include "ar/CompanionSentences.h"
#include "ar/Speak.h"
#include "ar/VoiceSeq.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "story/TavikStoryBubbleFixer.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {
constexpr float kFade = 0.4f;
constexpr float kHideAfterClip = 2;  // seconds the line stays after its clip
}  // namespace

void DialogueController::Describe(TypeBuilder<DialogueController>& t) {
  t.Field("bubbleFixer", &DialogueController::bubbleFixer)
      .Field("dialogueText", &DialogueController::dialogueText)
      .Field("allCG", &DialogueController::allCG)
      .Field("tavikCG", &DialogueController::tavikCG)
      .Field("dialogueContainer", &DialogueController::dialogueContainer)
      .Field("dialogueTail", &DialogueController::dialogueTail)
      .Field("fontSizeSlider", &DialogueController::fontSizeSlider)
      .Op("SetFontSizeFromSlider", &DialogueController::SetFontSizeFromSlider)
      .Op("ShowCompanionBubble", &DialogueController::ShowCompanionBubble)
      .Op("HideCompanionBubble", &DialogueController::HideCompanionBubble)
      .Op("HideAllDialogue", &DialogueController::HideAllDialogue)
      .Op("SetNightShift", &DialogueController::SetNightShift)
      .Op("UnsetNightShift", &DialogueController::UnsetNightShift);
}

void DialogueController::OnStart() { InitialFontSizeBase(); }

void DialogueController::InitialFontSizeBase() {
  initialFontSize = UIResize::isTablet || M::IsTablet(UIResize::wcanvas) ? G::initialFontSizeTextBubbleTablet
                                                                         : G::initialFontSizeTextBubblePhone;
  GetEngine().GetLog().Warning(">> InitialFontSizeBase " + std::to_string(initialFontSize) + " " +
                               std::to_string(UIResize::wcanvas));
  // Equal values make each slider unit worth a tenth of the base size. Until this line runs the
  // base is 0, which SetFontSizeFromSlider takes as not ready.
  fontSizeBase = fontSizeDiff = static_cast<float>(initialFontSize);
  SetFontSizeFromValue();
}

void DialogueController::SetFontSizeFromValue() {
  // With a base of 15 and a stored position of 3, 15 + 15 × 3 × 0.1 = 19.5, cut to 19.
  G::fontSizeBubbles = static_cast<int>(fontSizeBase + fontSizeDiff * M::SLIDER_POS_FONT_SIZE_APP * 0.1f);
}

void DialogueController::SetFontSizeFromSlider() {
  // The flag is cleared even when the call returns early; it only feeds the log line below.
  const bool first = firstime;
  firstime = false;
  // Before the base size is known (the settings and the layout give the slider its value
  // while the canvas starts) there is nothing to size.
  if (!fontSizeSlider || fontSizeBase == 0) return;
  const float value = fontSizeSlider->Value();
  // The stored position coming back (the settings giving the slider its value) changes
  // nothing; a move to any other position applies.
  if (value == 0 || value == M::SLIDER_POS_FONT_SIZE_APP) return;
  GetEngine().GetLog().Warning(">> SetFontSizeFromSlider " + std::to_string(value) + " " + (first ? "True" : "False"));
  G::fontSizeBubbles = static_cast<int>(fontSizeBase + fontSizeDiff * value * 0.1f);
  GetEngine().Prefs().SetFloat(M::SLIDER_POS_FONT_SIZE, value);
  // Must follow the comparison above, which needs the previous position to tell a real move from
  // the stored value coming back.
  M::SLIDER_POS_FONT_SIZE_APP = value;
  lastFontSizeSliderValue = value;
}

// Puts the slider back to the last position SetFontSizeFromSlider accepted, or to 0 if it has
// accepted none.
void DialogueController::setLastFontSizeSliderValue() {
  if (fontSizeSlider) fontSizeSlider->SetValue(lastFontSizeSliderValue);
}

void DialogueController::CancelTimedHide() {
  StopSequence(hide_);
  hide_ = {};
}

void DialogueController::ShowCompanionBubble() {
  // A hide still waiting for an earlier line would otherwise close the box that is being shown
  // now.
  CancelTimedHide();
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  if (!fixer) return;
  // The bubble is set up on the first showing only; later ones just refresh it.
  if (!doneParameters) {
    fixer->SetParameters();
    doneParameters = true;
  }
  fixer->RefreshBubble();
  fixer->ShowBarShadow();
  if (fixer->cGroup) StartSequence(fixer->cGroup->FadeIn(kFade));
  else fixer->GetObject()->SetActive(true);
  displayed = true;
}

void DialogueController::HideCompanionBubble() {
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  // Cleared before the early returns, so the next line calls ShowCompanionBubble even if there was
  // nothing to fade out here.
  displayed = false;
  if (!fixer) return;
  fixer->HideBarShadow();
  if (!fixer->GetObject()->ActiveInHierarchy()) return;
  if (fixer->cGroup) StartSequence(fixer->cGroup->FadeOut(kFade, true));
  else fixer->GetObject()->SetActive(false);
}

void DialogueController::HideAllDialogue() {
  // HideCompanionBubble leaves the timer alone, so it is stopped here; left running, it could
  // close a box opened later.
  CancelTimedHide();
  if (Speak* speak = G::Instance()->companionSpeak.Get()) speak->StopVoiceSeq();
  HideCompanionBubble();
}

// Changes the alpha and the flag only: the object's active state, the bar's shadow and a pending
// timed hide stay as they are. HideAllNow works the same way.
void DialogueController::ShowAllNow() {
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  if (fixer && fixer->cGroup && fixer->cGroup->cg) fixer->cGroup->cg->alpha = 1;
  displayed = true;
}

void DialogueController::HideAllNow() {
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  if (fixer && fixer->cGroup && fixer->cGroup->cg) fixer->cGroup->cg->alpha = 0;
  displayed = false;
}

void DialogueController::SetDialogueTextAudio(const std::string& path, const std::string& namefile, bool hide) {
  CancelTimedHide();
  if (!displayed) ShowCompanionBubble();
  CompanionSentences::SetMessageCompanion(namefile, hide);
  // The sentence is shared static state, so it is read right after the call that selects the line.
  if (dialogueText) dialogueText->text = CompanionSentences::sentence;
  Speak* speak = G::Instance()->companionSpeak.Get();
  // The previous line is silenced before the clip is looked up, so it stops even when the new line
  // has no clip.
  if (speak) speak->StopVoiceSeq();
  auto clip = LoadClip(GetEngine(), "Sounds/" + LanguageCode(M::LANGUAGE_APP) + path + namefile);
  if (!clip) return;
  if (speak) speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(clip));
  if (!hide) return;
  // The clip's time at the speech player's speed, as the story bubbles count it.
  const float pitch = speak && speak->audioToSpeak ? std::fabs(speak->audioToSpeak->pitch) : 1.0f;
  const double length = clip->Length();
  const float seconds = static_cast<float>(pitch > 0 ? length / pitch : length) + kHideAfterClip;
  hide_ = StartSequence(HideLater(this, seconds));
}

Sequence DialogueController::HideLater(Ref<DialogueController> self, float seconds) {
  co_await Wait(seconds);
  // The controller may be gone after the wait, so the reference is resolved only now. The handle
  // is dropped first because this sequence is about to end and needs no cancelling.
  if (DialogueController* c = self.Get()) {
    c->hide_ = {};
    c->HideCompanionBubble();
  }
}

void DialogueController::SetNightShift() {
  if (bubbleFixer) bubbleFixer->SetNightShift();
}

void DialogueController::UnsetNightShift() {
  if (bubbleFixer) bubbleFixer->UnsetNightShift();
}
