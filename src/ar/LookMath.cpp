#include "ar/LookMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace look {

namespace {
// Shorter than this, a vector (or the sine of an angle between unit vectors) names no
// reliable direction.
constexpr float kTiny = 1e-6f;
constexpr float kDegrees = 180.0f / 3.14159265358979323846f;
}  // namespace

platform::Vec3 SafeNormalize(const platform::Vec3& v) {
  const float length = glm::length(v);
  return length > kTiny && std::isfinite(length) ? v / length : platform::Vec3(0, 0, 0);
}

platform::Vec3 AnyPerpendicular(const platform::Vec3& v) {
  // Crossed with the world axis it is least aligned with, so the result is never short.
  const float x = std::abs(v.x), y = std::abs(v.y), z = std::abs(v.z);
  platform::Vec3 a(0, 0, 1);
  if (x <= y && x <= z)
    a = {1, 0, 0};
  else if (y <= z)
    a = {0, 1, 0};
  return SafeNormalize(glm::cross(v, a));
}

float AngleBetween(const platform::Vec3& a, const platform::Vec3& b) {
  // Rounding can carry the dot product of unit vectors past ±1, where acos is NaN.
  return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * kDegrees;
}

void RotateSelf(platform::Transform& t, const platform::Vec3& axis, float degrees) {
  const platform::Vec3 n = SafeNormalize(axis);
  if (n == platform::Vec3(0, 0, 0) || !std::isfinite(degrees)) return;
  t.SetLocalRotation(glm::normalize(t.LocalRotation() * glm::angleAxis(degrees / kDegrees, n)));
}

platform::Vec3 ToLocal(const platform::Transform& t, const platform::Vec3& world) {
  return glm::inverse(t.Rotation()) * world;
}

platform::Vec3 ToWorld(const platform::Transform& t, const platform::Vec3& local) { return t.Rotation() * local; }

platform::Vec3 LocalToParent(const platform::Transform& t, const platform::Vec3& local) {
  return t.LocalRotation() * local;
}

platform::Vec3 ParentToLocal(const platform::Transform& t, const platform::Vec3& parent) {
  return glm::inverse(t.LocalRotation()) * parent;
}

platform::Vec3 ParentToWorld(const platform::Transform& t, const platform::Vec3& parent) {
  return t.Parent() ? t.Parent()->Rotation() * parent : parent;
}

}  // namespace look
