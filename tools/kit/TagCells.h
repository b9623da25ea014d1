#pragma once
// The cells of a tag as the marker library draws it, upright: rows from the top, '#' for a
// dark cell and '.' for a light one, the outer light ring included (10 × 10 for tag36h11,
// whose dark square is the middle 8 × 8).

#include <string>
#include <vector>

namespace kit {

// Empty when the family is not one this tool knows or the id is outside it.
std::vector<std::string> TagCells(const std::string& family, int id);

}  // namespace kit
