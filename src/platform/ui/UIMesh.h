#pragma once
// The quads an image is drawn with: rectangles in the element's local coordinates (its
// origin is the pivot) and the part of the texture each shows.

#include <vector>

#include "platform/engine/Math.h"

namespace platform {

struct UIQuad {
  Vec2 min{0, 0}, max{0, 0};      // local corners
  Vec2 uvMin{0, 0}, uvMax{1, 1};  // texture coordinates, 0..1 from the bottom left
};

}  // namespace platform
