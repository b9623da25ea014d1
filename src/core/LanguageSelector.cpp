/*
 * Switches the book's language and paints a selector as chosen or not. A choice raises the
 * class-wide flag, silences the companion, hands the language to the manager and last marks the
 * selector itself.
 */
#include "core/LanguageSelector.h"

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "story/DialogueController.h"

void LanguageSelector::Describe(platform::TypeBuilder<LanguageSelector>& t) {
  t.Field("language", &LanguageSelector::language)
      .Field("iconBorder", &LanguageSelector::iconBorder)
      .Field("text", &LanguageSelector::text)
      .Op("selectLanguage", &LanguageSelector::selectLanguage)
      .Op("deselectLanguage", &LanguageSelector::deselectLanguage)
      .Op("SetElementSelected", &LanguageSelector::SetElementSelected)
      .Op("SetElementDeselected", &LanguageSelector::SetElementDeselected);
}

void LanguageSelector::selectLanguage() {
  // Raised before setLanguage, so whatever that call sets off already finds the flag up.
  changeLanguage = true;
  // The companion's sentence in the old language stops here; the reader says its passage
  // again in the new one.
  if (Speak* speak = TavikStoriesGlobalVariables::Instance()->companionSpeak.Get()) speak->StopVoiceSeq();
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) {
    if (manager->dialogueCtrl) manager->dialogueCtrl->HideAllDialogue();
    manager->setLanguage(language);
  }
  // Outside the manager check: the selector shows as chosen even when no manager took the
  // language.
  SetElementSelected();
}

void LanguageSelector::SetElementSelected() {
  // Instance creates a settings holder when no scene has one, so its result is used unchecked.
  // Label and ring are tested separately; if one is missing the other still changes.
  if (platform::Text* label = text.Get()) label->color = TavikStoriesGlobalVariables::Instance()->langActiveColor;
  if (platform::Object* ring = iconBorder.Get()) ring->SetActive(true);
}

void LanguageSelector::SetElementDeselected() {
  if (platform::Text* label = text.Get()) label->color = TavikStoriesGlobalVariables::Instance()->textNormalColor;
  if (platform::Object* ring = iconBorder.Get()) ring->SetActive(false);
}
