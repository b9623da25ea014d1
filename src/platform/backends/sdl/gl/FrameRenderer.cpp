/*
 * Renders a whole frame in one pass of Draw: a black clear, then each camera in the order
 * CamerasByDepth gives, then the screen canvases. All drawers share kit_, with its batch, textures
 * and clip, so each step sets the state it relies on instead of trusting what the step before
 * left. The caches are swept last, once nothing of the frame still refers to them.
 */
#include "platform/backends/sdl/gl/FrameRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/CameraBackground.h"
#include "platform/render/RenderList.h"

namespace platform {

// world_, canvases_ and effects_ are handed kit_, so it must stay declared before them: members
// are built in declaration order and destroyed in reverse.
FrameRenderer::FrameRenderer(Engine& engine, PixelSize frame)
    : engine_(engine), frame_(frame), kit_(engine.GetLog()), world_(engine, kit_), canvases_(engine, kit_),
      effects_(kit_) {}

FrameRenderer::~FrameRenderer() = default;

// Rounds the edges, not the size, so that cameras sharing an edge meet without a gap or overlap.
// On a frame 101 wide, halves at x 0 and 0.5 give 0 to 51 and 51 to 101. Parts outside the frame
// are cut off, and a negative size becomes 0, which Draw skips.
PixelRect FrameRenderer::Viewport(const Camera& camera) const {
  const float w = static_cast<float>(frame_.width), h = static_cast<float>(frame_.height);
  const Vec4& v = camera.viewport;
  const int x0 = std::clamp(static_cast<int>(std::lround(v.x * w)), 0, frame_.width);
  const int y0 = std::clamp(static_cast<int>(std::lround(v.y * h)), 0, frame_.height);
  const int x1 = std::clamp(static_cast<int>(std::lround((v.x + v.z) * w)), 0, frame_.width);
  const int y1 = std::clamp(static_cast<int>(std::lround((v.y + v.w) * h)), 0, frame_.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void FrameRenderer::DrawBackground(const Camera& camera, const PixelRect& viewport) {
  const auto* background = camera.GetObject()->GetComponent<CameraBackground>();
  if (!background || !background->IsActiveAndEnabled() || !background->texture) return;
  const Texture& t = *background->texture;
  // Both heights are divisors below; the viewport's is above 0 because Draw skips empty ones.
  if (t.Width() <= 0 || t.Height() <= 0) return;
  // The picture over the whole viewport in clip space, its middle kept (rows from the
  // bottom, as the card's textures are).
  const Vec4 crop = CameraBackground::Crop(static_cast<float>(t.Width()) / static_cast<float>(t.Height()),
                                           static_cast<float>(viewport.width) / static_cast<float>(viewport.height));
  kit_.BeginFlat(Mat4(1.0f));
  kit_.SetDepth(RenderKit::Depth::None);
  const Color white{1, 1, 1, 1};
  kit_.batch.Quad(kit_.textures.Get(background->texture), {{-1, -1, 0}, {crop.x, crop.y}, white},
                  {{-1, 1, 0}, {crop.x, crop.w}, white}, {{1, 1, 0}, {crop.z, crop.w}, white},
                  {{1, -1, 0}, {crop.z, crop.y}, white});
  kit_.batch.Flush();
  glDepthMask(GL_TRUE);
}

void FrameRenderer::Draw() {
  kit_.Reset();
  kit_.Clip(std::nullopt);
  glViewport(0, 0, frame_.width, frame_.height);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  // Only here is the stencil cleared; the clears per camera leave it alone.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  for (Camera* camera : CamerasByDepth(engine_)) {
    const PixelRect viewport = Viewport(*camera);
    if (viewport.width <= 0 || viewport.height <= 0) continue;
    // glClear ignores the viewport and heeds the scissor and the write masks, so the clip and the
    // depth mask must be set before the camera's clear.
    kit_.Clip(viewport);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    const Color& bg = camera->backgroundColor;
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBackground(*camera, viewport);
    const Mat4 view = camera->ViewMatrix(), projection = camera->ProjectionMatrix();
    world_.Draw(*camera, view, projection);
    canvases_.DrawWorldCanvases(*camera, projection * view, viewport);
    if (ScreenEffects::Any(*camera->GetObject())) effects_.Apply(*camera->GetObject(), viewport);
  }

  kit_.Clip(std::nullopt);
  glViewport(0, 0, frame_.width, frame_.height);
  canvases_.DrawScreenCanvases(frame_);
  // Waiting quads name textures by id, and the sweep may delete those ids, so they are drawn
  // first.
  kit_.batch.Flush();
  kit_.textures.Sweep();
  world_.Sweep();
}

}  // namespace platform
