/*
 * Keeps a list of colliders and casts rays against them one by one. RaycastFromCamera turns a
 * screen point into a ray and calls Raycast, which takes the first of the sorted hits from
 * RaycastAll. The list holds references that can go empty, so its readers allow for that before
 * using one.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace platform {

void Physics::Add(Collider& c) {
  for (const auto& r : colliders_)
    if (r.Get() == &c) return;
  colliders_.emplace_back(&c);
}

void Physics::Remove(Collider& c) {
  // Also clears out references that have gone empty.
  std::erase_if(colliders_, [&](const Ref<Collider>& r) { return !r || r.Get() == &c; });
}

size_t Physics::ColliderCount() const {
  return static_cast<size_t>(std::count_if(colliders_.begin(), colliders_.end(), [](const Ref<Collider>& r) { return bool(r); }));
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) const {
  std::vector<RaycastHit> hits;
  const float len = glm::length(ray.direction);
  // Written this way round so that a NaN length is refused as well as zero.
  if (!(len > 0)) return hits;
  const Ray unit{ray.origin, ray.direction / len};
  for (const auto& r : colliders_) {
    Collider* c = r.Get();
    if (!c || !c->IsActiveAndEnabled() || !InLayerMask(layerMask, c->GetObject()->Layer())) continue;
    RaycastHit hit;
    if (c->Raycast(unit, maxDistance, hit)) {
      hit.collider = c;
      hits.push_back(hit);
    }
  }
  // Stable: at equal distance the collider added first comes first.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) const {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::optional<RaycastHit> Physics::RaycastFromCamera(const Camera& camera, Vec2 screenPoint, int layerMask) const {
  const float sw = static_cast<float>(engine_.GetDevice().ScreenWidth());
  const float sh = static_cast<float>(engine_.GetDevice().ScreenHeight());
  const Vec4& v = camera.viewport;
  const float x0 = v.x * sw, y0 = v.y * sh, x1 = (v.x + v.z) * sw, y1 = (v.y + v.w) * sh;
  // The viewport is in fractions of the screen: x 0.5 and width 0.5 on 1000 pixels accept 500 to
  // 1000.
  if (screenPoint.x < x0 || screenPoint.x > x1 || screenPoint.y < y0 || screenPoint.y > y1) return std::nullopt;
  const Ray ray = camera.ScreenPointToRay(screenPoint);
  // The ray starts on the near plane; along it the far plane is further by the slant.
  const float along = glm::dot(ray.direction, camera.GetTransform()->Forward());
  const float depth = camera.farClipPlane - camera.nearClipPlane;
  // With a depth of 100 and along at 0.5 the ray may run 200 units.
  const float maxDistance = along > 0 ? depth / along : 0;
  // A layer must be in both masks to be hit.
  const int mask = static_cast<int>(static_cast<unsigned>(camera.cullingMask) & static_cast<unsigned>(layerMask));
  return Raycast(ray, maxDistance, mask);
}

}  // namespace platform
