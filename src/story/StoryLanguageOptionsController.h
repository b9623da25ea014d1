#pragma once
// The language window of the reader, which holds the two language selectors. Its button
// opens and closes it; touching the story page closes it. See OptionsWindow for the
// opening, closing and night colours. Main thread only.

#include "story/OptionsWindow.h"

class StoryLanguageOptionsController : public OptionsWindow {
 public:
  TAVIK_COMPONENT(StoryLanguageOptionsController, OptionsWindow)
  static void Describe(platform::TypeBuilder<StoryLanguageOptionsController>& b);

  platform::Ref<platform::Object> langOptionsObj;          // the window
  platform::Ref<TavikCanvasGroup> langOptionsCanvasGroup;  // its fade

  // The window's button.
  void ToggleLanguageOptionsView() { ToggleView(); }
  void HideLanguageOptionsView() { HideView(); }
  // Logs "unsetting night shift", then the normal colours.
  void UnsetNightShift() override;

 protected:
  platform::Object* WindowObject() const override { return langOptionsObj.Get(); }
  TavikCanvasGroup* WindowFade() const override { return langOptionsCanvasGroup.Get(); }
  // Always: on an inactive object the engine refuses the fade and logs it.
  bool MayStartFade() const override { return true; }
};
