/*
 * Answers ray hits and world bounds for each collider shape. The box and the flat rectangle carry
 * the ray into local space, where their sides line up with the axes, and bring the normal back;
 * the ball and the capsule work out a world centre or segment and a radius, and are tested in
 * world space. The box, ball and capsule tests reject a ray that starts inside. Each Raycast
 * relies on a unit direction and writes a hit through Fill as its last step, so a miss leaves hit
 * untouched.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TouchPicking.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

constexpr float kTiny = 1e-8f;

// The ray in a transform's own space. The parameter t means the same point in both spaces
// (the map is affine), so distances found there are world distances for a unit direction.
struct LocalRay {
  Vec3 origin, direction;
  glm::mat3 normalToWorld;  // carries local normals to world normals (before normalising)
};

bool ToLocal(const Transform& t, const Ray& ray, LocalRay& out) {
  const Mat4 m = t.LocalToWorldMatrix();
  const glm::mat3 linear(m);
  // The determinant is the volume scale, so a uniform scale of 0.002 (8e-9) already counts as
  // flattened; the inverse below needs a value away from zero.
  if (std::abs(glm::determinant(linear)) < kTiny) return false;  // flattened: nothing to hit
  const Mat4 inv = glm::inverse(m);
  out.origin = Vec3(inv * Vec4(ray.origin, 1));
  out.direction = Vec3(inv * Vec4(ray.direction, 0));
  // Inverse transpose, so normals stay square to the surface under uneven scale: with scale (2, 1,
  // 1), local (1, 1, 0) becomes (0.5, 1, 0).
  out.normalToWorld = glm::transpose(glm::mat3(inv));
  return true;
}

void Fill(RaycastHit& hit, const Ray& ray, float t, const Vec3& normal) {
  hit.distance = t;
  hit.point = ray.origin + ray.direction * t;
  hit.normal = glm::normalize(normal);
}

// The nearer crossing of a ball, for a ray starting outside it.
bool RaySphere(const Ray& ray, const Vec3& c, float r, float& t) {
  const Vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0) return false;  // starts inside
  const float disc = b * b - cc;
  if (disc < 0) return false;
  // A unit direction makes the leading factor 1 and lets the twos cancel. From 5 units before a
  // ball of radius 1, aimed at its centre: b = -5, cc = 24, disc = 1, t = 4. A ball behind the
  // origin gives a negative t.
  t = -b - std::sqrt(disc);
  return t >= 0;
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // The ends coincide when a capsule is no longer than it is wide; dividing by len2 would then
  // give NaN.
  if (len2 <= 0) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// ---- Collider -------------------------------------------------------------------------

void Collider::OnEnable() {
  GetEngine().GetService<Physics>().Add(*this);
  GetEngine().GetService<TouchPicking>();  // a collider is what makes touches worth picking
}

void Collider::OnDisable() {
  if (Physics* p = GetEngine().FindService<Physics>()) p->Remove(*this);
}

// ---- BoxCollider ----------------------------------------------------------------------

bool BoxCollider::FitToRenderers() {
  bool found = false;
  Bounds all;
  for (const Renderer* r : GetObject()->GetComponents<Renderer>()) {
    const Bounds b = r->LocalBounds();
    // Empty bounds would stretch the box towards their centre. When all are empty the box stays as
    // it was and the result is false.
    if (b.Size() == Vec3(0)) continue;
    if (found)
      all.Encapsulate(b);
    else
      all = b, found = true;
  }
  if (found) center = all.center, size = all.Size();
  return found;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr;
  if (!ToLocal(*GetTransform(), ray, lr)) return false;
  const Vec3 lo = center - glm::abs(size) * 0.5f, hi = center + glm::abs(size) * 0.5f;
  float enter = -INFINITY, exit = INFINITY;
  Vec3 normal(0);
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: no division, and the ray misses unless it runs between them.
    if (std::abs(lr.direction[i]) < kTiny) {
      if (lr.origin[i] < lo[i] || lr.origin[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - lr.origin[i]) / lr.direction[i];
    float t2 = (hi[i] - lr.origin[i]) / lr.direction[i];
    float side = -1;  // the face crossed first: the low one when the ray runs up the axis
    if (t1 > t2) std::swap(t1, t2), side = 1;
    // The ray is inside once it has passed into all three slabs, so the latest entry counts, and
    // its axis gives the normal. For a unit box at the origin and a ray from z = -5 along +z,
    // enter is 4.5, exit 5.5 and the normal (0, 0, -1).
    if (t1 > enter) {
      enter = t1;
      normal = Vec3(0);
      normal[i] = side;
    }
    exit = std::min(exit, t2);
  }
  // A negative enter means the ray starts inside the box or past it.
  if (enter > exit || enter < 0 || enter > maxDistance) return false;
  Fill(hit, ray, enter, lr.normalToWorld * normal);
  return true;
}

Vec3 BoxCollider::WorldCenter() const { return GetTransform()->TransformPoint(center); }

Bounds BoxCollider::WorldBounds() const {
  return Bounds(center, glm::abs(size)).Transformed(GetTransform()->LocalToWorldMatrix());
}

// ---- SphereCollider -------------------------------------------------------------------

float SphereCollider::WorldRadius() const { return std::abs(radius) * MaxAbs(GetTransform()->LossyScale()); }

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Vec3 c = WorldCenter();
  const float r = WorldRadius();
  float t;
  if (r <= 0 || !RaySphere(ray, c, r, t) || t > maxDistance) return false;
  Fill(hit, ray, t, ray.origin + ray.direction * t - c);
  return true;
}

Vec3 SphereCollider::WorldCenter() const { return GetTransform()->TransformPoint(center); }

Bounds SphereCollider::WorldBounds() const { return Bounds(WorldCenter(), Vec3(2 * WorldRadius())); }

// ---- CapsuleCollider ------------------------------------------------------------------

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const {
  const Transform* t = GetTransform();
  const int axis = std::clamp(direction, 0, 2);
  const Vec3 s = glm::abs(t->LossyScale());
  worldRadius = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  Vec3 local(0);
  local[axis] = 1;
  const Vec3 dir = glm::normalize(t->TransformDirection(local));
  // The height includes the caps, so the radius comes off each half: height 2 and radius 0.5 at
  // scale 1 give 0.5. A capsule shorter than its diameter becomes a ball.
  const float half = std::max(std::abs(height) * s[axis] / 2 - worldRadius, 0.0f);
  const Vec3 c = WorldCenter();
  a = c - dir * half;
  b = c + dir * half;
}

bool CapsuleCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vec3 a, b;
  float r;
  WorldSegment(a, b, r);
  if (r <= 0) return false;
  if (glm::length(ray.origin - ClosestOnSegment(a, b, ray.origin)) < r) return false;  // starts inside
  // The round sides first, then the end caps where the sides are missed.
  const Vec3 ba = b - a, oa = ray.origin - a;
  const float baba = glm::dot(ba, ba), bard = glm::dot(ba, ray.direction), baoa = glm::dot(ba, oa);
  const float rdoa = glm::dot(ray.direction, oa), oaoa = glm::dot(oa, oa);
  float best = INFINITY;
  // Near zero when the ray runs along the axis; the sides are then skipped and the caps decide.
  const float qa = baba - bard * bard;
  if (baba > 0 && qa > kTiny) {
    const float qb = baba * rdoa - baoa * bard;
    const float qc = baba * oaoa - baoa * baoa - r * r * baba;
    const float h = qb * qb - qa * qc;
    if (h >= 0) {
      const float t = (-qb - std::sqrt(h)) / qa;
      // Place along the axis scaled by baba: 0 is at a, baba at b. A crossing outside that range
      // lies beyond the sides and is left to the caps.
      const float y = baoa + t * bard;
      if (t >= 0 && y > 0 && y < baba) best = t;
    }
  }
  if (best == INFINITY) {
    float t;
    if (RaySphere(ray, a, r, t)) best = std::min(best, t);
    if (RaySphere(ray, b, r, t)) best = std::min(best, t);
  }
  if (best == INFINITY || best > maxDistance) return false;
  const Vec3 p = ray.origin + ray.direction * best;
  // The nearest axis point gives the outward normal for sides and caps alike.
  Fill(hit, ray, best, p - ClosestOnSegment(a, b, p));
  return true;
}

Vec3 CapsuleCollider::WorldCenter() const { return GetTransform()->TransformPoint(center); }

Bounds CapsuleCollider::WorldBounds() const {
  Vec3 a, b;
  float r;
  WorldSegment(a, b, r);
  return Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
}

// ---- BoxCollider2D --------------------------------------------------------------------

bool BoxCollider2D::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr;
  const Transform& tr = *GetTransform();
  const Mat4 m = tr.LocalToWorldMatrix();
  // The rectangle may be flat along z (a zero z scale); only x and y must span.
  const glm::mat3 linear(m);
  if (glm::length(glm::cross(linear[0], linear[1])) < kTiny) return false;
  Mat4 solid = m;
  // A unit normal replaces the z column, so the matrix can be inverted even when the z scale is 0.
  solid[2] = Vec4(glm::normalize(glm::cross(Vec3(linear[0]), Vec3(linear[1]))), 0);
  const Mat4 inv = glm::inverse(solid);
  lr.origin = Vec3(inv * Vec4(ray.origin, 1));
  lr.direction = Vec3(inv * Vec4(ray.direction, 0));
  if (std::abs(lr.direction.z) < kTiny) return false;  // along the plane
  const float t = -lr.origin.z / lr.direction.z;
  if (t < 0 || t > maxDistance) return false;
  const Vec3 p = lr.origin + lr.direction * t;
  const Vec2 half = glm::abs(size) * 0.5f;
  if (std::abs(p.x - center.x) > half.x || std::abs(p.y - center.y) > half.y) return false;
  // The side facing the ray's origin.
  const Vec3 n(0, 0, lr.direction.z > 0 ? -1 : 1);
  Fill(hit, ray, t, glm::transpose(glm::mat3(inv)) * n);
  return true;
}

Vec3 BoxCollider2D::WorldCenter() const { return GetTransform()->TransformPoint(Vec3(center, 0)); }

Bounds BoxCollider2D::WorldBounds() const {
  return Bounds(Vec3(center, 0), Vec3(glm::abs(size), 0)).Transformed(GetTransform()->LocalToWorldMatrix());
}

}  // namespace platform
