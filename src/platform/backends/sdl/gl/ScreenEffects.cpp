/*
 * Recolours a camera's picture once it is drawn. Apply() compares the effects' current values with
 * those the colour cube was built from, rebuilds the cube when they differ, and stops there if the
 * cube changes nothing. Otherwise it copies the viewport into a texture and draws it back over
 * itself through the cube. Only one cube is kept, so a call for a camera with other values
 * rebuilds it.
 */
#include "platform/backends/sdl/gl/ScreenEffects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/render/CameraEffects.h"

namespace platform {

ScreenEffects::ScreenEffects(RenderKit& kit) : kit_(kit) {
  glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_3D, cube_);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
  // Colours between two steps of the cube are blended from the steps around them. The picture
  // below is drawn back at its own size, one texel to a pixel, and needs no filtering.
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenTextures(1, &picture_);
  glBindTexture(GL_TEXTURE_2D, picture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Two triangles over the unit square, which the vertex shader stretches over clip space.
  const float corners[] = {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

ScreenEffects::~ScreenEffects() {
  glDeleteTextures(1, &cube_);
  glDeleteTextures(1, &picture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

bool ScreenEffects::Any(const Object& camera) {
  for (const auto& c : camera.Components()) {
    auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (b && b->IsActiveAndEnabled() && (dynamic_cast<const ColorCorrectionCurves*>(b) || dynamic_cast<const ScreenOverlay*>(b)))
      return true;
  }
  return false;
}

std::vector<float> ScreenEffects::Signature(const Object& camera) {
  std::vector<float> s;
  for (const auto& c : camera.Components()) {
    if (auto* cc = dynamic_cast<const ColorCorrectionCurves*>(c.get()); cc && cc->IsActiveAndEnabled()) {
      // The leading 1 or 2 tells the kinds of effect apart, and each curve's length goes before
      // its points, so a point moved from one curve to the next still changes the list.
      s.push_back(1);
      s.push_back(cc->saturation);
      for (const auto* curve : {&cc->redCurve, &cc->greenCurve, &cc->blueCurve}) {
        s.push_back(static_cast<float>(curve->size()));
        for (const Vec2& p : *curve) s.insert(s.end(), {p.x, p.y});
      }
    } else if (auto* o = dynamic_cast<const ScreenOverlay*>(c.get()); o && o->IsActiveAndEnabled()) {
      s.insert(s.end(), {2, o->color.r, o->color.g, o->color.b, o->color.a, o->intensity,
                         static_cast<float>(static_cast<int>(o->blendMode))});
    }
  }
  return s;
}

void ScreenEffects::BuildCube(const Object& camera) {
  constexpr int n = kCubeSize;
  std::vector<uint8_t> cube(static_cast<size_t>(n) * n * n * 4);
  // Clamped first, because a value past 1 would wrap round in the cast. 0.5 gives 127.5, which
  // rounds to 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  size_t i = 0;
  identity_ = true;
  for (int b = 0; b < n; ++b)
    for (int g = 0; g < n; ++g)
      for (int r = 0; r < n; ++r) {
        // Red runs fastest, then green, then blue: the order in which glTexImage3D reads x, y and
        // z, so the shader can look a colour up by its own r, g and b. Step 16 of 0 to 32 stands
        // for 0.5.
        const float k = 1.0f / (n - 1);
        const Color in{static_cast<float>(r) * k, static_cast<float>(g) * k, static_cast<float>(b) * k, 1};
        const Color c = ApplyScreenEffects(camera, in);
        cube[i++] = byte(c.r);
        cube[i++] = byte(c.g);
        cube[i++] = byte(c.b);
        cube[i++] = 255;
        // Compared as bytes: a change too small to show in 8 bits counts as none.
        identity_ = identity_ && byte(c.r) == byte(in.r) && byte(c.g) == byte(in.g) && byte(c.b) == byte(in.b);
      }
  glBindTexture(GL_TEXTURE_3D, cube_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, n, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, cube.data());
}

void ScreenEffects::Apply(const Object& camera, const PixelRect& viewport) {
  if (viewport.width <= 0 || viewport.height <= 0) return;
  kit_.batch.Flush();
  std::vector<float> signature = Signature(camera);
  // Without cubeBuilt_, a camera with no enabled effect would pass for already built: its
  // signature is empty, as signature_ is at the start.
  if (!cubeBuilt_ || signature != signature_) {
    BuildCube(camera);
    signature_ = std::move(signature);
    cubeBuilt_ = true;
  }
  if (identity_) return;
  // The camera's picture as drawn so far, then drawn back through the cube.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture_);
  if (pictureW_ != viewport.width || pictureH_ != viewport.height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewport.width, viewport.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pictureW_ = viewport.width;
    pictureH_ = viewport.height;
  }
  // Reads what has been drawn so far; quads still waiting in the batch would be missing without
  // the flush above.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport.x, viewport.y, viewport.width, viewport.height);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_3D, cube_);
  glActiveTexture(GL_TEXTURE0);
  kit_.SetDepth(RenderKit::Depth::None);
  // Must come after SetDepth(), which turns blending on: the new colours replace the old ones
  // instead of mixing with them.
  glDisable(GL_BLEND);
  kit_.Clip(viewport);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  kit_.effects.Use();
  glUniform1f(kit_.effects.Uniform("uCubeSize"), static_cast<float>(kCubeSize));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glEnable(GL_BLEND);
}

}  // namespace platform
