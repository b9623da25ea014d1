#pragma once
// A picture drawn behind everything a camera sees, in place of its clear colour: the
// camera's picture of an augmented-reality view. It is cropped to fill the camera's
// viewport (its middle kept, what overflows cut off evenly on both sides); whoever sets
// the picture sets the camera's field of view to match the crop.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

namespace platform {

class CameraBackground : public Behaviour {
 public:
  TAVIK_COMPONENT(CameraBackground, Behaviour)
  static void Describe(TypeBuilder<CameraBackground>& t) { t.Field("texture", &CameraBackground::texture); }

  std::shared_ptr<Texture> texture;  // none: the clear colour shows

  // The part of a picture of aspect pictureAspect (width / height) that fills a view of
  // aspect viewAspect: (u0, v0, u1, v1) as fractions of the picture.
  static Vec4 Crop(float pictureAspect, float viewAspect);
};

}  // namespace platform
