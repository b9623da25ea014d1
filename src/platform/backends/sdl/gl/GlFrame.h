#pragma once
// The frame the engine draws into: a framebuffer of the engine's screen size (colour,
// depth and stencil) apart from the window's. Keeping it apart lets the window take any
// size while the picture keeps the one the canvas was laid out for, and gives
// screenshots of that size whatever the window is. While the window's drawable has
// exactly the frame's size (a window of its own screen, not resized), the frame is drawn
// straight into the window instead: the same picture, without the copy, which costs as
// much as the rest of an idle screen's frame on a software renderer. Needs the context
// current.

#include <memory>
#include <optional>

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
  // Makes it the target of drawing, its whole area the viewport. Given the window's
  // drawable of the frame's size, the target is the window's own framebuffer.
  void Bind(std::optional<PixelSize> window = std::nullopt);
  // Copies the frame into the window's framebuffer at picture (smoothly when it is
  // scaled), the rest of the drawable black; nothing when it was drawn there already.
  void Present(PixelSize drawable, PixelRect picture) const;
  // The frame as drawn: rows from the bottom up, 4 bytes a pixel, alpha opaque (the
  // screen has no transparency). Before Present when it was drawn into the window.
  std::unique_ptr<Texture> Read() const;
  // The last Bind made the window's framebuffer the target.
  bool InWindow() const { return inWindow_; }

 private:
  PixelSize size_;
  unsigned framebuffer_ = 0, colour_ = 0, depthStencil_ = 0;
  bool inWindow_ = false;
};

}  // namespace platform
