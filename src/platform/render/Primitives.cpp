#include "platform/render/Primitives.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 16;     // from pole to pole of a sphere

class Builder {
 public:
  explicit Builder(Mesh& m) : m_(m) {}

  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m_.vertices.push_back(p);
    m_.normals.push_back(n);
    m_.uv.push_back(uv);
    return static_cast<uint32_t>(m_.vertices.size() - 1);
  }
  // Leaves out triangles that collapse to a line (at the poles and the cone's tip).
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = m_.vertices;
    if (v[a] == v[b] || v[b] == v[c] || v[a] == v[c]) return;
    m_.triangles.insert(m_.triangles.end(), {a, b, c});
  }
  // A flat rectangle around c; right and up as a viewer of its front sees them.
  void Quad(const Vec3& c, const Vec3& right, const Vec3& up) {
    const Vec3 n = glm::normalize(glm::cross(up, right));
    const uint32_t p0 = Vertex(c - right - up, n, {0, 0});
    const uint32_t p1 = Vertex(c - right + up, n, {0, 1});
    const uint32_t p2 = Vertex(c + right + up, n, {1, 1});
    const uint32_t p3 = Vertex(c + right - up, n, {1, 0});
    Triangle(p0, p1, p2);
    Triangle(p0, p2, p3);
  }
  // A surface of revolution about Y: rows of rings from top to bottom, each ring given by
  // its radius, height and the normal's (radial, vertical) parts.
  struct Ring {
    float radius, y, nRadial, nY, v;
  };
  void Revolve(std::vector<Ring> rings) {
    // sin(pi) is not quite 0: snap the poles, so their triangles collapse and are left out.
    for (Ring& r : rings)
      for (float* v : {&r.radius, &r.y, &r.nRadial, &r.nY})
        if (std::abs(*v) < 1e-6f) *v = 0;
    const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
    for (const Ring& r : rings)
      for (int i = 0; i <= kSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        Vertex({r.radius * c, r.y, r.radius * s}, glm::normalize(Vec3(r.nRadial * c, r.nY, r.nRadial * s)),
               {static_cast<float>(i) / kSegments, r.v});
      }
    const uint32_t stride = kSegments + 1;
    for (uint32_t j = 0; j + 1 < rings.size(); ++j)
      for (uint32_t i = 0; i < kSegments; ++i) {
        const uint32_t p00 = first + j * stride + i, p10 = p00 + 1, p01 = p00 + stride, p11 = p01 + 1;
        Triangle(p00, p10, p01);
        Triangle(p10, p11, p01);
      }
  }
  // A flat disc at height y facing up (+Y) or down.
  void Cap(float radius, float y, bool facingUp) {
    const Vec3 n(0, facingUp ? 1 : -1, 0);
    const uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m_.vertices.size());
    for (int i = 0; i <= kSegments; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kSegments;
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t i = 0; i < kSegments; ++i) {
      if (facingUp)
        Triangle(centre, first + i + 1, first + i);
      else
        Triangle(centre, first + i, first + i + 1);
    }
  }

 private:
  Mesh& m_;
};

// Rings of a half sphere of radius r centred at height yc, from angle phi0 to phi1 from
// the top; v runs from v0 to v1 over them.
void HalfSphereRings(std::vector<Builder::Ring>& out, float r, float yc, float phi0, float phi1, float v0, float v1) {
  const int n = kRings / 2;
  for (int j = 0; j <= n; ++j) {
    const float t = static_cast<float>(j) / n;
    const float phi = phi0 + (phi1 - phi0) * t;
    out.push_back({r * std::sin(phi), yc + r * std::cos(phi), std::sin(phi), std::cos(phi), v0 + (v1 - v0) * t});
  }
}

void BuildBox(Builder& b) {
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    const Vec3 up = n.y != 0 ? Vec3(0, 0, n.y) : Vec3(0, 1, 0);
    b.Quad(n * 0.5f, glm::cross(n, up) * 0.5f, up * 0.5f);
  }
}

void BuildSphere(Builder& b) {
  std::vector<Builder::Ring> rings;
  for (int j = 0; j <= kRings; ++j) {
    const float phi = kPi * static_cast<float>(j) / kRings;
    rings.push_back({0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), std::cos(phi),
                     1 - static_cast<float>(j) / kRings});
  }
  b.Revolve(rings);
}

void BuildCapsule(Builder& b) {
  std::vector<Builder::Ring> rings;
  HalfSphereRings(rings, 0.5f, 0.5f, 0, kPi / 2, 1, 0.75f);
  HalfSphereRings(rings, 0.5f, -0.5f, kPi / 2, kPi, 0.25f, 0);
  b.Revolve(rings);  // the two equators join into the straight middle
}

void BuildCylinder(Builder& b) {
  b.Revolve({{0.5f, 1, 1, 0, 1}, {0.5f, -1, 1, 0, 0}});
  b.Cap(0.5f, 1, true);
  b.Cap(0.5f, -1, false);
}

void BuildCone(Builder& b) {
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  const float r = 0.5f, h = 1;
  b.Revolve({{0, 0.5f, h, r, 1}, {r, -0.5f, h, r, 0}});
  b.Cap(r, -0.5f, false);
}

void BuildPlane(Mesh& m) {
  const int cells = 10;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      m.vertices.push_back({static_cast<float>(i) - 5, 0, static_cast<float>(j) - 5});
      m.normals.push_back({0, 1, 0});
      m.uv.push_back({static_cast<float>(i) / cells, static_cast<float>(j) / cells});
    }
  const uint32_t stride = cells + 1;
  for (uint32_t j = 0; j < cells; ++j)
    for (uint32_t i = 0; i < cells; ++i) {
      const uint32_t p0 = j * stride + i, p1 = p0 + stride, p2 = p1 + 1, p3 = p0 + 1;
      m.triangles.insert(m.triangles.end(), {p0, p1, p2, p0, p2, p3});
    }
}

}  // namespace

std::string_view PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
  }
  return "Mesh";
}

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::string(PrimitiveName(type));
  Builder b(*mesh);
  switch (type) {
    case PrimitiveType::Box: BuildBox(b); break;
    case PrimitiveType::Sphere: BuildSphere(b); break;
    case PrimitiveType::Capsule: BuildCapsule(b); break;
    case PrimitiveType::Cylinder: BuildCylinder(b); break;
    case PrimitiveType::Cone: BuildCone(b); break;
    case PrimitiveType::Plane: BuildPlane(*mesh); break;
    case PrimitiveType::Quad: b.Quad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}); break;
  }
  mesh->RecalculateBounds();
  return mesh;
}

Object* CreatePrimitive(Engine& engine, PrimitiveType type, Transform* parent) {
  Object* o = engine.CreateObject(std::string(PrimitiveName(type)), parent);
  o->AddComponent<MeshFilter>()->mesh = CreatePrimitiveMesh(type);
  o->AddComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>("Default");
  return o;
}

}  // namespace platform
