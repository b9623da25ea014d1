#pragma once
// The reading options window of the reader: narration, night mode and sleep mode
// switches, the font-size and audio-speed sliders. Its button opens and closes it;
// touching the story page closes it. It fades only while its own object is active in the
// scene (a change made while it is inactive sets show and the touches, and no fade).
// See OptionsWindow for the opening, closing and night colours. Main thread only.

#include "story/OptionsWindow.h"

class SwitchController;

class StoryReadingOptionsController : public OptionsWindow {
 public:
  TAVIK_COMPONENT(StoryReadingOptionsController, OptionsWindow)
  static void Describe(platform::TypeBuilder<StoryReadingOptionsController>& b);

  platform::Ref<platform::Object> readingOptionsObj;              // the window
  platform::Ref<TavikCanvasGroup> readingOptionsCanvasGroup;      // its fade
  platform::Ref<SwitchController> switchModeSleep;                // the sleep switch

  // The window's button.
  void ToggleReadingOptionsView() { ToggleView(); }
  void HideReadingOptionsView() { HideView(); }

 protected:
  platform::Object* WindowObject() const override { return readingOptionsObj.Get(); }
  TavikCanvasGroup* WindowFade() const override { return readingOptionsCanvasGroup.Get(); }
  bool MayStartFade() const override { return GetObject()->ActiveInHierarchy(); }
};
