#pragma once
// Glyphs of a laid-out text, drawn sharp. A layout is made at the text's font size in
// layout units, while the screen may show a unit as several pixels (a canvas at 224 dpi
// shows one as 5.6): each glyph is drawn from a picture rasterised at the size it has on
// the screen, placed at the pen position and baseline of the layout's own glyph, so the
// text stands exactly where the layout (and everything measured from it) says.

#include "platform/backends/sdl/gl/RenderKit.h"
#include "platform/engine/Math.h"

namespace platform {

class Font;
class GlyphAtlas;
class TextLayout;

// The pixel size to rasterise a font of fontSize units at when a unit spans
// pixelsPerUnit pixels: the size itself where it is shown at about one pixel a unit,
// and sizes in steps of 8 above 64 pixels, so a zooming text does not fill the atlas
// with a size per frame.
int RasterSize(int fontSize, float pixelsPerUnit);

// Adds the glyphs of layout to the kit's batch: local layout coordinates carried by
// toWorld, every glyph's colour multiplied by tint. The batch's matrix must be set.
void AddTextGlyphs(RenderKit& kit, Font& font, GlyphAtlas& atlas, const TextLayout& layout, int fontSize,
                   float pixelsPerUnit, const Mat4& toWorld, const Color& tint);

}  // namespace platform
