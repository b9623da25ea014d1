#pragma once
// The base of everything drawn in the scene (meshes, sprites, 3D text, particles): a
// material, a sorting order, and the box the drawing covers. A disabled renderer, or one
// on an inactive object, is not drawn; its object's layer decides which cameras see it
// (Layers.h).

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace platform {

class Renderer : public Behaviour {
 public:
  TAVIK_COMPONENT(Renderer, Behaviour)
  static void Describe(TypeBuilder<Renderer>& t) {
    t.Field("sharedMaterial", &Renderer::sharedMaterial).Field("sortingOrder", &Renderer::sortingOrder);
  }

  // The material drawn with, shared with every renderer that holds it; may be empty.
  std::shared_ptr<Material> sharedMaterial;
  // Within one render queue, higher orders draw later (on top).
  int sortingOrder = 0;

  // This renderer's own material: on the first ask (or after sharedMaterial was replaced)
  // a copy of the shared material, or a new default one, becomes this renderer's shared
  // material, so changing it changes this renderer only. Never null.
  Material* GetMaterial();
  // True when the material drawn with is this renderer's own copy.
  bool HasOwnMaterial() const { return instance_ && instance_ == sharedMaterial; }

  // The queue this renderer draws in: its material's, or the kind's default without one.
  int RenderQueue() const { return sharedMaterial ? sharedMaterial->renderQueue : DefaultQueue(); }
  // The box the drawing covers in the object's own space; an empty box at the origin for
  // renderers whose extent only the drawing backend knows (3D text).
  virtual Bounds LocalBounds() const { return {}; }
  // The same box carried into the world (it grows to hold the rotated box).
  Bounds WorldBounds() const;

 protected:
  Renderer() = default;
  virtual int DefaultQueue() const { return Material::kGeometryQueue; }

 private:
  std::shared_ptr<Material> instance_;  // not copied: a copied renderer makes its own
};

}  // namespace platform
