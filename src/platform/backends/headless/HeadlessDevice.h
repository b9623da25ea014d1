#pragma once
// The device of a run without a window: a fixed screen and density, chosen from the
// presets below, and the system language of the environment.

#include <optional>
#include <string>
#include <string_view>

#include "platform/device/Device.h"

namespace platform {

struct ScreenPreset {
  const char* name;
  int width, height;  // landscape, in pixels
  float dpi;
};

// "phone": a landscape phone of about 6.1 inches; "tablet": a 10.1-inch tablet.
inline constexpr ScreenPreset kPhonePreset{"phone", 2340, 1080, 420.0f};
inline constexpr ScreenPreset kTabletPreset{"tablet", 1920, 1200, 224.0f};
// The preset of a name, if there is one.
std::optional<ScreenPreset> FindScreenPreset(std::string_view name);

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
