/*
 * Derives a language code from locale variables. PosixSystemLanguage reads the environment and
 * passes the values on in order of precedence; each is reduced to its leading letters, and the
 * first non-empty result wins.
 */
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/device/Device.h"

namespace platform {

namespace {

// "es_ES.UTF-8@euro" -> "es"; "C", "POSIX" or "" -> "".
std::string LanguageCode(std::string_view locale) {
  if (const size_t colon = locale.find(':'); colon != std::string_view::npos) locale = locale.substr(0, colon);
  // Catches forms such as "C.UTF-8", which would otherwise come out as the language "c".
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "";
  std::string code;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}

}  // namespace

std::string LanguageFromLocaleVariables(const char* language, const char* lcAll, const char* lcMessages,
                                        const char* lang) {
  for (const char* v : {language, lcAll, lcMessages, lang}) {
    // Unset variables arrive as null; they are skipped like empty ones.
    if (!v || !*v) continue;
    std::string code = LanguageCode(v);
    if (!code.empty()) return code;
  }
  return "";
}

std::string PosixSystemLanguage() {
  return LanguageFromLocaleVariables(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                     std::getenv("LANG"));
}

}  // namespace platform
