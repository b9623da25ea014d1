#pragma once
// Axis-aligned boxes: the extent of a mesh, a renderer or a collider.

#include "platform/engine/Math.h"

namespace platform {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size along each axis

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return Bounds((min + max) * 0.5f, max - min); }

  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  // Grows to hold a point or another box.
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  bool Contains(const Vec3& p) const;
  // The box that holds this one carried by m (all eight corners taken).
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace platform
