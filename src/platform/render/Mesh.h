#pragma once
// Meshes: triangles with per-vertex positions, normals and texture coordinates, and blend
// shapes (per-vertex offsets that a renderer mixes in by weight).
//
// Winding: seen from the side a triangle faces, its corners a, b, c run clockwise, so in
// our left-handed frame cross(b - a, c - a) points out of the front face. Normals and the
// renderer's face culling follow that rule.
//
// A mesh is plain data, shared by the renderers that draw it (std::shared_ptr). After
// changing its arrays call MarkChanged so the renderer uploads them again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"

namespace platform {

class Mesh {
 public:
  struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaVertices;  // one per vertex
    std::vector<Vec3> deltaNormals;   // one per vertex, or empty
  };

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;      // one per vertex, or empty
  std::vector<Vec2> uv;           // one per vertex, or empty
  std::vector<uint32_t> triangles;  // three vertex indices per triangle

  // The box around the vertices as last computed; RecalculateBounds after changing them.
  const Bounds& GetBounds() const { return bounds_; }
  void RecalculateBounds();
  // Smooth normals: each vertex gets the area-weighted mean of its triangles' face normals.
  void RecalculateNormals();
  // Empty when the mesh is well formed, else what is wrong with it (indices out of range,
  // an index count that is not a multiple of three, attribute arrays of the wrong length).
  std::string Problem() const;

  // ---- blend shapes ----
  // Adds a shape; returns its index, or -1 when the arrays do not match the vertex count.
  int AddBlendShape(std::string shapeName, std::vector<Vec3> deltaVertices, std::vector<Vec3> deltaNormals = {});
  int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  const BlendShape& GetBlendShape(int index) const { return blendShapes_.at(static_cast<size_t>(index)); }
  // The index of the shape of that name, or -1.
  int GetBlendShapeIndex(std::string_view shapeName) const;
  // The vertex positions with the shapes mixed in: weights in percent (100 adds the whole
  // offset), one per shape; missing weights count as 0.
  std::vector<Vec3> BlendedVertices(const std::vector<float>& weights) const;

  void MarkChanged() { ++version_; }
  uint64_t Version() const { return version_; }

 private:
  Bounds bounds_;
  std::vector<BlendShape> blendShapes_;
  uint64_t version_ = 1;
};

}  // namespace platform
