#pragma once
// The text the companion's dialogue box shows for one of its spoken lines, in the
// current language (the lines themselves: CompanionSentenceTable.h).

#include <string>

class CompanionSentences {
 public:
  // The text to show, and both texts of the last line found; one copy per process.
  static inline std::string sentence, ES, EN;

  // Looks idAudio up and sets sentence to its Spanish text when the language is Spanish,
  // else to its English one. An id not in the table keeps the previous texts (empty
  // before the first). hide is not used: the dialogue box decides about hiding.
  static void SetMessageCompanion(const std::string& idAudio, bool hide);

  static void ResetClassWideState() {
    sentence.clear();
    ES.clear();
    EN.clear();
  }
};
