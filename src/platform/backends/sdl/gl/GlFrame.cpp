/*
 * Owns an offscreen framebuffer and decides on each Bind whether drawing goes there or straight to
 * the window. That choice is kept in inWindow_, which Present and Read follow, so a frame runs
 * Bind, drawing, then Read or Present. Present and Read leave framebuffer 0 bound for reading, and
 * Present for drawing too, so the next frame has to Bind again.
 */
#include "platform/backends/sdl/gl/GlFrame.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace platform {

GlFrame::GlFrame(PixelSize screen) : size_(screen) {
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.width, size_.height);
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.width, size_.height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A size of zero or one beyond the driver's limits shows up here as an incomplete framebuffer.
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the driver cannot make a framebuffer of " + std::to_string(size_.width) + "x" +
                             std::to_string(size_.height) + " (status " + std::to_string(status) + ")");
}

GlFrame::~GlFrame() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depthStencil_);
}

void GlFrame::Bind(std::optional<PixelSize> window) {
  // Both sides must match exactly; without a window size the offscreen framebuffer is used.
  inWindow_ = window && window->width == size_.width && window->height == size_.height;
  glBindFramebuffer(GL_FRAMEBUFFER, inWindow_ ? 0 : framebuffer_);
  glViewport(0, 0, size_.width, size_.height);
}

void GlFrame::Present(PixelSize drawable, PixelRect picture) const {
  if (inWindow_) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.width, drawable.height);
  // The scissor would cut both the clear and the blit, and the colour mask would limit the clear,
  // so whatever the drawing left is undone.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (picture.width > 0 && picture.height > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    const bool sameSize = picture.width == size_.width && picture.height == size_.height;
    // The blit takes corners, not sizes: a picture 540 wide at x 10 spans 10 to 550. At equal size
    // GL_NEAREST copies pixels exactly.
    glBlitFramebuffer(0, 0, size_.width, size_.height, picture.x, picture.y, picture.x + picture.width,
                      picture.y + picture.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::unique_ptr<Texture> GlFrame::Read() const {
  auto shot = std::make_unique<Texture>(size_.width, size_.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, inWindow_ ? 0 : framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.width, size_.height, GL_RGBA, GL_UNSIGNED_BYTE, shot->Pixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  auto& px = shot->Pixels();
  // Alpha is every fourth byte, from index 3; blending may have left other values there.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return shot;
}

}  // namespace platform
