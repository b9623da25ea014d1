#pragma once
// A library book's data: the story it opens and its chapter list, both as paths of
// registered object templates, and its greeting text.

#include <string>

#include "core/TextLanguage.h"
#include "platform/engine/Component.h"

class BookGalleryData : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(BookGalleryData, platform::Behaviour)
  static void Describe(platform::TypeBuilder<BookGalleryData>& t);

  std::string bookPrefab;          // the story template the manager selects for this book
  std::string bookChaptersPrefab;  // the chapter list template
  platform::Ref<TextLanguage> textLang;

  // The current language's text of textLang ("" without one).
  std::string getBookGreetingText() const;
};
