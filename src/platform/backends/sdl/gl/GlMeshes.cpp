/*
 * Keeps a vertex array with its vertex and index buffers for each mesh drawn, found by address.
 * Bind serves shared meshes and uploads only when the version differs, while BindFresh uploads on
 * each call under the owner's address. Both leave the vertex array bound for the caller's draw
 * call when they return a count above 0. Sweep then frees shared entries by the mesh's lifetime
 * and fresh ones by use.
 */
#include "platform/backends/sdl/gl/GlMeshes.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace platform {

GlMeshes::~GlMeshes() {
  for (auto& [key, e] : entries_) Free(e);
}

void GlMeshes::Free(Entry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  if (e.ibo) glDeleteBuffers(1, &e.ibo);
  e.vao = e.vbo = e.ibo = 0;
}

int GlMeshes::Bind(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return 0;
  auto it = entries_.find(mesh.get());
  // An expired weak pointer locks to null, which never equals the live mesh, so a reused address
  // cannot pass for the old mesh.
  if (it != entries_.end() && it->second.mesh.lock() != mesh) {  // the address now holds another mesh
    Free(it->second);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) it = entries_.emplace(mesh.get(), Entry{}).first;
  Entry& e = it->second;
  e.mesh = mesh;
  // A new entry has version 0, so the first upload relies on a mesh's version not being 0.
  if (e.version != mesh->Version()) Upload(e, *mesh);
  if (e.refused || e.count == 0) return 0;
  glBindVertexArray(e.vao);
  return e.count;
}

int GlMeshes::BindFresh(const void* owner, const Mesh& mesh) {
  // The entry's weak pointer stays empty here, which is why Sweep judges fresh entries by the used
  // flag.
  Entry& e = entries_[owner];
  fresh_.insert(owner);
  e.used = true;
  Upload(e, mesh);
  if (e.refused || e.count == 0) return 0;
  glBindVertexArray(e.vao);
  return e.count;
}

void GlMeshes::Upload(Entry& e, const Mesh& source) {
  e.version = source.Version();
  if (std::string problem = source.Problem(); !problem.empty()) {
    // refused holds back the error for later bad versions until a good upload clears it.
    if (!e.refused) log_.Error("mesh '" + source.name + "' cannot be drawn: " + problem);
    e.refused = true;
    e.count = 0;
    return;
  }
  e.refused = false;
  const Mesh* m = &source;
  Mesh withNormals;
  if (source.normals.size() != source.vertices.size()) {
    // Normals are computed on a copy, as the caller's mesh is const and must keep its own data.
    withNormals = source;
    withNormals.RecalculateNormals();
    m = &withNormals;
  }
  // Interleaved: position, normal, texture coordinates.
  std::vector<float> data;
  data.reserve(m->vertices.size() * 8);
  for (size_t i = 0; i < m->vertices.size(); ++i) {
    const Vec3& p = m->vertices[i];
    const Vec3 n = i < m->normals.size() ? m->normals[i] : Vec3(0, 0, -1);
    const Vec2 uv = i < m->uv.size() ? m->uv[i] : Vec2(0, 0);
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
  }
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
  // The index buffer binding belongs to the bound vertex array, so it has to be bound after e.vao
  // and stay so until that is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->triangles.size() * sizeof(uint32_t)),
               m->triangles.data(), GL_DYNAMIC_DRAW);
  // Eight floats make 32 bytes a vertex: position at byte 0, normal at 12, texture coordinates at
  // 24.
  constexpr GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  e.count = static_cast<int>(m->triangles.size());
}

void GlMeshes::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool isFresh = fresh_.contains(it->first);
    const bool gone = isFresh ? !it->second.used : it->second.mesh.expired();
    // Cleared for the next round: a fresh mesh drawn this frame survives this sweep and goes at
    // the next one unless drawn again.
    it->second.used = false;
    if (gone) {
      Free(it->second);
      // Must come before the erase, which invalidates it->first.
      fresh_.erase(it->first);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
