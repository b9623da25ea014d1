/*
 * Asks textLang again on each call and stores nothing here.
 */
#include "library/StoriesGalleryData.h"

std::string StoriesGalleryData::getGalleryMessage() const { return textLang ? textLang->getCurrentLangText() : ""; }
