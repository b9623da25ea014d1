#pragma once
// A language selector of the language window: its button chooses its language.
//
// Choosing (selectLanguage) sets the class-wide changeLanguage, which the story reader
// reads and clears (it then reads its passage again in the new language); stops the
// companion's sentence in the old language and hides its box; makes the manager's language this one
// (setLanguage marks every selector and refreshes every TextLanguage); and marks this
// selector. A selected selector shows its ring (iconBorder) and its label in
// langActiveColor, a deselected one hides the ring and writes the label in
// textNormalColor (both colours of the settings holder). Main thread only.

#include "core/Enums.h"
#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class LanguageSelector : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(LanguageSelector, platform::Behaviour)
  static void Describe(platform::TypeBuilder<LanguageSelector>& t);

  // ---- class-wide (one copy per process) ----
  static inline bool changeLanguage = false;  // a language was chosen; the reader has not reloaded yet
  static void ResetClassWideState() { changeLanguage = false; }

  // ---- set in the scene ----
  LANGUAGES language = LANGUAGES::EN;
  platform::Ref<platform::Object> iconBorder;  // the ring around the selected language
  platform::Ref<platform::Text> text;          // its label

  void selectLanguage();
  void deselectLanguage() { SetElementDeselected(); }
  void SetElementSelected();
  void SetElementDeselected();
};
