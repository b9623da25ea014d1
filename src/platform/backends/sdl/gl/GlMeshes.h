#pragma once
// The meshes of the frame on the graphics card: uploaded when first drawn and again when
// their Version() changes, freed once the mesh is gone. A mesh without normals gets
// smooth ones, one without texture coordinates zeros. A mesh that is not well formed is
// not drawn and logs one error, once. Needs the context current.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/engine/Log.h"
#include "platform/render/Mesh.h"

namespace platform {

class GlMeshes {
 public:
  explicit GlMeshes(Log& log) : log_(log) {}
  ~GlMeshes();
  GlMeshes(const GlMeshes&) = delete;
  GlMeshes& operator=(const GlMeshes&) = delete;

  // Binds the mesh's vertex array for drawing; returns its index count, 0 when there is
  // nothing to draw.
  int Bind(const std::shared_ptr<Mesh>& mesh);
  // The same for a mesh made anew every frame (a skinned renderer's baked mesh), kept
  // under owner's key and uploaded on every call.
  int BindFresh(const void* owner, const Mesh& mesh);
  // Frees the copies of meshes that are gone, and of fresh meshes not drawn since the
  // last sweep. Once a frame.
  void Sweep();

 private:
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    int count = 0;
    bool refused = false;
    bool used = false;
  };
  void Upload(Entry& e, const Mesh& m);
  void Free(Entry& e);

  Log& log_;
  std::map<const void*, Entry> entries_;  // by mesh, or by owner for fresh meshes
  std::set<const void*> fresh_;
};

}  // namespace platform
