#pragma once
// Render layers. Every object is on one layer, 0 to 31 (Object::Layer); a camera draws the
// objects whose layer's bit is set in its cullingMask, and ray casts take a mask of the
// same form. Layers may be given names per engine (RenderLayers); layer 0 is "Default".

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace platform {

class Camera;

inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;

// The mask of one layer (0 for a layer out of range).
constexpr int LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}
constexpr bool InLayerMask(int mask, int layer) { return (static_cast<unsigned>(mask) & static_cast<unsigned>(LayerBit(layer))) != 0; }

// True when the camera draws the object's layer.
bool CameraSees(const Camera& camera, const Object& object);

// The names of the layers of one engine.
class RenderLayers final : public EngineService {
 public:
  explicit RenderLayers(Engine&) { names_[0] = "Default"; }
  // The layer of a name, or -1.
  int NameToLayer(std::string_view name) const;
  // The name of a layer ("" when it has none or is out of range).
  std::string_view LayerToName(int layer) const;
  // Names a layer; false when the layer is out of range or the name is empty or taken by
  // another layer.
  bool SetLayerName(int layer, std::string name);
  // The mask of the named layers; unknown names add nothing.
  int GetMask(std::initializer_list<std::string_view> layerNames) const;

 private:
  std::array<std::string, kLayerCount> names_;
};

}  // namespace platform
