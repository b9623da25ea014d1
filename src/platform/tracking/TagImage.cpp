/*
 * Renders a tag through the apriltag library and copies it into a buffer of its own, creating and
 * destroying the family on each call.
 */
#include "platform/tracking/TagImage.h"

#include <cstdlib>

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

namespace platform {

TagImage MakeTagImage(int id) {
  TagImage out;
  apriltag_family_t* family = tag36h11_create();
  if (id >= 0 && static_cast<uint32_t>(id) < family->ncodes) {
    image_u8_t* im = apriltag_to_image(family, id);
    out.cells = im->width;
    out.borderCells = family->width_at_border;
    // The library may pad its rows to stride bytes; the copy packs them, so pixel (x, y) is at y *
    // cells + x.
    out.pixels.resize(static_cast<size_t>(im->width) * static_cast<size_t>(im->height));
    for (int y = 0; y < im->height; ++y)
      for (int x = 0; x < im->width; ++x)
        out.pixels[static_cast<size_t>(y * im->width + x)] = im->buf[y * im->stride + x];
    // image_u8_destroy lives in another library: the picture is its buffer and its struct.
    std::free(im->buf);
    std::free(im);
  }
  tag36h11_destroy(family);
  return out;
}

}  // namespace platform
