// Meshes: the primitives' bounds, normals, winding and size, meshes built in code, blend
// shapes and bounds carried by transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sum over the triangles of the signed volume of the tetrahedron they make with the
// origin: the enclosed volume when every triangle faces out, negative when they face in.
float Volume(const Mesh& m) {
  // Summed in double so that the rounding of many small terms does not build up, and narrowed once
  // at the end.
  double v = 0;
  // The i + 2 bound skips an incomplete last triple, and an empty mesh simply gives 0.
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // For the unit box each of the 12 triangles has area 1/2 and lies 1/2 from the origin, so it
    // adds 1/3 x 1/2 x 1/2 = 1/12, and the twelve make 1.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

float Area(const Mesh& m) {
  double s = 0;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // The cross product of two edges is as long as their parallelogram is large, and the triangle
    // is half of that. Winding has no effect on a length, so this also works for open shapes.
    s += glm::length(glm::cross(b - a, c - a)) / 2.0;
  }
  return static_cast<float>(s);
}

}  // namespace

// One shape and what its mesh must measure. size is the full extent of the bounds. closed switches
// on the volume and facing-away checks, which have no meaning for the flat shapes; those give 0 as
// volume.
struct PrimitiveCase {
  PrimitiveType type;
  Vec3 size;
  bool closed;
  float volume, area;  // of the ideal shape; a closed mesh gets within a few per cent
};

// Printed by its shape: googletest would print the bytes, padding included.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << PrimitiveName(c.type); }

class RenderPrimitive : public ::testing::TestWithParam<PrimitiveCase> {};

// Runs once for each shape. It checks the arrays against each other, then the bounds, then each
// triangle, and last the totals, so a failure near the top often explains those further down.
TEST_P(RenderPrimitive, IsWellFormedWithBoundsAndOutwardNormals) {
  const PrimitiveCase& c = GetParam();
  const auto mesh = CreatePrimitiveMesh(c.type);
  EXPECT_EQ(mesh->name, PrimitiveName(c.type));
  // An empty string from Problem() means that the mesh is sound; otherwise the text says what is
  // wrong.
  EXPECT_EQ(mesh->Problem(), "");
  ASSERT_FALSE(mesh->triangles.empty());
  EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
  EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
  const Bounds b = mesh->GetBounds();
  EXPECT_NEAR(glm::length(b.center), 0, 1e-5) << "centred on its origin";
  EXPECT_NEAR(glm::length(b.Size() - c.size), 0, 1e-4) << b.Size().x << " " << b.Size().y << " " << b.Size().z;
  for (const Vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4);
  for (const Vec2& uv : mesh->uv) {
    EXPECT_GE(uv.x, 0);
    EXPECT_LE(uv.x, 1);
    EXPECT_GE(uv.y, 0);
    EXPECT_LE(uv.y, 1);
  }
  for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
    const uint32_t ia = mesh->triangles[i], ib = mesh->triangles[i + 1], ic = mesh->triangles[i + 2];
    const Vec3 a = mesh->vertices[ia], b2 = mesh->vertices[ib], cc = mesh->vertices[ic];
    const Vec3 face = glm::cross(b2 - a, cc - a);
    // A triangle without area has a zero cross product, so it faces nowhere and the direction
    // checks after this would say nothing about it.
    ASSERT_GT(glm::length(face), 0) << "no collapsed triangles";
    // The winding rule: cross(b - a, c - a) points the way the vertex normals do.
    for (uint32_t k : {ia, ib, ic}) EXPECT_GT(glm::dot(face, mesh->normals[k]), 0) << "triangle " << i / 3;
    if (c.closed) {
      // The mean of the corners is the direction from the origin to the triangle. Comparing it
      // with the face direction works because the closed shapes are convex and centred on the
      // origin.
      EXPECT_GT(glm::dot(face, (a + b2 + cc) / 3.0f), 0) << "faces away from the centre, triangle " << i / 3;
    }
  }
  if (c.closed) {
    for (size_t k = 0; k < mesh->vertices.size(); ++k)
      EXPECT_GE(glm::dot(mesh->normals[k], mesh->vertices[k]), 0) << "vertex " << k;
    // Flat facets cut inside a round surface, so the tolerance is 3 per cent of the ideal value:
    // about 0.016 for the sphere's 0.524.
    EXPECT_NEAR(Volume(*mesh), c.volume, c.volume * 0.03f);
  }
  EXPECT_NEAR(Area(*mesh), c.area, c.area * 0.03f);
}

// Round shapes have radius 0.5. The capsule is 2 high with two half spheres, leaving a straight
// part of length 1: volume 0.25 pi + pi / 6, area pi + pi. The cone's slant is sqrt(0.25 + 1),
// from radius 0.5 and height 1. The last argument names each test after its shape, and googletest
// needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderPrimitive,
    ::testing::Values(PrimitiveCase{PrimitiveType::Box, {1, 1, 1}, true, 1, 6},
                      PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}, true, kPi / 6, kPi},
                      PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}, true, kPi * 0.25f + kPi / 6, kPi * 1 + kPi},
                      PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}, true, kPi * 0.25f * 2, 2 * kPi * 0.5f * 2 + 2 * kPi * 0.25f},
                      PrimitiveCase{PrimitiveType::Cone, {1, 1, 1}, true, kPi * 0.25f / 3,
                                    kPi * 0.25f + kPi * 0.5f * std::sqrt(0.25f + 1)},
                      PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}, false, 0, 100},
                      PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}, false, 0, 1}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& i) { return std::string(PrimitiveName(i.param.type)); });

TEST(RenderPrimitiveFaces, TheQuadFacesACameraLookingAlongZUpright) {
  const auto q = CreatePrimitiveMesh(PrimitiveType::Quad);
  // A normal along -Z points back at a camera that stands on the -Z side and looks towards +Z.
  for (const Vec3& n : q->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  for (size_t k = 0; k < q->vertices.size(); ++k) {
    // Texture u grows to the right (+X) and v upwards (+Y), as the camera sees it.
    EXPECT_FLOAT_EQ(q->uv[k].x, q->vertices[k].x + 0.5f);
    EXPECT_FLOAT_EQ(q->uv[k].y, q->vertices[k].y + 0.5f);
  }
  const auto p = CreatePrimitiveMesh(PrimitiveType::Plane);
  for (const Vec3& n : p->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(RenderPrimitiveFaces, CreatePrimitiveMakesADrawableObject) {
  TestEngine e;
  Object* o = CreatePrimitive(*e, PrimitiveType::Sphere);
  EXPECT_EQ(o->Name(), "Sphere");
  auto* r = o->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->GetMesh());
  EXPECT_TRUE(r->sharedMaterial);
  o->GetTransform()->SetLocalScale({2, 4, 2});
  o->GetTransform()->SetLocalPosition({0, 1, 0});
  // The sphere's diameter of 1 times the y scale of 4 gives a height of 4, and the position lifts
  // the centre to 1.
  const Bounds w = r->WorldBounds();
  EXPECT_NEAR(w.Size().y, 4, 1e-4);
  EXPECT_NEAR(w.center.y, 1, 1e-5);
}

// ---- meshes built in code ----------------------------------------------------------------

namespace {
// cross(b - a, c - a) is cross((0, 1, 0), (1, 0, 0)) = (0, 0, -1), so the face looks towards -Z.
// Normals and texture coordinates stay empty and the bounds are not worked out; tests that need
// them ask for them.
Mesh Triangle() {
  Mesh m;
  m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.triangles = {0, 1, 2};
  return m;
}
}  // namespace

TEST(RenderMesh, NormalsFollowTheWinding) {
  Mesh m = Triangle();
  m.RecalculateNormals();
  for (const Vec3& n : m.normals) EXPECT_EQ(n, Vec3(0, 0, -1)) << "clockwise as seen from -Z faces -Z";
  // Swapping two indices of a triangle reverses its winding, so the recomputed normal turns round
  // to +Z.
  std::swap(m.triangles[1], m.triangles[2]);
  m.RecalculateNormals();
  EXPECT_EQ(m.normals[0], Vec3(0, 0, 1));
}

TEST(RenderMesh, SharedVerticesGetTheMeanOfTheirFacesWeightedByArea) {
  Mesh m;
  // A small triangle facing -Z and a large one facing +X share vertex 0.
  m.vertices = {{0, 0, 0}, {0, 0.1f, 0}, {0.1f, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  // The areas are 0.005 and 0.5. Weighted by area, the sum at vertex 0 is in proportion to (1, 0,
  // -0.01), so x is almost 1. A plain mean of the two directions would give about 0.71 and fail.
  m.triangles = {0, 1, 2, 0, 4, 3};
  m.RecalculateNormals();
  EXPECT_GT(m.normals[0].x, 0.95f) << "the larger face dominates";
}

// Each case starts from a fresh triangle and breaks one rule: four indices, index 7 with three
// vertices, one texture coordinate for three vertices. Empty normals and coordinates are allowed,
// as the first check shows.
TEST(RenderMesh, ProblemsAreNamed) {
  Mesh m = Triangle();
  EXPECT_EQ(m.Problem(), "");
  m.triangles.push_back(0);
  EXPECT_NE(m.Problem().find("multiple of three"), std::string::npos);
  m = Triangle();
  m.triangles[2] = 7;
  EXPECT_NE(m.Problem().find("past the last vertex"), std::string::npos);
  m = Triangle();
  m.uv = {{0, 0}};
  EXPECT_NE(m.Problem().find("texture coordinates"), std::string::npos);
}

TEST(RenderMesh, BoundsHoldEveryVertexAndAreRecomputedOnAsk) {
  Mesh m = Triangle();
  m.RecalculateBounds();
  EXPECT_EQ(m.GetBounds().Min(), Vec3(0, 0, 0));
  EXPECT_EQ(m.GetBounds().Max(), Vec3(1, 1, 0));
  // The vertices are a plain vector, so adding one does not touch the stored bounds. Code that
  // edits vertices has to call RecalculateBounds itself.
  m.vertices.push_back({-2, 5, 1});
  EXPECT_EQ(m.GetBounds().Max(), Vec3(1, 1, 0)) << "until recomputed";
  m.RecalculateBounds();
  EXPECT_EQ(m.GetBounds().Min(), Vec3(-2, 0, 0));
  EXPECT_EQ(m.GetBounds().Max(), Vec3(1, 5, 1));
  // Without vertices there is no smallest or largest corner, and the result is a box of size zero.
  Mesh empty;
  empty.RecalculateBounds();
  EXPECT_EQ(empty.GetBounds().Size(), Vec3(0));
}

// The box reaches 1 from its centre on each axis. Turned 45 degrees about Y, its corners at (1, 1)
// in x and z reach sqrt(2), about 1.414, along x. The result is again an axis-aligned box, so it
// contains 1.4 and not 1.5, while the height stays 2.
TEST(RenderMesh, TransformedBoundsHoldTheTurnedBox) {
  const Bounds b(Vec3(0), Vec3(2, 2, 2));
  const Mat4 turn = glm::mat4_cast(Euler(0, 45, 0));
  const Bounds t = b.Transformed(turn);
  EXPECT_NEAR(t.Size().x, 2 * std::sqrt(2.0f), 1e-4);
  EXPECT_NEAR(t.Size().y, 2, 1e-5);
  EXPECT_TRUE(t.Contains({1.4f, 0, 0}));
  EXPECT_FALSE(t.Contains({1.5f, 0, 0}));
}

TEST(RenderBlendShapes, MixInByPercentPerRenderer) {
  TestEngine e;
  auto mesh = std::make_shared<Mesh>(Triangle());
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  // A refused shape takes no index, so the next one added still gets 0.
  EXPECT_EQ(mesh->AddBlendShape("bad", {{0, 0, 0}}), -1) << "one offset per vertex";
  ASSERT_EQ(mesh->AddBlendShape("lift", {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}), 0);
  ASSERT_EQ(mesh->AddBlendShape("push", {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}), 1);
  EXPECT_EQ(mesh->GetBlendShapeIndex("push"), 1);
  EXPECT_EQ(mesh->GetBlendShapeIndex("nope"), -1);
  auto* a = e->CreateObject("a")->AddComponent<SkinnedMeshRenderer>();
  auto* b = e->CreateObject("b")->AddComponent<SkinnedMeshRenderer>();
  a->sharedMesh = b->sharedMesh = mesh;
  a->SetBlendShapeWeight(0, 50);
  a->SetBlendShapeWeight(9, 50);  // no such shape: ignored
  EXPECT_EQ(a->GetBlendShapeWeight(0), 50);
  EXPECT_EQ(a->GetBlendShapeWeight(9), 0);
  EXPECT_EQ(b->GetBlendShapeWeight(0), 0) << "weights are the renderer's own";
  // A weight of 50 per cent adds half of the offset: vertex 1 goes from y = 1 to 1 + 0.5 x 1 =
  // 1.5. The baked mesh is a separate copy and has its bounds worked out anew.
  const Mesh baked = a->BakeMesh();
  EXPECT_EQ(baked.vertices[1], Vec3(0, 1.5f, 0));
  EXPECT_EQ(baked.GetBounds().Max().y, 1.5f);
  EXPECT_EQ(mesh->vertices[1], Vec3(0, 1, 0)) << "the shared mesh is untouched";
  a->SetBlendShapeWeight(1, 100);
  // At 100 per cent "push" adds its whole offset of 2 in z. "lift" is still at 50 but has no
  // offset for vertex 0.
  EXPECT_FLOAT_EQ(a->BakeMesh().vertices[0].z, 2);
  EXPECT_EQ(b->BakeMesh().vertices, mesh->vertices);
}
