// Ray casts against colliders placed by their objects' transforms, and rays through a
// camera's screen points.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Layers.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Sets the transform before adding the collider and returns the collider, so a case can go on to
// change its shape. The parent is the scene root, which makes the local values the world values.
template <class C>
C* Place(Engine& e, Vec3 position, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1), const char* name = "shape") {
  Object* o = e.CreateObject(name);
  o->GetTransform()->SetLocalPosition(position);
  o->GetTransform()->SetLocalEulerAngles(euler);
  o->GetTransform()->SetLocalScale(scale);
  return o->AddComponent<C>();
}

// A unit direction from the origin, so the distance of a hit equals the z of the point where it
// enters.
const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

}  // namespace

// One row of the shape table. The distance and normal are compared only when a hit is expected, so
// the rows for misses can leave them out.
struct CastCase {
  const char* name;
  std::function<Collider*(Engine&)> place;
  Ray ray;
  bool hit;
  float distance = 0;
  Vec3 normal{0, 0, 0};
  // Comes last, so a row that limits the length must fill in the two fields before it, as
  // BoxTooFar does with 0 and {}. Its limit of 4 ends short of the box's face at 4.5.
  float maxDistance = Physics::kInfinity;
};

// Printed by name: googletest would print the bytes, padding included.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRaycast : public ::testing::TestWithParam<CastCase> {};

TEST_P(PhysicsRaycast, FindsWhereTheRayEntersTheShape) {
  const CastCase& c = GetParam();
  TestEngine e;
  Collider* col = c.place(*e);
  const auto hit = e->GetService<Physics>().Raycast(c.ray, c.maxDistance);
  // Stops the test on a mismatch, because the lines below read the hit. A row that expects a miss
  // is finished here.
  ASSERT_EQ(hit.has_value(), c.hit);
  if (!c.hit) return;
  EXPECT_EQ(hit->collider, col);
  EXPECT_NEAR(hit->distance, c.distance, 1e-4);
  // Rebuilds the point from the expected distance along the normalised direction, so the point and
  // the distance must agree with each other.
  EXPECT_NEAR(glm::length(hit->point - (c.ray.origin + glm::normalize(c.ray.direction) * c.distance)), 0, 1e-4);
  EXPECT_NEAR(glm::length(hit->normal - c.normal), 0, 1e-4) << hit->normal.x << " " << hit->normal.y << " " << hit->normal.z;
}

// Default shapes have a half-width of 0.5, so at z = 5 they are entered at 4.5. BoxTurned shows an
// edge at 5 - 0.707; the ray at x = 0.1 meets the slanted face 0.1 further back, at about 4.393.
// BoxAroundTheOrigin fixes that a ray starting inside a box does not hit it.
// CapsuleBetweenCapsCorner passes 0.4 above the cap's centre at y = 0.5, so it enters sqrt(0.25 -
// 0.16) = 0.3 before z = 5, at 4.7. Box2DFlatScale must still be hit with a z scale of 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRaycast,
    ::testing::Values(
        CastCase{"Box", [](Engine& e) { return Place<BoxCollider>(e, {0, 0, 5}); }, kAlongZ, true, 4.5f, {0, 0, -1}},
        CastCase{"BoxTurned",
                 [](Engine& e) { return Place<BoxCollider>(e, {0, 0, 5}, {0, 45, 0}); },
                 Ray{{0.1f, 0, 0}, {0, 0, 1}}, true, 5 - (std::sqrt(0.5f) - 0.1f), Vec3(std::sqrt(0.5f), 0, -std::sqrt(0.5f))},
        CastCase{"BoxStretched", [](Engine& e) { return Place<BoxCollider>(e, {0, 0, 0}, {}, {2, 1, 1}); },
                 Ray{{-5, 0, 0}, {1, 0, 0}}, true, 4, {-1, 0, 0}},
        CastCase{"BoxOffCentre",
                 [](Engine& e) {
                   // The centre moves to z = 5 + 1 = 6 and the length of 4 reaches 2 to each side,
                   // so the near face is at z = 4.
                   auto* b = Place<BoxCollider>(e, {0, 0, 5});
                   b->center = {0, 0, 1};
                   b->size = {1, 1, 4};
                   return b;
                 },
                 kAlongZ, true, 4, {0, 0, -1}},
        CastCase{"BoxUnderAScaledParent",
                 [](Engine& e) {
                   // The parent's scale acts on both the offset and the size: the centre lands at
                   // 2 * 3 = 6 and the half-size grows to 1.5, which gives 6 - 1.5 = 4.5.
                   Object* parent = e.CreateObject("parent");
                   parent->GetTransform()->SetLocalScale({3, 3, 3});
                   Object* o = e.CreateObject("child", parent->GetTransform());
                   o->GetTransform()->SetLocalPosition({0, 0, 2});
                   return static_cast<Collider*>(o->AddComponent<BoxCollider>());
                 },
                 kAlongZ, true, 4.5f, {0, 0, -1}},
        CastCase{"BoxMissedBeside", [](Engine& e) { return Place<BoxCollider>(e, {2, 0, 5}); }, kAlongZ, false},
        CastCase{"BoxBehind", [](Engine& e) { return Place<BoxCollider>(e, {0, 0, -5}); }, kAlongZ, false},
        CastCase{"BoxTooFar", [](Engine& e) { return Place<BoxCollider>(e, {0, 0, 5}); }, kAlongZ, false, 0, {}, 4},
        CastCase{"BoxAroundTheOrigin", [](Engine& e) { return Place<BoxCollider>(e, {0, 0, 0}); }, kAlongZ, false},
        CastCase{"Sphere", [](Engine& e) { return Place<SphereCollider>(e, {0, 0, 5}); }, kAlongZ, true, 4.5f, {0, 0, -1}},
        CastCase{"SphereTakesTheLargestScale", [](Engine& e) { return Place<SphereCollider>(e, {0, 0, 5}, {}, {1, 2, 0.5f}); },
                 kAlongZ, true, 4, {0, 0, -1}},
        CastCase{"SphereCentreTurnedWithTheObject",
                 [](Engine& e) {
                   // The half turn about y carries the local offset of +1 to -1 in the world. The
                   // centre is then at z = 4 and the surface at 3.5; an offset that ignored the
                   // rotation would give 5.5.
                   auto* s = Place<SphereCollider>(e, {0, 0, 5}, {0, 180, 0});
                   s->center = {0, 0, 1};
                   return s;
                 },
                 kAlongZ, true, 3.5f, {0, 0, -1}},
        CastCase{"SphereGrazedAside", [](Engine& e) { return Place<SphereCollider>(e, {0.6f, 0, 5}); }, kAlongZ, false},
        CastCase{"CapsuleSide", [](Engine& e) { return Place<CapsuleCollider>(e, {0, 0, 5}); }, kAlongZ, true, 4.5f, {0, 0, -1}},
        CastCase{"CapsuleTopCap", [](Engine& e) { return Place<CapsuleCollider>(e, {0, 0, 5}); }, Ray{{0, 5, 5}, {0, -1, 0}},
                 true, 4, {0, 1, 0}},
        CastCase{"CapsuleAlongX",
                 [](Engine& e) {
                   auto* c = Place<CapsuleCollider>(e, {0, 0, 5});
                   // Direction 0 lays the capsule along x. Its default height of 2 includes the
                   // caps, so the tip is at x = -1, which is 4 from the ray's start at -5.
                   // CapsuleTurnedOnItsSide reaches the same result by rotating the object
                   // instead.
                   c->direction = 0;
                   return c;
                 },
                 Ray{{-5, 0, 5}, {1, 0, 0}}, true, 4, {-1, 0, 0}},
        CastCase{"CapsuleTurnedOnItsSide", [](Engine& e) { return Place<CapsuleCollider>(e, {0, 0, 5}, {0, 0, 90}); },
                 Ray{{-5, 0, 5}, {1, 0, 0}}, true, 4, {-1, 0, 0}},
        CastCase{"CapsuleHeightScaled", [](Engine& e) { return Place<CapsuleCollider>(e, {0, 0, 5}, {}, {1, 2, 1}); },
                 Ray{{0, 5, 5}, {0, -1, 0}}, true, 3, {0, 1, 0}},
        CastCase{"CapsuleBetweenCapsCorner", [](Engine& e) { return Place<CapsuleCollider>(e, {0, 0, 5}); },
                 Ray{{0, 0.9f, 0}, {0, 0, 1}}, true, 5 - std::sqrt(0.25f - 0.16f), Vec3(0, 0.8f, -0.6f)},
        CastCase{"Box2DFront", [](Engine& e) { return Place<BoxCollider2D>(e, {0, 0, 5}); }, kAlongZ, true, 5, {0, 0, -1}},
        CastCase{"Box2DFromBehind", [](Engine& e) { return Place<BoxCollider2D>(e, {0, 0, 5}); }, Ray{{0, 0, 10}, {0, 0, -1}},
                 true, 5, {0, 0, 1}},
        CastCase{"Box2DFlatScale", [](Engine& e) { return Place<BoxCollider2D>(e, {0, 0, 5}, {}, {3, 3, 0}); },
                 Ray{{1.4f, 0, 0}, {0, 0, 1}}, true, 5, {0, 0, -1}},
        CastCase{"Box2DEdgeOn", [](Engine& e) { return Place<BoxCollider2D>(e, {0, 0, 5}, {0, 90, 0}); },
                 Ray{{0.2f, 0, 0}, {0, 0, 1}}, false},
        CastCase{"Box2DBeside", [](Engine& e) { return Place<BoxCollider2D>(e, {0.6f, 0, 5}); }, kAlongZ, false}),
    [](const ::testing::TestParamInfo<CastCase>& i) { return std::string(i.param.name); });

TEST(PhysicsWorld, TheNearestHitComesFirst) {
  TestEngine e;
  // The creation order, far, near, flat, differs from the order by distance, so RaycastAll has to
  // sort its hits to pass.
  auto* far = Place<BoxCollider>(*e, {0, 0, 9});
  auto* near = Place<SphereCollider>(*e, {0, 0, 4});
  auto* flat = Place<BoxCollider2D>(*e, {0, 0, 6});
  Physics& p = e->GetService<Physics>();
  EXPECT_EQ(p.Raycast(kAlongZ)->collider, near);
  const auto all = p.RaycastAll(kAlongZ);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, flat);
  EXPECT_EQ(all[2].collider, far);
  // The direction is 7 long, yet the distance stays 3.5: it is measured in world units, not in
  // multiples of the direction.
  EXPECT_EQ(p.Raycast({{0, 0, 0}, {0, 0, 7}})->distance, 3.5f) << "any length of direction";
}

TEST(PhysicsWorld, DisabledAndInactiveCollidersAreNeverHit) {
  TestEngine e;
  auto* off = Place<BoxCollider>(*e, {0, 0, 3});
  auto* hidden = Place<BoxCollider>(*e, {0, 0, 4});
  auto* back = Place<BoxCollider>(*e, {0, 0, 8});
  // Two ways to leave the world: one collider is disabled itself, the other sits on an object that
  // is inactive. Both lie in front of the remaining box, so either would win if it still counted.
  off->SetEnabled(false);
  hidden->GetObject()->SetActive(false);
  Physics& p = e->GetService<Physics>();
  EXPECT_EQ(p.Raycast(kAlongZ)->collider, back);
  EXPECT_EQ(p.RaycastAll(kAlongZ).size(), 1u);
  off->SetEnabled(true);
  EXPECT_EQ(p.Raycast(kAlongZ)->collider, off);
  e->Destroy(off->GetObject());
  // The cast is checked after a frame has run, which gives the destruction time to take effect.
  e.Frames(1);
  EXPECT_EQ(p.Raycast(kAlongZ)->collider, back);
  // The hidden object still exists, so a count of 1 shows that colliders of inactive objects are
  // not counted.
  EXPECT_EQ(p.ColliderCount(), 1u);
}

TEST(PhysicsWorld, OnlyTheLayersOfTheMask) {
  TestEngine e;
  auto* front = Place<BoxCollider>(*e, {0, 0, 3});
  front->GetObject()->SetLayer(8);
  auto* back = Place<BoxCollider>(*e, {0, 0, 6});
  Physics& p = e->GetService<Physics>();
  // The masks differ only in layer 8, where the front box was put. The back box keeps its default
  // layer, so each cast leaves exactly one candidate.
  EXPECT_EQ(p.Raycast(kAlongZ, Physics::kInfinity, ~LayerBit(8))->collider, back);
  EXPECT_EQ(p.Raycast(kAlongZ, Physics::kInfinity, LayerBit(8))->collider, front);
  // Neither box is on layer 3, so the result is empty.
  EXPECT_FALSE(p.Raycast(kAlongZ, Physics::kInfinity, LayerBit(3)));
}

TEST(PhysicsWorld, FitsABoxToTheRenderersOfItsObject) {
  TestEngine e;
  auto* bare = Place<BoxCollider>(*e, {0, 0, 0});
  // With no renderer to measure, the fit reports false and leaves the size as it was.
  EXPECT_FALSE(bare->FitToRenderers());
  EXPECT_EQ(bare->size, Vec3(1)) << "kept without a renderer";
  Object* padlock = CreatePrimitive(*e, PrimitiveType::Capsule);
  padlock->GetTransform()->SetLocalPosition({0, 0, 10});
  padlock->GetTransform()->SetLocalScale({2, 2, 2});
  auto* box = padlock->AddComponent<BoxCollider>();
  ASSERT_TRUE(box->FitToRenderers());
  // The capsule measures 1 x 2 x 1 before scaling. The object's scale of 2 must not go into the
  // size, because the collider is scaled again when a ray is cast.
  EXPECT_NEAR(glm::length(box->size - Vec3(1, 2, 1)), 0, 1e-4) << "in the object's own space";
  // The scaled depth is 2, so the near face is 1 in front of z = 10. A fit that had already
  // included the scale would give 8.
  EXPECT_NEAR(e->GetService<Physics>().Raycast(kAlongZ)->distance, 9, 1e-4);
  auto* sprite = e->CreateObject("book")->AddComponent<SpriteRenderer>();
  // Only the rect and the pivot are filled in; the fit works here without a texture.
  sprite->sprite = std::make_shared<Sprite>();
  sprite->sprite->rect = {0, 0, 300, 200};
  sprite->sprite->pivot = {0.5f, 0};
  auto* flat = sprite->GetObject()->AddComponent<BoxCollider>();
  ASSERT_TRUE(flat->FitToRenderers());
  // The 300 x 200 rect becomes 3 x 2 units, at 100 pixels to the unit. The pivot is at the middle
  // of the bottom edge, so the centre lies half the height above the object, at y = 1. The depth
  // stays 0, as a sprite is flat.
  EXPECT_EQ(flat->center, Vec3(0, 1, 0));
  EXPECT_EQ(flat->size, Vec3(3, 2, 0));
}

// ---- through a camera ----------------------------------------------------------------

namespace {

// Leaves the camera at the origin, looking along +z. A test that needs another place moves it
// afterwards.
Camera* MainCamera(Engine& e, bool orthographic = false) {
  Object* o = e.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  auto* c = o->AddComponent<Camera>();
  c->orthographic = orthographic;
  return c;
}

const Vec2 kCentre{960, 600};  // of the tablet's screen

}  // namespace

TEST(PhysicsCamera, TheRayThroughAScreenPointHitsWhatIsSeenThere) {
  TestEngine e;
  Camera* cam = MainCamera(*e);
  auto* box = Place<BoxCollider>(*e, {0, 0, 5});
  auto* right = Place<BoxCollider>(*e, {3, 0, 5});
  Physics& p = e->GetService<Physics>();
  EXPECT_EQ(p.RaycastFromCamera(*cam, kCentre)->collider, box);
  // Projects the middle of the right box's front face, at z = 5 - 0.5, and casts back through the
  // same pixel. The first box ends at x = 0.5 and does not touch that ray.
  const Vec3 s = cam->WorldToScreenPoint({3, 0, 4.5f});
  const auto hit = p.RaycastFromCamera(*cam, {s.x, s.y});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, right);
  EXPECT_FALSE(p.RaycastFromCamera(*cam, {10, 10}));
}

TEST(PhysicsCamera, AnOrthographicCameraCastsStraightAhead) {
  TestEngine e;
  Camera* cam = MainCamera(*e, true);
  // Moved back because the book lies at z = 0, the plane in which the camera would otherwise
  // stand.
  cam->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* book = Place<BoxCollider2D>(*e, {4, 2, 0});
  const Vec3 s = cam->WorldToScreenPoint({4, 2, 0});
  const auto hit = e->GetService<Physics>().RaycastFromCamera(*cam, {s.x, s.y});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, book);
  // Orthographic rays run parallel to the view, so x and y must come back unchanged from the
  // projected point, whatever the distance.
  EXPECT_NEAR(hit->point.x, 4, 1e-3);
  EXPECT_NEAR(hit->point.y, 2, 1e-3);
}

TEST(PhysicsCamera, NothingOutsideTheViewportTheCullingMaskOrTheFarPlane) {
  TestEngine e;
  Camera* cam = MainCamera(*e);
  auto* box = Place<BoxCollider>(*e, {0, 0, 5});
  Physics& p = e->GetService<Physics>();
  // The viewport is given as fractions of the screen: left, bottom, width, height. Its middle is
  // therefore at 960 + 480 = 1440 pixels, where the view's axis meets the box, while x = 100 lies
  // outside it.
  cam->viewport = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  EXPECT_FALSE(p.RaycastFromCamera(*cam, {100, 600}));
  EXPECT_EQ(p.RaycastFromCamera(*cam, {1440, 600})->collider, box);
  cam->viewport = {0, 0, 1, 1};
  // The box is on the default layer 0, so taking out that one bit hides it. Each limit is put back
  // before the next is tried, so each miss has a single cause.
  cam->cullingMask = ~LayerBit(0);
  EXPECT_FALSE(p.RaycastFromCamera(*cam, kCentre));
  cam->cullingMask = kAllLayers;
  // The box's near face is at 4.5, just beyond this plane.
  cam->farClipPlane = 4;
  EXPECT_FALSE(p.RaycastFromCamera(*cam, kCentre));
}
