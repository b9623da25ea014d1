#include "platform/backends/headless/HeadlessDevice.h"

namespace platform {

std::optional<ScreenPreset> FindScreenPreset(std::string_view name) {
  for (const ScreenPreset& p : {kPhonePreset, kTabletPreset})
    if (name == p.name) return p;
  return std::nullopt;
}

HeadlessDevice::HeadlessDevice(const ScreenPreset& preset, float dpi)
    : width_(preset.width), height_(preset.height), dpi_(dpi > 0 ? dpi : preset.dpi) {}

}  // namespace platform
