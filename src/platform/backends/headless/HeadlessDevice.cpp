/*
 * Copies the preset's size and settles the density once, at construction.
 */
#include "platform/backends/headless/HeadlessDevice.h"

namespace platform {

HeadlessDevice::HeadlessDevice(const ScreenPreset& preset, float dpi)
    : width_(preset.width), height_(preset.height), dpi_(dpi > 0 ? dpi : preset.dpi) {}

}  // namespace platform
