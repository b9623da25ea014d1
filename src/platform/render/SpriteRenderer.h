#pragma once
// Flat pictures in the scene (the library's books): a sprite, a tint colour, mirroring,
// and a sorting order among the other transparent renderers. The sprite lies in the
// object's XY plane, its pivot on the object's origin, sprite pixels / pixelsPerUnit world
// units wide and high.

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace platform {

class SpriteRenderer : public Renderer {
 public:
  TAVIK_COMPONENT(SpriteRenderer, Renderer)
  static void Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
  }

  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};  // multiplies the picture (its alpha fades it)
  bool flipX = false;       // mirrored about the pivot
  bool flipY = false;

  // The picture's size in world units before the object's scale; (0, 0) without a sprite.
  Vec2 Size() const;
  Bounds LocalBounds() const override;

 protected:
  int DefaultQueue() const override { return Material::kTransparentQueue; }
};

}  // namespace platform
