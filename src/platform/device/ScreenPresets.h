#pragma once
// The screens of the devices a run can stand for: a window of the desktop backend takes
// a preset's size and density (--device), and a run without a window has one as its
// fixed screen.

#include <optional>
#include <string_view>

namespace platform {

struct ScreenPreset {
  const char* name;
  int width, height;  // landscape, in pixels
  float dpi;
};

// "phone": a landscape phone of about 6.1 inches; "tablet": a 10.1-inch tablet.
inline constexpr ScreenPreset kPhonePreset{"phone", 2340, 1080, 420.0f};
inline constexpr ScreenPreset kTabletPreset{"tablet", 1920, 1200, 224.0f};

// The preset of a name ("phone", "tablet"), if there is one.
std::optional<ScreenPreset> FindScreenPreset(std::string_view name);

}  // namespace platform
