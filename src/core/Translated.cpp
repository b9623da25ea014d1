/*
 * Fills a component with content for the current language at the moment its object is enabled.
 * Text, sprites and textures come from entries held in the object, chosen by one shared lookup,
 * while audio is found by path through Util. Nothing here listens for language changes, so an
 * object already on screen keeps its old content until it is enabled again.
 */
#include "core/Translated.h"

#include "core/TavikStoriesManager.h"
#include "core/Util.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace {
// The last entry of the current language, or null.
template <class Entry>
const Entry* Current(const std::vector<Entry>& entries) {
  const std::string code = LanguageCode(TavikStoriesManager::LANGUAGE_APP);
  const Entry* found = nullptr;
  // The loop runs to the end so that a later duplicate wins. The result points into the caller's
  // vector and holds only while that vector is unchanged.
  for (const Entry& e : entries)
    if (e.lang_code == code) found = &e;
  return found;
}
}  // namespace

void TranslatedText::Describe(platform::TypeBuilder<TranslatedText>& t) {
  t.Field("translations", &TranslatedText::translations);
}
void TranslatedImage::Describe(platform::TypeBuilder<TranslatedImage>& t) {
  t.Field("translations", &TranslatedImage::translations);
}
void TranslatedRawImage::Describe(platform::TypeBuilder<TranslatedRawImage>& t) {
  t.Field("translations", &TranslatedRawImage::translations);
}
void TranslatedAudio::Describe(platform::TypeBuilder<TranslatedAudio>& t) {
  t.Field("rel_path", &TranslatedAudio::rel_path);
}

void TranslatedText::OnEnable() {
  if (const auto* entry = Current(translations))
    if (auto* label = GetComponent<platform::Text>()) label->text = entry->text;
}

void TranslatedImage::OnEnable() {
  if (const auto* entry = Current(translations))
    if (auto* image = GetComponent<platform::Image>()) image->sprite = entry->sprite;
}

void TranslatedRawImage::OnEnable() {
  if (const auto* entry = Current(translations))
    if (auto* image = GetComponent<platform::RawImage>()) image->texture = entry->texture;
}

void TranslatedAudio::OnEnable() {
  // The clip is assigned even when none was found, so a missing file clears the previous one.
  if (auto* source = GetComponent<platform::AudioSource>()) source->clip = Util::getClip(GetEngine(), rel_path);
}
