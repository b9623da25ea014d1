#pragma once
// The device of the desktop window: the screen the window measured when it opened (its
// drawable, or the size of the device it stands for), the density of the display or of
// that device, and the system language of the environment. The values never change
// while the program runs: a resized window scales the picture instead, and the canvas
// is measured again on the next start, as on a device. Web pages open in the desktop's
// browser.

#include "platform/device/Device.h"

namespace platform {

class SdlDevice final : public Device {
 public:
  // scripted: web pages are only recorded, never opened, so that a scripted session
  // starts no browser.
  SdlDevice(int width, int height, float dpi, bool scripted = false)
      : width_(width), height_(height), dpi_(dpi), scripted_(scripted) {}
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  float Dpi() const override { return dpi_; }
  std::string SystemLanguage() const override { return PosixSystemLanguage(); }

 protected:
  // SDL_OpenURL: the desktop's browser.
  bool OpenPage(const std::string& url, std::string& error) override;

 private:
  int width_, height_;
  float dpi_;
  bool scripted_;
};

}  // namespace platform
