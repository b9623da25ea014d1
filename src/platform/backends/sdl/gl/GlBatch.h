#pragma once
// Flat quads collected and drawn together: every image, glyph, sprite and particle goes
// through here. Quads are drawn in the order they were added; consecutive quads with the
// same texture go in one draw call. The caller chooses the program, matrix, blending and
// clipping, and calls Flush before changing any of them. Needs the context current.

#include <vector>

#include "platform/engine/Math.h"

namespace platform {

struct FlatVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

class GlBatch {
 public:
  GlBatch();
  ~GlBatch();
  GlBatch(const GlBatch&) = delete;
  GlBatch& operator=(const GlBatch&) = delete;

  // A quad of corners a, b, c, d in order around it (the two triangles a b c and a c d).
  // An opaque quad (an opaque texture at full alpha) covers what is under it: it is drawn
  // without blending, which gives the same pixels for less work.
  void Quad(unsigned texture, const FlatVertex& a, const FlatVertex& b, const FlatVertex& c, const FlatVertex& d,
            bool opaque = false);
  // Draws what was added.
  void Flush();

 private:
  unsigned vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;  // of the buffer, in vertices
  unsigned texture_ = 0;
  bool opaque_ = false;  // of the quads waiting
  std::vector<FlatVertex> vertices_;
};

}  // namespace platform
