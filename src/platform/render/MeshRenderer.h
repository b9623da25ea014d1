#pragma once
// Meshes in the scene: a MeshFilter holds the mesh of its object and a MeshRenderer draws
// it; a SkinnedMeshRenderer holds its own mesh and mixes in the mesh's blend shapes by
// per-renderer weights (the companion's mouth).

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshFilter : public Component {
 public:
  TAVIK_COMPONENT(MeshFilter, Component)
  static void Describe(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh); }
  std::shared_ptr<Mesh> mesh;  // shared with copies of the object
};

// Draws the mesh of the MeshFilter on the same object (nothing when there is none).
class MeshRenderer : public Renderer {
 public:
  TAVIK_COMPONENT(MeshRenderer, Renderer)
  static void Describe(TypeBuilder<MeshRenderer>&) {}
  // The mesh drawn: that of the object's MeshFilter, or null.
  const Mesh* GetMesh() const;
  Bounds LocalBounds() const override;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  TAVIK_COMPONENT(SkinnedMeshRenderer, Renderer)
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh).Field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
  }

  std::shared_ptr<Mesh> sharedMesh;

  // Blend-shape weights in percent (0 leaves the shape out, 100 adds its whole offset),
  // this renderer's own; an index the mesh has no shape for is ignored (and reads 0).
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  // The mesh as drawn now: the shared mesh with the weighted shapes mixed into its
  // vertices (normals recomputed where shapes moved them). Empty without a mesh.
  Mesh BakeMesh() const;
  Bounds LocalBounds() const override { return sharedMesh ? sharedMesh->GetBounds() : Bounds(); }

 private:
  std::vector<float> weights_;
};

}  // namespace platform
