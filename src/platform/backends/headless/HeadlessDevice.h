#pragma once
// The device of a run without a window: a fixed screen and density, those of a screen
// preset (ScreenPresets.h), and the system language of the environment.

#include <string>

#include "platform/device/Device.h"
#include "platform/device/ScreenPresets.h"

namespace platform {

class HeadlessDevice final : public Device {
 public:
  // dpi <= 0 keeps the preset's density.
  explicit HeadlessDevice(const ScreenPreset& preset = kTabletPreset, float dpi = 0);
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  float Dpi() const override { return dpi_; }
  std::string SystemLanguage() const override { return PosixSystemLanguage(); }

 private:
  int width_, height_;
  float dpi_;
};

}  // namespace platform
