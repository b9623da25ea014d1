#pragma once
// Draws the user interface: the canvases' images, raw images and texts, as a component
// engine draws a canvas (Canvas.h gives the order: world canvases, then screen canvases,
// each by sorting order; inside a canvas parents under children, earlier siblings under
// later ones). Colours are the elements' draw colours (their tint and the canvas groups
// above them included); a rect mask clips what lies under it to its rectangle.
//
// A screen canvas's world is screen pixels, so it is drawn straight onto the frame; a
// world canvas is drawn by its camera, in that camera's pass. Needs the context current.

#include <optional>

#include "platform/backends/sdl/gl/RenderKit.h"
#include "platform/engine/Math.h"

namespace platform {

class Camera;
class Canvas;
class Engine;
class Transform;

class CanvasRenderer {
 public:
  CanvasRenderer(Engine& engine, RenderKit& kit) : engine_(engine), kit_(kit) {}

  // The world canvases that draw through camera, in their order.
  void DrawWorldCanvases(const Camera& camera, const Mat4& viewProjection, const PixelRect& viewport);
  // The screen canvases, over everything, on a frame of that size.
  void DrawScreenCanvases(PixelSize frame);

 private:
  struct Pass {
    Mat4 toClip;         // world to clip space
    PixelRect viewport;  // where clip space lands in the frame
    std::optional<PixelRect> clip;  // what the pass may draw on (a camera's viewport)
  };
  void DrawCanvas(Canvas& canvas, const Pass& pass);
  void Walk(Transform& t, const Pass& pass, std::optional<PixelRect> clip);
  void DrawGraphics(Transform& t, const Pass& pass);
  // Where a world point lands in the frame, in pixels; nullopt behind the camera.
  std::optional<Vec2> ToPixels(const Pass& pass, const Vec3& world) const;
  // Frame pixels per local unit of t at its origin (1 when it cannot be told).
  float PixelsPerUnit(const Transform& t, const Pass& pass) const;

  Engine& engine_;
  RenderKit& kit_;
};

}  // namespace platform
