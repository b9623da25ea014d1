#pragma once
// A font as texts use it: a list of faces, the first one the font's own and the others its
// fallbacks for the characters it lacks (Andika, then DejaVu Sans), and per pixel size the
// metrics and glyphs of that list.
//
// Sizes are in canvas units: a font at size 16 has glyphs 16 layout units high, measured
// as FreeType measures them at 16 pixels (hinted, so advances are whole units). The
// renderer scales units to screen pixels; layout never depends on the screen.
//
// Everything FreeType tells about a character at a size is asked once and kept: a layout
// that runs again (the narration highlight moves every frame) calls FreeType for no glyph
// it has seen before. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/text/GlyphAtlas.h"

struct FT_SizeRec_;

namespace platform {

class FontFace;

// One character of a font at one size.
struct GlyphInfo {
  float advance = 0;   // how far the pen moves, in units
  float left = 0;      // the picture's left edge, right of the pen
  float top = 0;       // the picture's top edge, above the baseline
  float width = 0;     // the picture's size (0 × 0 for a blank)
  float height = 0;
  uint32_t index = 0;  // the glyph in its face
  int face = 0;        // which face of the font drew it
  AtlasRect atlas;     // the picture in the glyph atlas
};

// A font at one pixel size: line metrics, glyphs and kerning.
class SizedFont {
 public:
  SizedFont(const std::vector<FontFace*>& faces, GlyphAtlas& atlas, int pixelSize);
  ~SizedFont();
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  // False when FreeType refused the size; such a font has no glyphs and no height.
  bool Valid() const { return valid_; }
  int PixelSize() const { return pixelSize_; }
  // Of the font's own face: the height above the baseline, the depth below it (negative)
  // and their distance (ascender - descender), in units.
  float Ascender() const { return ascender_; }
  float Descender() const { return descender_; }
  float LineHeight() const { return ascender_ - descender_; }

  // The glyph of a character: from the first face that has it, else the font's own
  // missing-character box. Loaded, rasterised into the atlas and kept on first use; the
  // reference stays valid for the life of this object.
  const GlyphInfo& Glyph(char32_t c);
  float Advance(char32_t c) { return Glyph(c).advance; }
  // The kerning between two glyphs drawn one after the other, in units (0 when they come
  // from different faces or their face has no kerning table).
  float Kerning(const GlyphInfo& left, const GlyphInfo& right);
  bool HasKerning() const { return anyKerning_; }

 private:
  const GlyphInfo& Load(char32_t c);

  std::vector<FontFace*> faces_;
  std::vector<FT_SizeRec_*> sizes_;  // one size object per face, so no face is re-sized
  GlyphAtlas& atlas_;
  int pixelSize_;
  bool valid_ = false;
  bool anyKerning_ = false;
  float ascender_ = 0, descender_ = 0;
  std::deque<GlyphInfo> glyphs_;                        // stable addresses
  static constexpr char32_t kDirect = 0x250;            // Latin: found by index, not hashed
  std::vector<const GlyphInfo*> direct_;
  std::unordered_map<char32_t, const GlyphInfo*> other_;
  std::unordered_map<uint64_t, float> kerning_;
};

// A font: its faces in order of preference, and its sizes.
class Font {
 public:
  // faces are owned by the font service and outlive the font; the first is the font's own.
  Font(std::string name, std::vector<FontFace*> faces, GlyphAtlas& atlas);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  // The font at a pixel size (at least 1), made on first use and kept with the font.
  SizedFont& AtSize(int pixelSize);

 private:
  std::string name_;
  std::vector<FontFace*> faces_;
  GlyphAtlas& atlas_;
  std::map<int, std::unique_ptr<SizedFont>> sizes_;
};

}  // namespace platform
