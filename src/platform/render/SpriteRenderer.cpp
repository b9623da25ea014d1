/*
 * Works out a sprite's size and its local bounds from pixels, pivot and flips.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

namespace platform {

Vec2 SpriteRenderer::Size() const {
  if (!sprite || sprite->pixelsPerUnit <= 0) return {0, 0};
  return Vec2(sprite->rect.z, sprite->rect.w) / sprite->pixelsPerUnit;
}

Bounds SpriteRenderer::LocalBounds() const {
  const Vec2 size = Size();
  if (!sprite) return {};
  Vec2 lo = -sprite->pivot * size, hi = lo + size;
  // Flipping swaps which corner is lower, hence the min and max below: with pivot 0 and width 2, x
  // runs from -2 to 0.
  if (flipX) lo.x = -lo.x, hi.x = -hi.x;
  if (flipY) lo.y = -lo.y, hi.y = -hi.y;
  return Bounds::FromMinMax(Vec3(std::min(lo.x, hi.x), std::min(lo.y, hi.y), 0),
                            Vec3(std::max(lo.x, hi.x), std::max(lo.y, hi.y), 0));
}

}  // namespace platform
