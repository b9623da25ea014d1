/*
 * Hit testing in steps: a screen point becomes a world ray, the ray is cut with the rectangle's
 * local plane z = 0, and the resulting point is compared with the rect.
 */
#include "platform/ui/UIGeometry.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace platform {

Ray CanvasRay(Vec2 screen, const Camera* camera) {
  if (camera) return camera->ScreenPointToRay(screen);
  return {{screen.x, screen.y, 0}, {0, 0, 1}};
}

bool RayToLocalPoint(const RectTransform& rect, const Ray& ray, bool inFrontOnly, Vec2& local) {
  const Mat4 toLocal = rect.WorldToLocalMatrix();
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1));
  const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0));
  if (std::abs(d.z) < 1e-9f) return false;
  // Solves o.z + t * d.z = 0: an origin at z = -10 with d.z = 2 gives t = 5.
  const float t = -o.z / d.z;
  if (inFrontOnly && t < 0) return false;
  local = Vec2(o.x + t * d.x, o.y + t * d.y);
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectContains(const RectTransform& rect, Vec2 local) {
  const RectTransform::Rect& r = rect.GetRect();
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace platform
