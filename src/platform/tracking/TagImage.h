#pragma once
// The printed pattern of a tag36h11 tag: its cells, white border included, as the family
// defines them (10 × 10 cells; the black square the detector finds is the middle 8 × 8).
// Any thread.

#include <cstdint>
#include <vector>

namespace platform {

struct TagImage {
  int cells = 0;                // cells across, border included
  int borderCells = 0;          // cells across the black square's outer edge
  std::vector<uint8_t> pixels;  // cells * cells, 0 black or 255 white, rows from the top
};

// The tag of that id; an empty image for an id outside the family.
TagImage MakeTagImage(int id);

}  // namespace platform
