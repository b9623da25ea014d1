#pragma once
// A text that changes with the language while it is on screen: it holds one entry per
// language and shows the current language's on the 3D text mesh and the user-interface
// text of its object (either may be missing).
//
// The object named "Text_Desc_Permission" shows the built-in camera permission text
// instead of its entries. A language without an entry empties the labels. The manager's
// setLanguage refreshes every active TextLanguage. Main thread only.

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/engine/Component.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

struct TextI18N {
  std::string lang_code;  // "EN" or "ES"
  std::string text;
  friend bool operator==(const TextI18N&, const TextI18N&) = default;
};

class TextLanguage : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TextLanguage, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TextLanguage>& t);

  static constexpr const char* kPermissionObject = "Text_Desc_Permission";
  static const char* PermissionText(LANGUAGES lang);

  std::vector<TextI18N> languages;
  platform::Ref<platform::TextMesh> txtMesh;  // looked up on its object when enabled
  platform::Ref<platform::Text> txtUI;        // looked up on its object when enabled

  // The text for lang: the permission text on its object, else the first entry of that
  // language's code, else "" (none).
  std::string getText(LANGUAGES lang) const;
  // getText for the manager's lang.
  std::string getCurrentLangText() const;
  // Shows getCurrentLangText on the labels found when it was enabled.
  void updateText();

  void OnEnable() override;
};
