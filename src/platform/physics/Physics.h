#pragma once
// The physics world of an engine: the colliders that are live (enabled, on active
// objects), and ray casts against them. Colliders enter and leave it by themselves.
// Main thread only.

#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Layers.h"

namespace platform {

class Physics final : public EngineService {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit Physics(Engine& engine) : engine_(engine) {}

  // The nearest collider the ray enters within maxDistance, among those whose object's
  // layer is in layerMask. The direction need not be of unit length.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers) const;
  // Every collider the ray enters, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers) const;
  // The nearest hit of the ray through a screen point of a camera, among the layers the
  // camera draws and layerMask, between its near and far planes. Nothing when the point
  // lies outside the camera's viewport.
  std::optional<RaycastHit> RaycastFromCamera(const Camera& camera, Vec2 screenPoint, int layerMask = kAllLayers) const;

  // For colliders.
  void Add(Collider& c);
  void Remove(Collider& c);
  size_t ColliderCount() const;

 private:
  Engine& engine_;
  std::vector<Ref<Collider>> colliders_;
};

}  // namespace platform
