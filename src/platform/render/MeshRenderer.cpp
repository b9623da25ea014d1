/*
 * Finds the mesh a renderer draws and, for a skinned renderer, builds its deformed form. The
 * weights belong to each renderer, and BakeMesh mixes them into a copy, so renderers that share a
 * mesh can show different shapes.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include "platform/engine/Object.h"

namespace platform {

const Mesh* MeshRenderer::GetMesh() const {
  const MeshFilter* f = GetComponent<MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
  const Mesh* m = GetMesh();
  return m ? m->GetBounds() : Bounds();
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!sharedMesh || index < 0 || index >= sharedMesh->BlendShapeCount()) return;
  // The list grows only as far as the highest index set: setting shape 3 first makes four entries,
  // the first three 0. GetBlendShapeWeight reads 0 past its end.
  if (weights_.size() <= static_cast<size_t>(index)) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
  weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (!sharedMesh || index < 0 || index >= sharedMesh->BlendShapeCount()) return 0;
  return static_cast<size_t>(index) < weights_.size() ? weights_[static_cast<size_t>(index)] : 0.0f;
}

Mesh SkinnedMeshRenderer::BakeMesh() const {
  if (!sharedMesh) return {};
  Mesh out = *sharedMesh;
  out.vertices = sharedMesh->BlendedVertices(weights_);
  bool moved = false;
  for (float w : weights_) moved = moved || w != 0;
  // With all weights at 0 the copy keeps the shared mesh's own normals and box.
  if (moved) {
    // Offsets of normals given by the shapes are mixed in like the positions; shapes
    // without them get normals that follow the moved surface.
    bool allHaveNormals = true;
    for (int s = 0; s < sharedMesh->BlendShapeCount(); ++s)
      if (GetBlendShapeWeight(s) != 0 && sharedMesh->GetBlendShape(s).deltaNormals.empty()) allHaveNormals = false;
    // A single weighted shape without normal offsets, or a mesh without normals, sends the whole
    // mesh to the recalculation, which replaces the normals of unmoved vertices too.
    if (allHaveNormals && !out.normals.empty()) {
      for (int s = 0; s < sharedMesh->BlendShapeCount(); ++s) {
        const float k = GetBlendShapeWeight(s) / 100.0f;
        const auto& dn = sharedMesh->GetBlendShape(s).deltaNormals;
        for (size_t i = 0; i < out.normals.size() && i < dn.size(); ++i) out.normals[i] += dn[i] * k;
      }
      for (Vec3& n : out.normals) {
        const float len = glm::length(n);
        // Normals that the offsets cancel out stay zero rather than being divided by zero.
        if (len > 0) n /= len;
      }
    } else {
      out.RecalculateNormals();
    }
    out.RecalculateBounds();
  }
  return out;
}

}  // namespace platform
