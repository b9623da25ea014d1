/*
 * Enabling the component finds its labels and then fills them, so updateText can later be called
 * alone to refresh them after a language change. The text comes from one chain: the manager's
 * language picks it, getText resolves it, and updateText writes the same string to whichever
 * labels exist.
 */
#include "core/TextLanguage.h"

#include "core/TavikStoriesManager.h"

void TextLanguage::Describe(platform::TypeBuilder<TextLanguage>& t) {
  t.Field("languages", &TextLanguage::languages)
      .Field("txtMesh", &TextLanguage::txtMesh)
      .Field("txtUI", &TextLanguage::txtUI)
      .Op("updateText", &TextLanguage::updateText);
}

const char* TextLanguage::PermissionText(LANGUAGES lang) {
  // Any language other than ES gets the English text.
  if (lang == LANGUAGES::ES)
    return "La aplicación funciona con realidad aumentada, escaneado elementos del mundo físico (cubos).\n\n"
           "Por esta razón en la próxima ventana tendrás que darle permiso a la aplicación a la cámara de tu "
           "dispositivo, para que pueda escanear y funcionar correctamente.\n\n"
           "PD: la aplicación no permite a los niños y niñas tomar fotos ni grabar videos.";
  return "The application works with augmentead reality, scanning elements of the physical world (cubes).\n\n"
         "For this reason in the next window you will have to give the application permission to the camera of "
         "your device, so that it can scan and work correctly.\n\n"
         "PS: the application does not allow boys and girls to take photos or record videos.";
}

std::string TextLanguage::getText(LANGUAGES lang) const {
  // Tested before the entries, so entries set on the permission object are never used.
  if (GetObject()->Name() == kPermissionObject) return PermissionText(lang);
  const std::string code = LanguageCode(lang);
  for (const TextI18N& entry : languages)
    if (entry.lang_code == code) return entry.text;
  return {};
}

std::string TextLanguage::getCurrentLangText() const {
  const TavikStoriesManager* manager = TavikStoriesManager::Instance();
  // Without a manager the class-wide language stands in, so a text can still be resolved.
  return getText(manager ? manager->lang : TavikStoriesManager::LANGUAGE_APP);
}

void TextLanguage::updateText() {
  const std::string shown = getCurrentLangText();
  if (platform::TextMesh* mesh = txtMesh.Get()) mesh->text = shown;
  if (platform::Text* ui = txtUI.Get()) ui->text = shown;
}

void TextLanguage::OnEnable() {
  // Looked up anew on each enable, replacing any labels set in the scene; this has to come before
  // updateText, which writes only to these two.
  txtMesh = GetComponent<platform::TextMesh>();
  txtUI = GetComponent<platform::Text>();
  updateText();
}
