#pragma once
// The glyph atlas: every glyph picture drawn by the texts, rasterised once per font and
// size, packed into pages (RGBA textures) the renderer draws from. A glyph is white with
// its coverage as alpha, so the renderer tints it with the glyph's colour. A page that is
// full stays as it is and a new page opens; a glyph too large for a page gets a page of
// its own. Places never move, so a rectangle handed out stays valid for the atlas's life.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

// Where a glyph's picture is: a page and a rectangle of its pixels, counted as the
// texture's rows are, from the bottom row up. page is -1 for a glyph with no picture (a
// blank).
struct AtlasRect {
  int page = -1;
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return page < 0; }
  friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

class GlyphAtlas {
 public:
  // Pages of pageSize × pageSize pixels.
  explicit GlyphAtlas(int pageSize = 512);

  // Copies a coverage bitmap of width × height bytes into free room and returns its place.
  // Row r (from the top) starts at top + r * stride; stride may be negative. A bitmap
  // with no pixels takes no room and returns an empty rectangle. Each glyph keeps one
  // blank pixel around it, so sampling at its edges never reads a neighbour.
  AtlasRect Add(int width, int height, const uint8_t* top, int stride);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The texture of a page; its Version() changes whenever glyphs are added to it.
  const std::shared_ptr<Texture>& Page(int index) const { return pages_.at(static_cast<size_t>(index)).texture; }
  int PageSize() const { return pageSize_; }

 private:
  struct Shelf {
    int y, height, x;  // a row of glyphs: its bottom, its height, its first free column
  };
  struct PageState {
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int top = 0;          // the first row above the last shelf
    bool shared = true;   // false: the page of one glyph too large for a shared page
  };
  // A cell of w × h pixels (padding included): the page and its bottom-left corner.
  bool Place(int w, int h, int& page, int& x, int& y);
  int NewPage(int width, int height);

  int pageSize_;
  std::vector<PageState> pages_;
};

}  // namespace platform
