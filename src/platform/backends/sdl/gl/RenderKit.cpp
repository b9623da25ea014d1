/*
 * Switches the state that drawing code shares. A change of matrix, depth mode or clip first
 * flushes the batch, so quads already queued are drawn under the state they were added for.
 * Sampler units are set once, at construction, because a program keeps its uniforms' values.
 */
#include "platform/backends/sdl/gl/RenderKit.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/gl/Shaders.h"

namespace platform {

RenderKit::RenderKit(Log& log)
    : flat("flat", shaders::kFlatVertex, shaders::kFlatFragment),
      mesh("mesh", shaders::kMeshVertex, shaders::kMeshFragment),
      effects("effects", shaders::kEffectsVertex, shaders::kEffectsFragment),
      textures(log) {
  flat.Use();
  glUniform1i(flat.Uniform("uTexture"), 0);
  mesh.Use();
  glUniform1i(mesh.Uniform("uTexture"), 0);
  effects.Use();
  glUniform1i(effects.Uniform("uPicture"), 0);
  glUniform1i(effects.Uniform("uCube"), 1);
  // Triangles of our meshes run clockwise seen from their front (Mesh.h).
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
}

void RenderKit::BeginFlat(const Mat4& matrix) {
  batch.Flush();
  flat.Use();
  glUniformMatrix4fv(flat.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
}

void RenderKit::SetDepth(Depth mode) {
  // Flushes at every call, also when the mode stays the same.
  batch.Flush();
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (mode == Depth::None) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(mode == Depth::Opaque ? GL_TRUE : GL_FALSE);
  }
}

void RenderKit::Clip(const std::optional<PixelRect>& rect) {
  // The first call after construction or Reset() gets through even with nullopt: clip_ alone
  // cannot tell "no clip" from "not known".
  if (clipKnown_ && clip_ == rect) return;
  clipKnown_ = true;
  clip_ = rect;
  batch.Flush();
  if (!rect) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect->x, rect->y, std::max(0, rect->width), std::max(0, rect->height));
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give size 0, not a negative one: x from 0 to 10 and from 20 to 30
  // makes x0 20, x1 10, width 0.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace platform
