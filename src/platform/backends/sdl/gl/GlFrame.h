#pragma once
// The frame the engine draws into: a framebuffer of the engine's screen size (colour,
// depth and stencil) apart from the window's. Keeping it apart lets the window take any
// size while the picture keeps the one the canvas was laid out for, and gives
// screenshots of that size whatever the window is. Needs the context current.

#include <memory>

#include "platform/backends/sdl/WindowLayout.h"
#include "platform/render/Texture.h"

namespace platform {

class GlFrame {
 public:
  // Throws std::runtime_error when the driver cannot make such a framebuffer.
  explicit GlFrame(PixelSize screen);
  ~GlFrame();
  GlFrame(const GlFrame&) = delete;
  GlFrame& operator=(const GlFrame&) = delete;

  PixelSize Size() const { return size_; }
  // Makes it the target of drawing, its whole area the viewport.
  void Bind() const;
  // Copies the frame into the window's framebuffer at picture (smoothly when it is
  // scaled), the rest of the drawable black.
  void Present(PixelSize drawable, PixelRect picture) const;
  // The frame as drawn: rows from the bottom up, 4 bytes a pixel, alpha opaque (the
  // screen has no transparency).
  std::unique_ptr<Texture> Read() const;

 private:
  PixelSize size_;
  unsigned framebuffer_ = 0, colour_ = 0, depthStencil_ = 0;
};

}  // namespace platform
