#pragma once
// Cameras: what part of the world is seen and how it maps to the screen. A camera looks
// along its object's +Z axis with +Y up. Screen points are in pixels from the bottom left
// corner; their z is the distance in front of the camera in world units.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Behaviour {
 public:
  TAVIK_COMPONENT(Camera, Behaviour)
  static void Describe(TypeBuilder<Camera>& t);

  bool orthographic = false;
  float orthographicSize = 5;  // half the height of the view, in world units
  float fieldOfView = 60;      // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::Hex(0x314D79);
  float depth = 0;              // cameras draw in rising depth
  int cullingMask = -1;         // render layers seen: bit n for layer n
  Vec4 viewport{0, 0, 1, 1};    // x, y, width, height as fractions of the screen

  // The first enabled camera of an active object tagged "MainCamera"; nullptr when none.
  static Camera* Main();

  float PixelWidth() const;
  float PixelHeight() const;
  float Aspect() const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Ray ScreenPointToRay(const Vec2& screen) const;

  // Matrices for drawing: world to camera space (+Z forward), and camera space to clip space.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
};

}  // namespace platform
