/*
 * Builds the textured quads of an image in its rectangle's local coordinates. Quads works out the
 * sprite's texture range, then returns either one quad or up to nine cut along the borders.
 * PixelsPerUnit converts sprite pixels to canvas units for both the borders and SetNativeSize.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {
// Canvas units per sprite pixel at a sprite's own pixelsPerUnit of 100.
constexpr float kReferencePixelsPerUnit = 100;
}  // namespace

// Fallbacks for values of zero or less keep the result positive, as callers divide by it. A sprite
// at 200 with multiplier 1 gives 2, so 64 pixels span 32 units.
float Image::PixelsPerUnit() const {
  const float spritePpu = sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : kReferencePixelsPerUnit;
  const float m = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  return spritePpu / kReferencePixelsPerUnit * m;
}

void Image::SetNativeSize() {
  auto* rt = dynamic_cast<RectTransform*>(GetTransform());
  if (!sprite || !rt) return;
  const float ppu = PixelsPerUnit();
  rt->SetSizeWithCurrentAnchors(0, sprite->rect.z / ppu);
  rt->SetSizeWithCurrentAnchors(1, sprite->rect.w / ppu);
}

std::vector<UIQuad> Image::Quads() const {
  const auto* rt = dynamic_cast<const RectTransform*>(GetTransform());
  if (!rt) return {};
  const RectTransform::Rect& r = rt->GetRect();
  Vec2 lo = r.Min(), hi = r.Max();
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  if (!sprite || !tex || tex->Width() <= 0 || tex->Height() <= 0) return {{lo, hi, {0, 0}, {1, 1}}};

  const Vec2 texSize(static_cast<float>(tex->Width()), static_cast<float>(tex->Height()));
  const Vec2 uv0 = Vec2(sprite->rect.x, sprite->rect.y) / texSize;
  const Vec2 uv1 = Vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / texSize;
  const Vec4 b = sprite->border;  // left, bottom, right, top in pixels

  if (type == Type::Simple || b == Vec4(0)) {
    if (preserveAspect && sprite->rect.z > 0 && sprite->rect.w > 0) {
      const float spriteAspect = sprite->rect.z / sprite->rect.w;
      Vec2 size = r.Size();
      // A square sprite in a 200 by 100 rectangle has 2 > 1, so the width becomes 100; a pivot of
      // 0.5 leaves 50 free on each side. The floor of 1e-6 avoids dividing by a zero height.
      if (size.x / std::max(size.y, 1e-6f) > spriteAspect)
        size.x = size.y * spriteAspect;
      else
        size.y = size.x / spriteAspect;
      lo = r.Min() + (r.Size() - size) * rt->Pivot();
      hi = lo + size;
    }
    return {{lo, hi, uv0, uv1}};
  }

  // Sliced: borders in units, shrunk together when the rectangle cannot hold them.
  const float ppu = PixelsPerUnit();
  Vec2 borderLo(b.x / ppu, b.y / ppu), borderHi(b.z / ppu, b.w / ppu);
  for (int a = 0; a < 2; ++a) {
    const float sum = borderLo[a] + borderHi[a];
    const float size = r.Size()[a];
    // Borders of 30 and 10 in a width of 20 are scaled by 20 / 40 to 15 and 5, leaving no middle.
    // The texture coordinates below keep the full borders, so their pixels are squeezed rather
    // than cut.
    if (sum > size && sum > 0) {
      borderLo[a] *= size / sum;
      borderHi[a] *= size / sum;
    }
  }
  const float xs[4] = {lo.x, lo.x + borderLo.x, hi.x - borderHi.x, hi.x};
  const float ys[4] = {lo.y, lo.y + borderLo.y, hi.y - borderHi.y, hi.y};
  const float us[4] = {uv0.x, uv0.x + b.x / texSize.x, uv1.x - b.z / texSize.x, uv1.x};
  const float vs[4] = {uv0.y, uv0.y + b.y / texSize.y, uv1.y - b.w / texSize.y, uv1.y};
  std::vector<UIQuad> quads;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Drops cells without area, such as those of a missing border or a middle used up by the
      // borders.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      quads.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
    }
  return quads;
}

}  // namespace platform
