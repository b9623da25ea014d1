/*
 * Grows and transforms boxes by way of their lowest and highest corners, from which centre and
 * half-size are rebuilt.
 */
#include "platform/render/Bounds.h"

#include <glm/common.hpp>

namespace platform {

void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

void Bounds::Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max())); }

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  const Vec3 lo = Min(), hi = Max();
  // Starts as a box of no size at the carried low corner (i = 0), so the loop adds the other
  // seven.
  Bounds out(Vec3(m * Vec4(lo, 1)), Vec3(0));
  for (int i = 1; i < 8; ++i) {
    // Each bit of i picks high or low on one axis: i = 5 gives hi.x, lo.y, hi.z.
    const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    out.Encapsulate(Vec3(m * Vec4(corner, 1)));
  }
  return out;
}

}  // namespace platform
