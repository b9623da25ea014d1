/*
 * Derives data from a mesh's arrays: its box, smooth normals, a check of its form, and positions
 * with blend shapes mixed in. Nothing here watches the public arrays, so box and normals stay as
 * they were until recalculated, and recalculating them does not raise the version.
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>

namespace platform {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts at the first vertex, because a default box would pull the origin into the result.
  bounds_ = Bounds(vertices.front(), Vec3(0));
  for (const Vec3& v : vertices) bounds_.Encapsulate(v);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // A triangle with an index past the end is skipped whole, so a mesh that Problem() reports can
    // still be passed here without reading out of range.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Unnormalised: its length is twice the triangle's area, which gives the weighting.
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex used by no triangle, or whose face normals cancel out, has length 0 and gets the up
    // direction instead of a division by zero.
    n = len > 0 ? n / len : Vec3(0, 1, 0);
  }
}

std::string Mesh::Problem() const {
  if (triangles.size() % 3 != 0) return "the index count is not a multiple of three";
  for (uint32_t i : triangles)
    if (i >= vertices.size()) return "an index is past the last vertex";
  if (!normals.empty() && normals.size() != vertices.size()) return "the normals do not match the vertices";
  if (!uv.empty() && uv.size() != vertices.size()) return "the texture coordinates do not match the vertices";
  return {};
}

int Mesh::AddBlendShape(std::string shapeName, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals) {
  // Checked against the vertex count of this moment; vertices appended later have no offset and
  // BlendedVertices leaves them unmoved.
  if (deltaVertices.size() != vertices.size()) return -1;
  if (!deltaNormals.empty() && deltaNormals.size() != vertices.size()) return -1;
  blendShapes_.push_back({std::move(shapeName), std::move(deltaVertices), std::move(deltaNormals)});
  MarkChanged();
  return BlendShapeCount() - 1;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
  for (size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
  return -1;
}

std::vector<Vec3> Mesh::BlendedVertices(const std::vector<float>& weights) const {
  std::vector<Vec3> out = vertices;
  for (size_t s = 0; s < blendShapes_.size() && s < weights.size(); ++s) {
    // Weights are not clamped: 150 adds one and a half offsets, and a negative weight moves the
    // other way.
    const float k = weights[s] / 100.0f;
    if (k == 0) continue;
    const auto& d = blendShapes_[s].deltaVertices;
    for (size_t i = 0; i < out.size() && i < d.size(); ++i) out[i] += d[i] * k;
  }
  return out;
}

}  // namespace platform
