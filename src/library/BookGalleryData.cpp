/*
 * Registers a book's fields and fetches its greeting through textLang, with an empty string when
 * none is set.
 */
#include "library/BookGalleryData.h"

void BookGalleryData::Describe(platform::TypeBuilder<BookGalleryData>& t) {
  using T = BookGalleryData;
  t.Field("bookPrefab", &T::bookPrefab).Field("bookChaptersPrefab", &T::bookChaptersPrefab).Field("textLang", &T::textLang);
}

std::string BookGalleryData::getBookGreetingText() const { return textLang ? textLang->getCurrentLangText() : ""; }
