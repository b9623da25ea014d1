/*
 * Registers the reading options window's three references and two operations by name; the opening,
 * closing and fading they lead to are done by the base class.
 */
#include "story/StoryReadingOptionsController.h"

#include "story/SwitchController.h"

void StoryReadingOptionsController::Describe(platform::TypeBuilder<StoryReadingOptionsController>& b) {
  using R = StoryReadingOptionsController;
  b.Field("readingOptionsObj", &R::readingOptionsObj)
      .Field("readingOptionsCanvasGroup", &R::readingOptionsCanvasGroup)
      .Field("switchModeSleep", &R::switchModeSleep)
      .Op("ToggleReadingOptionsView", &R::ToggleReadingOptionsView)
      .Op("HideReadingOptionsView", &R::HideReadingOptionsView);
}
