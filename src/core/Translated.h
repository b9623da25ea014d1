#pragma once
// The translated components: each picks its object's content for the current language
// (LANGUAGE_APP) every time its object is enabled, so a language change reaches it the
// next time it is shown.
//
//   TranslatedText      the entries' text into the object's Text
//   TranslatedImage     the entries' sprite into its Image
//   TranslatedRawImage  the entries' texture into its RawImage
//   TranslatedAudio     the clip "Audios/" + code + "/" + rel_path into its AudioSource
//                       (not played; no clip when there is none at that path)
//
// Of several entries of the current language the last one stays; with none, or without
// the component to fill, the object is left as it is. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

struct TranslationText {
  std::string lang_code;
  std::string text;
  friend bool operator==(const TranslationText&, const TranslationText&) = default;
};
struct TranslationSprite {
  std::string lang_code;
  std::shared_ptr<platform::Sprite> sprite;
  friend bool operator==(const TranslationSprite&, const TranslationSprite&) = default;
};
struct TranslationTexture {
  std::string lang_code;
  std::shared_ptr<platform::Texture> texture;
  friend bool operator==(const TranslationTexture&, const TranslationTexture&) = default;
};

class TranslatedText : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TranslatedText, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TranslatedText>& t);
  std::vector<TranslationText> translations;
  void OnEnable() override;
};

class TranslatedImage : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TranslatedImage, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TranslatedImage>& t);
  std::vector<TranslationSprite> translations;
  void OnEnable() override;
};

class TranslatedRawImage : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TranslatedRawImage, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TranslatedRawImage>& t);
  std::vector<TranslationTexture> translations;
  void OnEnable() override;
};

class TranslatedAudio : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TranslatedAudio, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TranslatedAudio>& t);
  std::string rel_path;  // below the language folder: "Story/c1_1"
  void OnEnable() override;
};
