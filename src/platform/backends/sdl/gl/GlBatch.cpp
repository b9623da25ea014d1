/*
 * Gathers quads as triangles on the CPU and sends them to the card in one draw call per run of
 * equal texture and opacity. Quad starts a new run by flushing the old one, which keeps the order
 * of drawing. Flush uploads the run, draws it with whatever program and state are current, and
 * empties the list.
 */
#include "platform/backends/sdl/gl/GlBatch.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace platform {

namespace {
// The attribute layout of FlatVertex, as kFlatVertex reads it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

// The vertex array remembers the buffer bound at each glVertexAttribPointer call, so vbo_ must be
// bound first. Locations 0, 1 and 2 are position, uv and colour.
GlBatch::GlBatch() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  constexpr GLsizei stride = sizeof(FlatVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(FlatVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(FlatVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(FlatVertex, color)));
  glBindVertexArray(0);
}

GlBatch::~GlBatch() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlBatch::Quad(unsigned texture, const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                   const FlatVertex& d, bool opaque) {
  // One corner below full alpha makes the whole quad blend.
  opaque = opaque && a.color.a >= 1 && b.color.a >= 1 && c.color.a >= 1 && d.color.a >= 1;
  if ((texture != texture_ || opaque != opaque_) && !vertices_.empty()) Flush();
  texture_ = texture;
  opaque_ = opaque;
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void GlBatch::Flush() {
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = vertices_.size() * sizeof(FlatVertex);
  if (vertices_.size() > capacity_) {
    // Doubling spares reallocations: a run of 100 quads is 600 vertices and makes room for 1200,
    // so later runs of up to 200 quads reuse the buffer.
    capacity_ = vertices_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(FlatVertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Blending is switched back on only if it was on, so the caller's setting survives.
  const bool blending = opaque_ && glIsEnabled(GL_BLEND);
  if (blending) glDisable(GL_BLEND);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  if (blending) glEnable(GL_BLEND);
  vertices_.clear();
  glBindVertexArray(0);
}

}  // namespace platform
