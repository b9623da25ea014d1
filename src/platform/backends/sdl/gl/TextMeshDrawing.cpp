/*
 * Lays out a 3D text and adds its glyphs to the kit's batch. A first pass over the characters
 * finds the lines and their widths, which give the block's size and, with the anchor, its place; a
 * second pass walks the same advances and kerning to place the quads. Everything is reckoned in
 * font pixels at the layout size and turned into world space only at the corners.
 */
#include "platform/backends/sdl/gl/TextMeshDrawing.h"

#include <algorithm>
#include <vector>

#include "platform/backends/sdl/gl/TextDrawing.h"
#include "platform/engine/Transform.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/Markup.h"

namespace platform {

namespace {

// Fractions of the block: how far right of its left edge and how far up from its bottom
// the object's origin lies.
Vec2 AnchorPoint(TextAnchor a) {
  // Relies on the enum running row by row from the upper left, three to a row: value 5 gives x 1
  // and y 0.5, the middle of the right edge.
  const int i = static_cast<int>(a);
  const float x = static_cast<float>(i % 3) * 0.5f;
  const float y = 1.0f - static_cast<float>(i / 3) * 0.5f;
  return {x, y};
}

float AlignShare(TextMeshAlignment a) {
  // The share of a line's spare width that goes to its left.
  return a == TextMeshAlignment::Left ? 0.0f : (a == TextMeshAlignment::Center ? 0.5f : 1.0f);
}

}  // namespace

void AddTextMeshGlyphs(RenderKit& kit, Font& font, GlyphAtlas& atlas, const TextMesh& t, float pixelsPerWorldUnit,
                       const Color& tint) {
  if (t.text.empty()) return;
  const int size = t.fontSize > 0 ? t.fontSize : kTextMeshDefaultSize;
  SizedFont& laid = font.AtSize(size);
  if (!laid.Valid()) return;
  const float unit = t.characterSize / 10;  // world units per font pixel
  const Vec3 scale = t.GetTransform()->LossyScale();
  // The larger of the two scales decides, so a stretched text is sharp along its longer side. With
  // characterSize 1, scale 1 and 100 pixels to a world unit this is 10, and size 16 is rasterised
  // at 160.
  const float onScreen = pixelsPerWorldUnit * unit * std::max(std::abs(scale.x), std::abs(scale.y));
  const int raster = RasterSize(size, onScreen);
  SizedFont& sharp = font.AtSize(raster);
  const bool own = raster == size || !sharp.Valid();
  const float k = own ? 1.0f : static_cast<float>(raster) / static_cast<float>(size);

  StyledText styled;
  ParseMarkup(t.text, t.richText, styled);
  const std::vector<char32_t>& chars = styled.chars;

  // Lines and their widths, in font pixels at the layout size.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  size_t begin = 0;
  // Runs one step past the end so that the last line is closed without a line break. "A\nB" gives
  // the ranges 0 to 1 and 2 to 3; a text that ends in a break gets an empty last line.
  for (size_t i = 0; i <= chars.size(); ++i) {
    if (i < chars.size() && chars[i] != U'\n') continue;
    float pen = 0, width = 0;
    const GlyphInfo* previous = nullptr;
    for (size_t j = begin; j < i; ++j) {
      const GlyphInfo& g = laid.Glyph(chars[j]);
      if (previous) pen += laid.Kerning(*previous, g);
      if (g.width > 0) width = pen + g.left + g.width;
      pen += g.advance;
      previous = &g;
    }
    // The wider of the last picture's right edge and the pen, so overhanging glyphs and trailing
    // spaces both count.
    lines.push_back({begin, i, std::max(width, pen)});
    begin = i + 1;
  }
  float blockWidth = 0;
  for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
  const float pitch = laid.LineHeight() * t.lineSpacing;
  const float blockHeight = pitch * static_cast<float>(lines.size());
  const Vec2 anchor = AnchorPoint(t.anchor);
  // The origin is the anchor point. A block of 40 by 20 anchored at its centre has left -20 and
  // top 10.
  const float left = -anchor.x * blockWidth, top = (1 - anchor.y) * blockHeight;
  const float share = AlignShare(t.alignment);

  const Mat4 toWorld = t.GetTransform()->LocalToWorldMatrix();
  auto at = [&](float x, float y) { return Vec3(toWorld * Vec4(x * unit, y * unit, 0, 1)); };
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    float pen = left + (blockWidth - line.width) * share;
    // Half of the extra line spacing goes above each line. With line height 20, spacing 1.5 and
    // ascender 15, the pitch is 30 and the baselines lie 20 and 50 below top.
    const float baseline = top - static_cast<float>(n) * pitch - (pitch - laid.LineHeight()) / 2 - laid.Ascender();
    const GlyphInfo* previous = nullptr;
    for (size_t j = line.begin; j < line.end; ++j) {
      const GlyphInfo& g = laid.Glyph(chars[j]);
      if (previous) pen += laid.Kerning(*previous, g);
      previous = &g;
      // Only the picture comes from the sharp size; the pen keeps to the layout size, or the lines
      // would not match their measured widths.
      const GlyphInfo& pic = own ? g : sharp.Glyph(chars[j]);
      if (!pic.atlas.Empty() && pic.atlas.page < atlas.PageCount()) {
        const float x = pen + pic.left / k, y = baseline + (pic.top - pic.height) / k;
        const float w = pic.width / k, h = pic.height / k;
        const auto& texture = atlas.Page(pic.atlas.page);
        const float pw = static_cast<float>(texture->Width()), ph = static_cast<float>(texture->Height());
        const Vec2 uv0(static_cast<float>(pic.atlas.x) / pw, static_cast<float>(pic.atlas.y) / ph);
        const Vec2 uv1(static_cast<float>(pic.atlas.x + pic.atlas.width) / pw,
                       static_cast<float>(pic.atlas.y + pic.atlas.height) / ph);
        Color c = t.color;
        // A negative index means that no markup colour applies to this character.
        if (const int32_t m = styled.colorOf[j]; m >= 0) {
          c = styled.colors[static_cast<size_t>(m)];
          c.a *= t.color.a;  // a faded text fades its markup colours with it
        }
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        kit.batch.Quad(kit.textures.Get(texture), {at(x, y), {uv0.x, uv0.y}, c}, {at(x, y + h), {uv0.x, uv1.y}, c},
                       {at(x + w, y + h), {uv1.x, uv1.y}, c}, {at(x + w, y), {uv1.x, uv0.y}, c});
      }
      pen += g.advance;
    }
  }
}

}  // namespace platform
