#pragma once
// The library's message, in the current language.

#include <string>

#include "core/TextLanguage.h"
#include "platform/engine/Component.h"

class StoriesGalleryData : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoriesGalleryData, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoriesGalleryData>& t) {
    t.Field("textLang", &StoriesGalleryData::textLang);
  }

  platform::Ref<TextLanguage> textLang;

  // The current language's text of textLang ("" without one).
  std::string getGalleryMessage() const;
};
