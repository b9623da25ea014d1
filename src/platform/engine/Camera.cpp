/*
 * Converts between world, viewport and screen coordinates and builds the matching drawing
 * matrices. Screen conversions go through the viewport ones, which work in the camera's unscaled
 * frame, where z is the distance ahead. The point conversions repeat the projection's scaling by
 * hand instead of using its matrix, so a change to one must be made in the other.
 */
#include "platform/engine/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"

namespace platform {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("viewport", &Camera::viewport);
}

Camera* Camera::Main() {
  if (!Engine::Exists()) return nullptr;
  Camera* found = nullptr;
  Engine::Get().ForEachObject(false, [&](Object& o) {
    if (!o.CompareTag("MainCamera")) return true;
    // A tagged object whose cameras are all disabled does not end the search; the next object is
    // tried.
    for (Camera* c : o.GetComponents<Camera>())
      if (c->Enabled()) return found = c, false;
    return true;
  });
  return found;
}

float Camera::PixelWidth() const { return static_cast<float>(GetEngine().GetDevice().ScreenWidth()) * viewport.z; }
float Camera::PixelHeight() const { return static_cast<float>(GetEngine().GetDevice().ScreenHeight()) * viewport.w; }
float Camera::Aspect() const {
  const float h = PixelHeight();
  // A screen or viewport without height gives 1 rather than a division by zero.
  return h > 0 ? PixelWidth() / h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // World to the camera's own frame, unscaled.
  const Transform* t = GetTransform();
  // Scale is left out, so a scaled object does not stretch the view or its distances.
  const Mat4 world = glm::translate(Mat4(1), t->Position()) * glm::mat4_cast(t->Rotation());
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  // Camera space looks along +Z; clip space maps near..far to -1..1 with x right, y up.
  const float n = nearClipPlane, f = farClipPlane;
  Mat4 p(0);
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * Aspect();
    p[0][0] = 1 / w;
    p[1][1] = 1 / h;
    p[2][2] = 2 / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1;
  } else {
    const float tanHalf = std::tan(fieldOfView * kDeg / 2);
    p[0][0] = 1 / (tanHalf * Aspect());
    p[1][1] = 1 / tanHalf;
    p[2][2] = (f + n) / (f - n);
    // Puts camera z into clip w, so the perspective divide shrinks distant things. At z = n the
    // clip z is -n, giving -1 after the divide; at z = f it is f, giving 1.
    p[2][3] = 1;
    p[3][2] = -2 * f * n / (f - n);
  }
  return p;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec3 local = Vec3(ViewMatrix() * Vec4(world, 1));
  const float z = local.z;
  float x, y;
  if (orthographic) {
    x = local.x / (orthographicSize * Aspect());
    y = local.y / orthographicSize;
  } else {
    const float tanHalf = std::tan(fieldOfView * kDeg / 2);
    // Avoids dividing by zero for a point level with the camera. Behind it z is negative and x and
    // y come out mirrored, so callers must check z.
    const float d = z != 0 ? z : 1e-6f;
    x = local.x / (d * tanHalf * Aspect());
    y = local.y / (d * tanHalf);
  }
  return {(x + 1) / 2, (y + 1) / 2, z};
}

// Undoes WorldToViewportPoint for a given distance z. At 60 degrees and z = 10, the top edge (y =
// 1) lies about 5.77 units above the axis. In perspective, z = 0 gives the camera's own position
// for every x and y.
Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const float x = v.x * 2 - 1, y = v.y * 2 - 1, z = v.z;
  Vec3 local;
  if (orthographic) {
    local = {x * orthographicSize * Aspect(), y * orthographicSize, z};
  } else {
    const float tanHalf = std::tan(fieldOfView * kDeg / 2);
    local = {x * z * tanHalf * Aspect(), y * z * tanHalf, z};
  }
  const Transform* t = GetTransform();
  return t->Position() + t->Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const float sw = static_cast<float>(GetEngine().GetDevice().ScreenWidth());
  const float sh = static_cast<float>(GetEngine().GetDevice().ScreenHeight());
  // For a viewport covering the right half of a 1920-pixel screen, its middle lands at (0.5 + 0.5
  // * 0.5) * 1920 = 1440.
  return {(viewport.x + v.x * viewport.z) * sw, (viewport.y + v.y * viewport.w) * sh, v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  const float sw = static_cast<float>(GetEngine().GetDevice().ScreenWidth());
  const float sh = static_cast<float>(GetEngine().GetDevice().ScreenHeight());
  const float vx = sw > 0 ? (s.x / sw - viewport.x) / viewport.z : 0;
  const float vy = sh > 0 ? (s.y / sh - viewport.y) / viewport.w : 0;
  return ViewportToWorldPoint({vx, vy, s.z});
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
  // Two points under the same pixel, one unit of depth apart, give the direction. This serves both
  // projections: orthographic rays come out parallel, perspective ones spread. The origin lies on
  // the near plane, not at the camera.
  const Vec3 nearPoint = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  const Vec3 farPoint = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace platform
