#include "platform/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {
constexpr int kPad = 1;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 16)) {}

int GlyphAtlas::NewPage(int width, int height) {
  PageState p;
  p.texture = std::make_shared<Texture>(width, height);
  p.texture->name = "glyph atlas " + std::to_string(pages_.size());
  // White everywhere, so filtering at a glyph's edge blends towards white, not black.
  std::vector<uint8_t>& px = p.texture->Pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  pages_.push_back(std::move(p));
  return static_cast<int>(pages_.size()) - 1;
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
  // The lowest shelf that is tall enough without wasting much, on any page.
  Shelf* best = nullptr;
  for (size_t p = 0; p < pages_.size(); ++p) {
    for (Shelf& s : pages_[p].shelves) {
      if (s.height < h || s.height > h + h / 2 + 2 || pageSize_ - s.x < w) continue;
      if (!best || s.height < best->height) best = &s, page = static_cast<int>(p);
    }
  }
  if (best) {
    x = best->x, y = best->y;
    best->x += w;
    return true;
  }
  // A new shelf on the first page with room above its shelves.
  for (size_t p = 0; p < pages_.size(); ++p) {
    PageState& ps = pages_[p];
    if (!ps.shared || pageSize_ - ps.top < h) continue;
    ps.shelves.push_back({ps.top, h, w});
    page = static_cast<int>(p), x = 0, y = ps.top;
    ps.top += h;
    return true;
  }
  return false;
}

AtlasRect GlyphAtlas::Add(int width, int height, const uint8_t* top, int stride) {
  if (width <= 0 || height <= 0 || !top) return {};
  const int w = width + 2 * kPad, h = height + 2 * kPad;
  int page = -1, x = 0, y = 0;
  if (w > pageSize_ || h > pageSize_) {
    page = NewPage(w, h);  // too large to share a page
    pages_.back().shared = false;
  } else if (!Place(w, h, page, x, y)) {
    NewPage(pageSize_, pageSize_);
    if (!Place(w, h, page, x, y)) return {};  // cannot happen: the glyph fits an empty page
  }
  Texture& tex = *pages_[static_cast<size_t>(page)].texture;
  std::vector<uint8_t>& px = tex.Pixels();
  const int gx = x + kPad, gy = y + kPad;
  for (int r = 0; r < height; ++r) {
    // Bitmap rows run top-down, texture rows bottom-up.
    const uint8_t* src = top + static_cast<std::ptrdiff_t>(r) * stride;
    const size_t row = static_cast<size_t>(gy + height - 1 - r);
    uint8_t* dst = px.data() + (row * static_cast<size_t>(tex.Width()) + static_cast<size_t>(gx)) * 4;
    for (int c = 0; c < width; ++c, dst += 4) {
      dst[0] = dst[1] = dst[2] = 255;
      dst[3] = src[c];
    }
  }
  tex.Apply();
  return {page, gx, gy, width, height};
}

}  // namespace platform
