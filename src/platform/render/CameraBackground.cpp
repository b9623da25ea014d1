#include "platform/render/CameraBackground.h"

namespace platform {

Vec4 CameraBackground::Crop(float pictureAspect, float viewAspect) {
  if (pictureAspect <= 0 || viewAspect <= 0) return {0, 0, 1, 1};
  if (viewAspect > pictureAspect) {  // a wider view: cut the top and the bottom
    const float keep = pictureAspect / viewAspect;
    return {0, (1 - keep) / 2, 1, (1 + keep) / 2};
  }
  const float keep = viewAspect / pictureAspect;  // a taller view: cut the sides
  return {(1 - keep) / 2, 0, (1 + keep) / 2, 1};
}

}  // namespace platform
