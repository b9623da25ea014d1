/*
 * Turns a laid-out text into quads in the kit's batch. RasterSize() picks the pixel size for the
 * glyph pictures; AddTextGlyphs() fetches each glyph at that size and scales it back by k, the
 * ratio of the two sizes, so only the sharpness changes and not the place.
 */
#include "platform/backends/sdl/gl/TextDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/Font.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/TextLayout.h"

namespace platform {

int RasterSize(int fontSize, float pixelsPerUnit) {
  if (fontSize <= 0) return 0;
  const float wanted = static_cast<float>(fontSize) * (pixelsPerUnit > 0 ? pixelsPerUnit : 1);
  int size = static_cast<int>(std::lround(wanted));
  // Rounds from the unrounded size: 16 units at 5.6 pixels make 89.6, then 11.2 steps of 8, so 88.
  if (size > 64) size = static_cast<int>(std::lround(wanted / 8)) * 8;
  return std::clamp(size, 1, 512);
}

void AddTextGlyphs(RenderKit& kit, Font& font, GlyphAtlas& atlas, const TextLayout& layout, int fontSize,
                   float pixelsPerUnit, const Mat4& toWorld, const Color& tint) {
  if (layout.glyphs.empty() || fontSize <= 0) return;
  SizedFont& laid = font.AtSize(fontSize);
  const int raster = RasterSize(fontSize, pixelsPerUnit);
  SizedFont& sharp = font.AtSize(raster);
  // The layout's own pictures serve when the sizes agree, or when the font cannot be had at the
  // sharp size.
  const bool own = raster == fontSize || !sharp.Valid();
  const float k = own ? 1.0f : static_cast<float>(raster) / static_cast<float>(fontSize);
  const float page = static_cast<float>(atlas.PageSize());
  for (const TextGlyph& g : layout.glyphs) {
    const char32_t c = layout.text.chars[static_cast<size_t>(g.character)];
    float x = g.x, y = g.y, w = g.width, h = g.height;
    AtlasRect pic = g.atlas;
    if (!own) {
      // Back from the layout's picture to its pen and baseline, then out to the sharp one.
      const GlyphInfo& l = laid.Glyph(c);
      const GlyphInfo& s = sharp.Glyph(c);
      // g.y is the picture's bottom edge, with y running up. With g.x 11, l.left 1, s.left 6 and k
      // 5.5, the pen is at 10 and the sharp picture starts at about 11.09.
      const float pen = g.x - l.left, baseline = g.y - l.top + l.height;
      x = pen + s.left / k;
      y = baseline + (s.top - s.height) / k;
      w = s.width / k;
      h = s.height / k;
      pic = s.atlas;
    }
    // Glyphs without a picture, such as spaces, add no quad.
    if (pic.Empty() || pic.page >= atlas.PageCount()) continue;
    const auto& texture = atlas.Page(pic.page);
    const float pageW = texture ? static_cast<float>(texture->Width()) : page;
    const float pageH = texture ? static_cast<float>(texture->Height()) : page;
    const Vec2 uv0(static_cast<float>(pic.x) / pageW, static_cast<float>(pic.y) / pageH);
    const Vec2 uv1(static_cast<float>(pic.x + pic.width) / pageW, static_cast<float>(pic.y + pic.height) / pageH);
    const Color col{g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a};
    auto at = [&](float px, float py) { return Vec3(toWorld * Vec4(px, py, 0, 1)); };
    kit.batch.Quad(kit.textures.Get(texture), {at(x, y), {uv0.x, uv0.y}, col}, {at(x, y + h), {uv0.x, uv1.y}, col},
                   {at(x + w, y + h), {uv1.x, uv1.y}, col}, {at(x + w, y), {uv1.x, uv0.y}, col});
  }
}

}  // namespace platform
