/*
 * Scans the shared table for an id; the language is applied even without a match, to the texts
 * kept before.
 */
#include "ar/CompanionSentences.h"

#include "ar/CompanionSentenceTable.h"
#include "core/TavikStoriesManager.h"

void CompanionSentences::SetMessageCompanion(const std::string& idAudio, bool /*hide*/) {
  for (const CompanionSentence& s : kCompanionSentences) {
    if (s.id != idAudio) continue;
    ES = s.es;
    EN = s.en;
    break;
  }
  sentence = TavikStoriesManager::LANGUAGE_APP == LANGUAGES::ES ? ES : EN;
}
