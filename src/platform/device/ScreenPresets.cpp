/*
 * Compares the name, case included, with both presets; no match gives nullopt.
 */
#include "platform/device/ScreenPresets.h"

namespace platform {

std::optional<ScreenPreset> FindScreenPreset(std::string_view name) {
  for (const ScreenPreset& p : {kPhonePreset, kTabletPreset})
    if (name == p.name) return p;
  return std::nullopt;
}

}  // namespace platform
