#pragma once
// Vectors, rotations and colours of the engine.
//
// The frame is left-handed: +X right, +Y up, +Z forward; angles are in degrees.
// An Euler triple (x, y, z) is the rotation Ry(y) * Rx(x) * Rz(z): roll about Z first,
// then pitch about X, then yaw about Y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  // From 0xRRGGBB, alpha 1.
  static Color Hex(unsigned rgb);
};

// The rotation of an Euler triple in degrees (see the convention above).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// The Euler triple of a rotation, each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);

// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);

}  // namespace platform
