#pragma once
// Device services: the screen, the system language, and the ones that later backends add
// (sensors, permissions, the web page, the host bridge). Each backend supplies one.

#include <string>

namespace platform {

class Device {
 public:
  virtual ~Device() = default;
  // Size of the drawable screen in pixels and its density in dots per inch.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual float Dpi() const = 0;
  // The system's language as an ISO 639-1 code in lower case ("es", "en"), or "" when the
  // system names none.
  virtual std::string SystemLanguage() const = 0;
};

// The language of a POSIX environment: the first of LANGUAGE (its first entry, as in
// "es:en"), LC_ALL, LC_MESSAGES and LANG that is set, not empty and not "C" or "POSIX",
// reduced to its language code ("es_ES.UTF-8" gives "es"). "" when none names one.
std::string PosixSystemLanguage();

// The same rule over given values, in that order: for tests and other environments.
std::string LanguageFromLocaleVariables(const char* language, const char* lcAll, const char* lcMessages,
                                        const char* lang);

}  // namespace platform
