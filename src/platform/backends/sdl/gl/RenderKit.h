#pragma once
// What every part of the renderer draws with: the programs, the quad batch, the textures
// on the card, and the few pieces of state they switch (matrix, blending, depth,
// clipping). One per renderer; needs the context current. Main thread only.

#include <optional>

#include "platform/backends/sdl/WindowLayout.h"
#include "platform/backends/sdl/gl/GlBatch.h"
#include "platform/backends/sdl/gl/GlProgram.h"
#include "platform/backends/sdl/gl/GlTextures.h"
#include "platform/engine/Math.h"

namespace platform {

class RenderKit {
 public:
  explicit RenderKit(Log& log);

  GlProgram flat;
  GlProgram mesh;
  GlProgram effects;
  GlBatch batch;
  GlTextures textures;

  // Flat drawing from now on with this matrix (local coordinates of the vertices to clip
  // space).
  void BeginFlat(const Mat4& matrix);
  // How what is drawn next meets what is there. Transparent: blended over it, depth
  // tested but not written (the user interface, sprites, glyphs, particles). Opaque:
  // depth tested and written, still blended so a faded material fades.
  enum class Depth { None, Transparent, Opaque };
  void SetDepth(Depth mode);
  // Clips what is drawn next to a rectangle of the frame in pixels (nullopt: no clip).
  // Changing it flushes the batch; setting the same one again does nothing.
  void Clip(const std::optional<PixelRect>& rect);
  // Forgets the state it set, for a pass that set state of its own behind its back.
  void Reset() { clip_ = std::nullopt, clipKnown_ = false; }

 private:
  std::optional<PixelRect> clip_;
  bool clipKnown_ = false;
};

// Pixel rectangles.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

}  // namespace platform
