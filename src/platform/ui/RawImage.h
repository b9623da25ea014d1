#pragma once
// Raw images: a texture (a drawing buffer, a camera picture) filling the element's
// rectangle; uvRect chooses the part of the texture shown (x, y, width, height as
// fractions, from the bottom left). Without a texture it is a plain colour.

#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIMesh.h"

namespace platform {

class RawImage : public Graphic {
 public:
  TAVIK_COMPONENT(RawImage, Graphic)
  static void Describe(TypeBuilder<RawImage>& t) {
    t.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect).Op("SetNativeSize", &RawImage::SetNativeSize);
  }

  std::shared_ptr<Texture> texture;
  Vec4 uvRect{0, 0, 1, 1};

  // Sizes the rectangle to the shown part of the texture, one unit a pixel.
  void SetNativeSize();
  std::vector<UIQuad> Quads() const;
};

}  // namespace platform
