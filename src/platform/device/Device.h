#pragma once
// Device services: the screen, the system language, and the ones that later backends add
// (sensors, permissions, the web page, the host bridge). Each backend supplies one.

#include <functional>
#include <string>
#include <vector>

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

  // ---- the camera permission ----
  // How a device answers about the camera: given whether this is a request (true) or a
  // query (false), whether the camera may be used. The program sets it: on the desktop,
  // granted when the chosen camera opens or is the virtual one, refused when the device
  // exists but may not be opened, tried again at every request (there is no dialog);
  // scripted sessions choose the answers. Without one, the camera is always granted.
  using CameraPermissionRule = std::function<bool(bool request)>;
  void SetCameraPermissionRule(CameraPermissionRule rule) { cameraRule_ = std::move(rule); }
  // Whether the camera may be used now.
  bool HasCameraPermission() const { return cameraRule_ ? cameraRule_(false) : true; }
  // Asks for the camera; the answer comes through `answer` on the main thread (at once
  // where no dialog is shown).
  void RequestCameraPermission(const std::function<void(bool granted)>& answer) {
    const bool granted = cameraRule_ ? cameraRule_(true) : true;
    if (answer) answer(granted);
  }

  // ---- web pages ----
  // Opens a web page in the system's browser. Every page asked for is recorded (what
  // scripted sessions check); false with the reason in error when it cannot be opened.
  bool OpenWebPage(const std::string& url, std::string& error) {
    openedPages_.push_back(url);
    return OpenPage(url, error);
  }
  const std::vector<std::string>& OpenedPages() const { return openedPages_; }

 protected:
  // The backend's way of opening a page; a device without a browser (headless) only
  // records it.
  virtual bool OpenPage(const std::string& /*url*/, std::string& /*error*/) { return true; }

 private:
  CameraPermissionRule cameraRule_;
  std::vector<std::string> openedPages_;
};

// The language of a POSIX environment: the first of LANGUAGE (its first entry, as in
// "es:en"), LC_ALL, LC_MESSAGES and LANG that is set, not empty and not "C" or "POSIX",
// reduced to its language code ("es_ES.UTF-8" gives "es"). "" when none names one.
std::string PosixSystemLanguage();

// The same rule over given values, in that order: for tests and other environments.
std::string LanguageFromLocaleVariables(const char* language, const char* lcAll, const char* lcMessages,
                                        const char* lang);

}  // namespace platform
