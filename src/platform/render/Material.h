#pragma once
// Materials: how a renderer colours its surface. A main colour and texture, a render
// queue, and named float and colour properties that the shaders read ("_Alpha" fades a
// book's sprite in the library). The main colour is also the named colour "_Color".
//
// A material is plain data, shared by the renderers that hold it (std::shared_ptr);
// Renderer::GetMaterial gives one renderer a copy of its own to change.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace platform {

class Texture;

class Material {
 public:
  // Render queues: lower queues draw first; transparent ones draw back to front.
  static constexpr int kBackgroundQueue = 1000;
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;
  static constexpr int kOverlayQueue = 4000;
  static constexpr std::string_view kMainColor = "_Color";

  explicit Material(std::string materialName = "") : name(std::move(materialName)) {}

  std::string name;
  // What the renderer draws the surface with ("" lets it choose by the kind of renderer).
  std::string shader;
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture;
  int renderQueue = kGeometryQueue;

  // Named floats: 0 when the material has none of that name.
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  // Named colours ("_Color" is the main colour): transparent black when absent.
  bool HasColor(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);

  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
  const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace platform
