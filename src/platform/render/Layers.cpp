/*
 * Keeps the layer names of an engine, turns names into layer numbers and masks, and tests an
 * object's layer against a camera's mask.
 */
#include "platform/render/Layers.h"

#include "platform/engine/Camera.h"

namespace platform {

bool CameraSees(const Camera& camera, const Object& object) { return InLayerMask(camera.cullingMask, object.Layer()); }

int RenderLayers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view RenderLayers::LayerToName(int layer) const {
  return layer >= 0 && layer < kLayerCount ? std::string_view(names_[static_cast<size_t>(layer)]) : std::string_view();
}

bool RenderLayers::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount || name.empty()) return false;
  const int taken = NameToLayer(name);
  // Giving a layer the name it already has succeeds.
  if (taken >= 0 && taken != layer) return false;
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

int RenderLayers::GetMask(std::initializer_list<std::string_view> layerNames) const {
  unsigned mask = 0;
  // An unknown name comes back as -1, which LayerBit turns into 0; layers 0 and 5 together give
  // 33.
  for (std::string_view n : layerNames) mask |= static_cast<unsigned>(LayerBit(NameToLayer(n)));
  return static_cast<int>(mask);
}

}  // namespace platform
