/*
 * Registers the language window's two references and two operations by name, and puts a log line
 * in front of the base class's reset of the night colours.
 */
#include "story/StoryLanguageOptionsController.h"

#include "platform/engine/Engine.h"

void StoryLanguageOptionsController::Describe(platform::TypeBuilder<StoryLanguageOptionsController>& b) {
  using L = StoryLanguageOptionsController;
  b.Field("langOptionsObj", &L::langOptionsObj)
      .Field("langOptionsCanvasGroup", &L::langOptionsCanvasGroup)
      .Op("ToggleLanguageOptionsView", &L::ToggleLanguageOptionsView)
      .Op("HideLanguageOptionsView", &L::HideLanguageOptionsView);
}

void StoryLanguageOptionsController::UnsetNightShift() {
  GetEngine().GetLog().Info("unsetting night shift");
  // The base call does the recolouring; this override adds only the log line.
  OptionsWindow::UnsetNightShift();
}
