#pragma once
// Images: a sprite, or a plain colour when there is none, filling the element's rectangle.
//
// Simple stretches the sprite over the rectangle (or, with preserveAspect, fits it inside
// at its own proportions, placed by the pivot). Sliced keeps the sprite's borders (its
// nine-slice borders) at their own size and stretches the middle; when the rectangle is
// smaller than the borders, they shrink in proportion. A sprite pixel is one canvas unit
// at 100 pixels per unit, and pixelsPerUnitMultiplier more or fewer.

#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIMesh.h"

namespace platform {

class Image : public Graphic {
 public:
  TAVIK_COMPONENT(Image, Graphic)
  static void Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Op("SetNativeSize", &Image::SetNativeSize);
  }

  enum class Type { Simple = 0, Sliced = 1 };

  std::shared_ptr<Sprite> sprite;  // none: a plain colour
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;  // Sliced: draw the middle part
  float pixelsPerUnitMultiplier = 1;

  // Sprite pixels per canvas unit.
  float PixelsPerUnit() const;
  // Sizes the rectangle to the sprite's own size (nothing without a sprite).
  void SetNativeSize();
  // The quads to draw, in local coordinates.
  std::vector<UIQuad> Quads() const;
};

}  // namespace platform
