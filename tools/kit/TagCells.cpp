/*
 * Renders one tag36h11 marker with the AprilTag library and thresholds its grey pixels into rows
 * of text.
 */
#include "TagCells.h"

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

#include <cstdlib>

namespace kit {

std::vector<std::string> TagCells(const std::string& family, int id) {
  if (family != "tag36h11") return {};
  apriltag_family_t* tf = tag36h11_create();
  std::vector<std::string> rows;
  // The sign is tested before the cast, since a negative id would turn into a huge unsigned
  // number.
  if (id >= 0 && static_cast<unsigned>(id) < tf->ncodes) {
    image_u8_t* image = apriltag_to_image(tf, id);
    for (int y = 0; y < image->height; ++y) {
      std::string row;
      for (int x = 0; x < image->width; ++x) row += image->buf[y * image->stride + x] < 128 ? '#' : '.';
      rows.push_back(row);
    }
    // image_u8_destroy lives in the utilities library: the image is two allocations.
    std::free(image->buf);
    std::free(image);
  }
  tag36h11_destroy(tf);
  return rows;
}

}  // namespace kit
