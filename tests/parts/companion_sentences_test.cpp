// The companion's lines: the text in the current language, and what an unknown id keeps.

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "ar/CompanionSentenceTable.h"
#include "ar/CompanionSentences.h"
#include "core/TavikStoriesManager.h"
#include "support/TestEngine.h"

// Looks up companion lines by id and checks what the static results hold afterwards. A known id
// fills the sentence from the current language; an unknown one leaves the last sentence standing,
// so the outcome depends on the order of the calls. The Spanish text is kept in its own static
// too, even while English is current.
TEST(CompanionSentences, TextFollowsTheLanguageAndAnUnknownIdKeepsThePrevious) {
  TestEngine engine;
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::ES;
  CompanionSentences::SetMessageCompanion("no_such_line", false);
  EXPECT_EQ(CompanionSentences::sentence, "");  // nothing found yet
  CompanionSentences::SetMessageCompanion("companion_go_to_read", true);
  EXPECT_EQ(CompanionSentences::sentence, "Vamos a leer.");
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::EN;
  CompanionSentences::SetMessageCompanion("companion_go_to_read", false);
  EXPECT_EQ(CompanionSentences::sentence, "Let’s read.");
  CompanionSentences::SetMessageCompanion("no_such_line", false);
  EXPECT_EQ(CompanionSentences::sentence, "Let’s read.");
  EXPECT_EQ(CompanionSentences::ES, "Vamos a leer.");
}

TEST(CompanionSentences, TableHasNineteenDistinctLinesInTheirCallersFolders) {
  std::set<std::string_view> ids;
  for (const CompanionSentence& s : kCompanionSentences) {
    ids.insert(s.id);
    EXPECT_TRUE(s.folder.starts_with("/Companion/") && s.folder.ends_with("/")) << s.id;
    EXPECT_FALSE(s.es.empty() || s.en.empty()) << s.id;
  }
  // The set drops repeated ids, so this counts distinct ones.
  EXPECT_EQ(ids.size(), 19u);
  // The second English line keeps its double blank.
  EXPECT_NE(kCompanionSentences[1].en.find("so  much"), std::string_view::npos);
}
