// The library as the home scene builds it (headless, the real scenes and pack): the
// greeting's clip and a language switch, the overlay's completion that opens the reader
// only from the library, the books' templates, and the chapter lists' cards filled from
// the story texts.

#include <gtest/gtest.h>

#include <string>

#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/StoriesChapterController.h"
#include "story/DialogueController.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"
#include "ui/ScreenOverlayHelper.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

TestEngine::Config WithScenes() {
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

Object* Named(Engine& e, const std::string& name) {
  Object* found = nullptr;
  e.ForEachObject(true, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
  return found;
}

// The home scene a second after start: the companion greets.
void Home(TestEngine& e) {
  RegisterAudioLoaders(*e);
  e->LoadSceneNow(kFirstScene);
  e.Seconds(1);
}

}  // namespace

// The start's greeting is still spoken a second in, after the start-up has switched the
// home view in (the companion, in the reader's group too, stays on through the switch),
// and a language switch stops it.
TEST(HomeShelf, TheGreetingIsHeardAndALanguageSwitchStopsItAndRetitlesAtOnce) {
  TestEngine e(WithScenes());
  Home(e);
  AudioSource* voice = G::Instance()->companionSpeak->audioToSpeak.Get();
  ASSERT_TRUE(voice);
  ASSERT_TRUE(voice->IsPlaying()) << "the greeting is spoken";
  EXPECT_EQ(Named(*e, "HomeTitleText")->GetComponent<Text>()->text, "My stories");
  Named(*e, "ButtonLanguage")->GetComponent<Button>()->Press();
  e.Seconds(0.6);
  Named(*e, "LanguageES")->GetComponent<Button>()->Press();
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(Named(*e, "HomeTitleText")->GetComponent<Text>()->text, "Mis cuentos");
  e.Seconds(1);
  EXPECT_FALSE(voice->IsPlaying()) << "and it does not start again";
}

TEST(HomeShelf, TheOverlaysCompletionOpensTheReaderOnlyFromTheLibrary) {
  TestEngine e(WithScenes());
  Home(e);
  M::chapterSelected = 3;
  M::Instance()->screenOverlayHelper->FadeInOverlay();
  e.Seconds(1);
  EXPECT_EQ(e.Log().Count(">> FadeOutCompleteMain Camera"), 1);
  e.Frames(2);
  ASSERT_TRUE(e->ActiveScene());
  EXPECT_EQ(e->ActiveScene()->Name(), "stories_view");
  // In the reader the library's camera and its action are gone: a fade-in there does
  // not open the reader again.
  e.Seconds(1);
  M::Instance()->screenOverlayHelper->FadeInOverlay();
  e.Seconds(1);
  EXPECT_EQ(e.Log().Count(">> FadeOutComplete"), 1);
}

TEST(HomeShelf, EachBookHasATemplateOfItsCoverAndTheTaleIsTheInitialStory) {
  TestEngine e(WithScenes());
  Home(e);
  EXPECT_EQ(M::Instance()->initialStory, "Prefabs/Books/Book_Caperucita");
  for (const char* book : {"Book_Caperucita", "Book_Soon_1", "Book_Soon_2"}) {
    SCOPED_TRACE(book);
    const Template* t = e->LoadTemplate(std::string("Prefabs/Books/") + book);
    ASSERT_NE(t, nullptr);
    Object* copy = e->Instantiate(*t);
    auto* sprite = copy->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->sprite);
    const Object* shelved = Named(*e, book);
    ASSERT_NE(shelved, nullptr);
    EXPECT_EQ(sprite->sprite, shelved->GetTransform()->Find("Cover")->GetObject()->GetComponent<SpriteRenderer>()->sprite)
        << "a copy of the cover";
    EXPECT_EQ(shelved->Tag(), "gallery_book");
  }
}

TEST(HomeShelf, ChapterCardsTakeTheStoryTextsTwoPartsAndComingSoonBooksAreLocked) {
  TestEngine e(WithScenes());
  Home(e);
  struct Card {
    int number;
    const char* en[2];
    const char* es[2];
  };
  const Card tale[] = {
      {1, {"Chapter one", "A basket for Grandma"}, {"Capítulo uno", "Una cesta para la abuela"}},
      {2, {"Chapter two", "A wolf in the forest"}, {}},
      {3, {"Chapter three", ""}, {}},
      {4, {"Chapter four", ""}, {}},
  };
  for (const char* book : {"Book_Caperucita", "Book_Soon_1", "Book_Soon_2"}) {
    SCOPED_TRACE(book);
    const bool soon = std::string(book) != "Book_Caperucita";
    Object* list = e->Instantiate(*e->LoadTemplate(std::string("Prefabs/Chapters/") + book));
    e.Frames(2);
    Transform* content = list->GetTransform()->Find("PageView")->Find("Content");
    ASSERT_EQ(content->ChildCount(), 2) << "pages of two cards";
    for (const Card& c : tale) {
      SCOPED_TRACE(c.number);
      Transform* page = content->GetChild((c.number - 1) / 2);
      ASSERT_EQ(page->ChildCount(), 2);
      Transform* card = page->Find("Chapter_" + std::to_string(c.number));
      ASSERT_NE(card, nullptr);
      auto* chapter = card->GetObject()->GetComponent<StoriesChapterController>();
      ASSERT_NE(chapter, nullptr);
      EXPECT_EQ(chapter->chapterNumberInt, c.number);
      EXPECT_EQ(chapter->isLocked, soon);
      EXPECT_EQ(card->GetObject()->GetComponent<Button>()->interactable, !soon);
      EXPECT_EQ(card->Find("Padlock")->GetObject()->ActiveSelf(), soon);
      const std::string number = card->Find("Chapter_Number")->GetObject()->GetComponent<Text>()->text;
      const std::string title = card->Find("Chapter_Title")->GetObject()->GetComponent<Text>()->text;
      EXPECT_EQ(number, c.en[0]);
      if (soon)
        EXPECT_EQ(title, "Coming soon");
      else if (*c.en[1])
        EXPECT_EQ(title, c.en[1]);
      else
        EXPECT_FALSE(title.empty());
      EXPECT_EQ(title.find('*'), std::string::npos);
    }
    e->Destroy(list);
    e.Frames(1);
  }
  // The same cards in Spanish, from the Spanish story text.
  M::Instance()->setLanguage(LANGUAGES::ES);
  Object* list = e->Instantiate(*e->LoadTemplate("Prefabs/Chapters/Book_Caperucita"));
  e.Frames(2);
  Transform* first = list->GetTransform()->Find("PageView")->Find("Content")->GetChild(0)->Find("Chapter_1");
  EXPECT_EQ(first->Find("Chapter_Number")->GetObject()->GetComponent<Text>()->text, tale[0].es[0]);
  EXPECT_EQ(first->Find("Chapter_Title")->GetObject()->GetComponent<Text>()->text, tale[0].es[1]);
}
