#pragma once
// Colliders: the shapes that ray casts and touch picking hit. Each sits on its object,
// placed by the object's transform (rotation and scale included) around its `center`. A
// disabled collider, or one on an inactive object, is never hit.
//
//   BoxCollider       a box of `size`, turned and stretched with the object
//   SphereCollider    a ball of `radius`; the object's largest scale scales the radius
//   CapsuleCollider   `height` end to end along the local axis `direction` (0 x, 1 y,
//                     2 z), `radius` around it; scaled like the sphere, the height by the
//                     scale along the axis
//   BoxCollider2D     a flat rectangle of `size` in the object's XY plane (the library's
//                     books, seen by an orthographic camera), hit from either side
//
// A subclass that overrides OnEnable or OnDisable calls the collider's own first: they
// enter the collider into the engine's physics world and take it out.

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"

namespace platform {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0, 0, 0};   // where the ray enters the shape, in world space
  Vec3 normal{0, 0, 0};  // the shape's outward normal there, unit length, in world space
  float distance = 0;    // from the ray's origin, in world units
};

class Collider : public Behaviour {
 public:
  TAVIK_COMPONENT(Collider, Behaviour)
  static void Describe(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }

  // Triggers are hit by ray casts and touches like the others; the flag is for contact
  // events, which come with the character controller.
  bool isTrigger = false;

  // Where the ray first enters this shape within maxDistance of its origin; false when it
  // misses, or when it starts inside the shape. The direction must be of unit length.
  // Fills the point, normal and distance of hit (its collider is the caller's to set).
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  // The centre of the shape in world space.
  virtual Vec3 WorldCenter() const = 0;
  // The box around the shape in world space.
  virtual Bounds WorldBounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
};

class BoxCollider : public Collider {
 public:
  TAVIK_COMPONENT(BoxCollider, Collider)
  static void Describe(TypeBuilder<BoxCollider>& t) { t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  // Fits the box to the drawing of the object's own renderers (their local bounds); keeps
  // the box when the object has no renderer. Returns whether it found one.
  bool FitToRenderers();

  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Vec3 WorldCenter() const override;
  Bounds WorldBounds() const override;
};

class SphereCollider : public Collider {
 public:
  TAVIK_COMPONENT(SphereCollider, Collider)
  static void Describe(TypeBuilder<SphereCollider>& t) {
    t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
  }
  Vec3 center{0, 0, 0};
  float radius = 0.5f;

  float WorldRadius() const;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Vec3 WorldCenter() const override;
  Bounds WorldBounds() const override;
};

class CapsuleCollider : public Collider {
 public:
  TAVIK_COMPONENT(CapsuleCollider, Collider)
  static void Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  // The segment between the centres of the two end caps, and the radius, in world space.
  void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Vec3 WorldCenter() const override;
  Bounds WorldBounds() const override;
};

class BoxCollider2D : public Collider {
 public:
  TAVIK_COMPONENT(BoxCollider2D, Collider)
  static void Describe(TypeBuilder<BoxCollider2D>& t) {
    t.Field("center", &BoxCollider2D::center).Field("size", &BoxCollider2D::size);
  }
  Vec2 center{0, 0};
  Vec2 size{1, 1};

  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
  Vec3 WorldCenter() const override;
  Bounds WorldBounds() const override;
};

}  // namespace platform
