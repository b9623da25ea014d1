#include "platform/engine/Math.h"

#include <cmath>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float Wrap360(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360.0f;
  // fmod of a value a hair below zero can round up to exactly 360.
  return w >= 360.0f ? 0.0f : w;
}
}  // namespace

Color Color::Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

Quat Euler(float x, float y, float z) {
  const Quat qx = glm::angleAxis(x * kDeg, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(y * kDeg, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(z * kDeg, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
  // R = Ry Rx Rz gives R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
  // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  const float sx = -at(1, 2);
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: yaw and roll share one axis, so put it all in yaw.
    x = sx > 0 ? 3.14159265f / 2 : -3.14159265f / 2;
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) / kDeg;
}

}  // namespace platform
