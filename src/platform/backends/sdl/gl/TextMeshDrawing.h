#pragma once
// The glyphs of a 3D text (TextMesh): its lines laid out with the font's advances and
// kerning at the text's font size, placed by its anchor and alignment in the object's XY
// plane (+Y up), characterSize / 10 world units to a font pixel, each glyph drawn from a
// picture rasterised at about the size it has on the screen.

#include "platform/backends/sdl/gl/RenderKit.h"
#include "platform/engine/Math.h"

namespace platform {

class Font;
class GlyphAtlas;
class TextMesh;

// The font size of a TextMesh whose fontSize is 0 ("the font's own").
inline constexpr int kTextMeshDefaultSize = 16;

// Adds the text's glyphs to the kit's batch (its matrix must be set). pixelsPerWorldUnit
// tells how large the text stands on the screen; tint multiplies every glyph's colour.
void AddTextMeshGlyphs(RenderKit& kit, Font& font, GlyphAtlas& atlas, const TextMesh& text, float pixelsPerWorldUnit,
                       const Color& tint);

}  // namespace platform
