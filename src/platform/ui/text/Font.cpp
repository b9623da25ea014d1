/*
 * Turns characters into glyph measurements and atlas images with FreeType. A Font keeps one
 * SizedFont for each pixel size asked for; a SizedFont holds one FT_Size per face, in the order of
 * the face list, and loads a glyph at its first request. Faces are shared between sizes, so a
 * SizedFont activates its own FT_Size before it loads a glyph or reads kerning.
 */
#include "platform/ui/text/Font.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include "platform/ui/text/FontFace.h"

namespace platform {

namespace {
// FreeType's 26.6 fixed point has 64 units to the pixel: 832 becomes 13.
float FromFixed(FT_Pos v) { return static_cast<float>(v) / 64.0f; }
}  // namespace

SizedFont::SizedFont(const std::vector<FontFace*>& faces, GlyphAtlas& atlas, int pixelSize)
    : faces_(faces), atlas_(atlas), pixelSize_(pixelSize), direct_(kDirect, nullptr) {
  for (FontFace* f : faces_) {
    FT_Size size = nullptr;
    if (FT_New_Size(f->Handle(), &size) == 0) {
      // FT_Set_Pixel_Sizes changes the face's active size, so without this it would resize one
      // that belongs to another SizedFont.
      FT_Activate_Size(size);
      if (FT_Set_Pixel_Sizes(f->Handle(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Size(size);
        size = nullptr;
      }
    }
    sizes_.push_back(size);  // null: this face cannot serve the size and is passed over
  }
  // The first face must work because the line metrics come from it; a later one may fail.
  valid_ = !sizes_.empty() && sizes_[0];
  if (!valid_) return;
  ascender_ = FromFixed(sizes_[0]->metrics.ascender);
  descender_ = FromFixed(sizes_[0]->metrics.descender);
  for (size_t k = 0; k < faces_.size(); ++k) anyKerning_ = anyKerning_ || (sizes_[k] && faces_[k]->HasKerning());
}

SizedFont::~SizedFont() {
  // FreeType frees a face's sizes along with the face, so the faces must still exist here.
  for (FT_Size s : sizes_)
    if (s) FT_Done_Size(s);
}

const GlyphInfo& SizedFont::Glyph(char32_t c) {
  if (c < kDirect) {
    if (const GlyphInfo* g = direct_[c]) return *g;
  } else if (auto it = other_.find(c); it != other_.end()) {
    return *it->second;
  }
  return Load(c);
}

const GlyphInfo& SizedFont::Load(char32_t c) {
  GlyphInfo g;
  if (valid_) {
    // The first face that has the character; none has it: the font's own missing box.
    for (size_t k = 0; k < faces_.size(); ++k) {
      if (!sizes_[k]) continue;
      if (const uint32_t index = faces_[k]->GlyphIndex(c)) {
        g.face = static_cast<int>(k), g.index = index;
        break;
      }
    }
    FT_Face face = faces_[static_cast<size_t>(g.face)]->Handle();
    FT_Activate_Size(sizes_[static_cast<size_t>(g.face)]);
    if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      // Taken before rendering, so a glyph without an image, such as a space, still moves the pen.
      g.advance = FromFixed(slot->advance.x);
      if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // With a negative pitch the rows are stored bottom-up; find the top row either way.
        const uint8_t* top = bm.pitch >= 0 ? bm.buffer : bm.buffer + static_cast<ptrdiff_t>(h - 1) * -bm.pitch;
        std::vector<uint8_t> expanded;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO && w > 0 && h > 0) {
          // One bit a pixel (embedded bitmaps): spread to full coverage bytes.
          expanded.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x80 >> 2 =
          // 0x20.
          for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
              expanded[static_cast<size_t>(r * w + x)] = (top[r * bm.pitch + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
          g.atlas = atlas_.Add(w, h, expanded.data(), w);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          g.atlas = atlas_.Add(w, h, top, bm.pitch);
        }
        if (!g.atlas.Empty()) {
          g.left = static_cast<float>(slot->bitmap_left);
          g.top = static_cast<float>(slot->bitmap_top);
          g.width = static_cast<float>(w);
          g.height = static_cast<float>(h);
        }
      }
    }
  }
  // Stored even when loading failed, so a character is tried once. The lookup tables keep pointers
  // into glyphs_, whose elements must therefore stay in place as it grows.
  const GlyphInfo* stored = &glyphs_.emplace_back(g);
  if (c < kDirect) {
    direct_[c] = stored;
  } else {
    other_.emplace(c, stored);
  }
  return *stored;
}

float SizedFont::Kerning(const GlyphInfo& left, const GlyphInfo& right) {
  // Glyph indices mean something only within their own face, so a pair from two faces has no
  // kerning.
  if (!anyKerning_ || left.face != right.face) return 0;
  const auto face = static_cast<size_t>(left.face);
  if (!faces_[face]->HasKerning()) return 0;
  // Face, left and right glyph get separate bits: face 1, left 5, right 7 make (1 << 48) | (5 <<
  // 24) | 7. An index of 2^24 or more would spill into the next field.
  const uint64_t key = (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(left.index) << 24) | right.index;
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  FT_Activate_Size(sizes_[face]);
  FT_Vector v{0, 0};
  FT_Get_Kerning(faces_[face]->Handle(), left.index, right.index, FT_KERNING_DEFAULT, &v);
  // A pair without kerning is cached as 0, so it is not looked up again.
  return kerning_[key] = FromFixed(v.x);
}

Font::Font(std::string name, std::vector<FontFace*> faces, GlyphAtlas& atlas)
    : name_(std::move(name)), faces_(std::move(faces)), atlas_(atlas) {}

Font::~Font() = default;

SizedFont& Font::AtSize(int pixelSize) {
  // Clamped before the lookup, so 0 and negative sizes share the entry for 1.
  pixelSize = std::max(pixelSize, 1);
  auto& slot = sizes_[pixelSize];
  if (!slot) slot = std::make_unique<SizedFont>(faces_, atlas_, pixelSize);
  return *slot;
}

}  // namespace platform
