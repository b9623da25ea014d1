/*
 * Turns a frame's RGB bytes into luma and its field of view into a focal length.
 */
#include "platform/tracking/CameraFrame.h"

#include <cmath>
#include <numbers>

namespace platform {

std::vector<uint8_t> CameraFrame::Gray() const {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> g(n);
  const uint8_t* p = rgb.data();
  // The weights add up to 256, so white stays 255: (256 * 255 + 128) >> 8.
  for (size_t i = 0; i < n; ++i, p += 3)
    g[i] = static_cast<uint8_t>((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8);
  return g;
}

Intrinsics Intrinsics::ForFrame(int width, int height, double fieldOfViewXDegrees) {
  // Dividing by 360 halves the angle: 640 pixels across 90 degrees give f = 320.
  const double f = (width / 2.0) / std::tan(fieldOfViewXDegrees * std::numbers::pi / 360.0);
  return {f, f, width / 2.0, height / 2.0};
}

}  // namespace platform
