#pragma once
// Draws one frame of the engine into the bound frame: every camera by rising depth, each
// in its viewport cleared to its background colour (a camera's picture covers what
// cameras before it drew there), with its scene, its world canvases and its screen
// effects; then the screen canvases over everything. Without a camera the frame is black
// under the user interface. Needs the context current; main thread only.

#include "platform/backends/sdl/WindowLayout.h"
#include "platform/backends/sdl/gl/CanvasRenderer.h"
#include "platform/backends/sdl/gl/RenderKit.h"
#include "platform/backends/sdl/gl/ScreenEffects.h"
#include "platform/backends/sdl/gl/WorldRenderer.h"

namespace platform {

class Camera;
class Engine;

class FrameRenderer {
 public:
  // Throws std::runtime_error when the driver refuses the renderer's shaders.
  FrameRenderer(Engine& engine, PixelSize frame);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  void Draw();

 private:
  PixelRect Viewport(const Camera& camera) const;
  // The camera's picture (a CameraBackground on its object) in place of its clear colour.
  void DrawBackground(const Camera& camera, const PixelRect& viewport);

  Engine& engine_;
  PixelSize frame_;
  RenderKit kit_;
  WorldRenderer world_;
  CanvasRenderer canvases_;
  ScreenEffects effects_;
};

}  // namespace platform
