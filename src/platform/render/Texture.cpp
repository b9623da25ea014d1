/*
 * Allocates zeroed pixels, taking negative sizes as 0 and multiplying in size_t, beyond int's
 * range.
 */
#include "platform/render/Texture.h"

namespace platform {

Texture::Texture(int width, int height)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

}  // namespace platform
