/*
 * Reads and writes a material's named floats and colours. The main colour lives in the color
 * field, so the colour methods test for its name before they turn to the map.
 */
#include "platform/render/Material.h"

namespace platform {

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  // Searched by the view first, so a std::string key is built only when the property is new.
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), value);
  else
    it->second = value;
}

bool Material::HasColor(std::string_view property) const {
  return property == kMainColor || colors_.find(property) != colors_.end();
}

Color Material::GetColor(std::string_view property) const {
  if (property == kMainColor) return color;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::SetColor(std::string_view property, const Color& value) {
  // The main colour never enters colors_, so code that walks Colors() must read color separately.
  if (property == kMainColor) {
    color = value;
    return;
  }
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), value);
  else
    it->second = value;
}

}  // namespace platform
