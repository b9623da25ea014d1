/*
 * Gives a renderer its private material on demand and its world-space box.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Transform.h"

namespace platform {

Material* Renderer::GetMaterial() {
  if (!HasOwnMaterial()) {
    // Storing the copy in both pointers makes HasOwnMaterial true, so later calls reuse it.
    instance_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>("Default");
    if (sharedMaterial) instance_->name += " (Instance)";
    sharedMaterial = instance_;
  }
  return instance_.get();
}

Bounds Renderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform()->LocalToWorldMatrix()); }

}  // namespace platform
