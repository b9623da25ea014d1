#pragma once
// One picture from a camera: 8-bit RGB pixels, rows from the top down, as cameras give
// them, with the time it was taken and the lens's field of view. Pixel (i, j) covers the
// square [i, i + 1) × [j, j + 1): its centre is at (i + 0.5, j + 0.5).

#include <cstdint>
#include <vector>

namespace platform {

struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
  double time = 0;           // the engine's unscaled time it was taken at
  uint64_t index = 0;        // counts the source's frames from 1
  float fieldOfViewX = 60;   // across, in degrees

  // Rec. 601 luma of every pixel, what the detector reads.
  std::vector<uint8_t> Gray() const;
};

// Pinhole camera intrinsics in pixels of the frame, the principal point at its centre.
struct Intrinsics {
  double fx = 0, fy = 0, cx = 0, cy = 0;
  static Intrinsics ForFrame(int width, int height, double fieldOfViewXDegrees);
};

}  // namespace platform
