/*
 * Opens, closes and recolours a window whose object and fade the derived class supplies. A toggle
 * or hide sets show, then the touches, then calls Animate, which swaps the running fade for one in
 * the direction show gives. Disabling skips the fade and sets the closed state directly.
 * Recolouring works on the label list gathered at start, so a label added to the window later is
 * not reached.
 */
#include "story/OptionsWindow.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "platform/engine/Engine.h"

using platform::Color;

void OptionsWindow::Describe(platform::TypeBuilder<OptionsWindow>& b) {
  using W = OptionsWindow;
  b.Field("UIImages", &W::UIImages)
      .Field("texts", &W::texts)
      .Field("t", &W::t)
      .Field("fadeMilliseconds", &W::fadeMilliseconds)
      .Field("show", &W::show)
      .Op("SetNightShift", &W::SetNightShift)
      .Op("UnsetNightShift", &W::UnsetNightShift);
}

void OptionsWindow::OnStart() {
  platform::Object* window = WindowObject();
  t = window ? window->GetTransform() : nullptr;
  texts.clear();
  // Inactive labels too: one shown later must wear the colours of the mode it appears in.
  if (window)
    for (platform::Text* label : window->GetComponentsInChildren<platform::Text>(true)) texts.emplace_back(label);
  show = false;
  fadeMilliseconds = static_cast<float>(TavikStoriesGlobalVariables::Instance()->animationsSpeedInMilliseconds);
}

void OptionsWindow::OnDisable() {
  show = false;
  // Stopped before alpha is written, so that no running fade moves it away from 0 again.
  StopSequence(fade);
  fade = {};
  if (TavikCanvasGroup* group = WindowFade()) {
    group->SetCanvasGroup();
    if (platform::CanvasGroup* c = group->cg.Get()) c->alpha = 0;
  }
  TakeTouches(false);
}

void OptionsWindow::ToggleView() {
  show = !show;
  if (show)
    if (platform::Object* window = WindowObject()) window->SetActive(true);
  // Touches follow show at once, not at the end of the fade: a closing window stops taking them
  // while still visible.
  TakeTouches(show);
  Animate();
}

void OptionsWindow::HideView() {
  show = false;
  TakeTouches(false);
  Animate();
}

void OptionsWindow::Animate() {
  StopSequence(fade);
  fade = {};
  TavikCanvasGroup* group = WindowFade();
  // The old fade is already stopped here, so a refusal leaves alpha where it stood.
  if (!group || !MayStartFade()) return;
  // Milliseconds to seconds: 200 gives 0.2.
  const float seconds = fadeMilliseconds / 1000;
  fade = StartSequence(show ? group->FadeIn(seconds) : group->FadeOut(seconds, false));
}

void OptionsWindow::TakeTouches(bool on) const {
  TavikCanvasGroup* group = WindowFade();
  if (!group) return;
  group->SetCanvasGroup();
  if (platform::CanvasGroup* c = group->cg.Get()) {
    c->interactable = on;
    c->blocksRaycasts = on;
  }
}

void OptionsWindow::SetNightShift() {
  const TavikStoriesGlobalVariables& g = *TavikStoriesGlobalVariables::Instance();
  Recolor(g.containerNightShiftColor, g.textNightShiftColor);
}

void OptionsWindow::UnsetNightShift() {
  const TavikStoriesGlobalVariables& g = *TavikStoriesGlobalVariables::Instance();
  Recolor(g.containerColor, g.textNormalColor);
}

void OptionsWindow::Recolor(const Color& container, const Color& text) const {
  for (const auto& image : UIImages)
    if (image) image->color = container;
  for (const auto& label : texts)
    if (label) label->color = text;
}
