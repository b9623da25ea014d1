// Touch picking: presses on colliders delivered to their objects, the release to the same
// object, presses the user interface took, cameras in depth order, and the screen point a
// scripted tap uses.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TouchPicking.h"
#include "platform/render/Layers.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Writes "NAME down" and "NAME up" into the test's journal.
class TouchRecorder : public Behaviour {
 public:
  TAVIK_COMPONENT(TouchRecorder, Behaviour)
  static void Describe(TypeBuilder<TouchRecorder>&) {}
  // Must point at the fixture's list before a touch arrives, because both handlers write through
  // it without a check. Box sets it for the recorder it adds, and a test that adds more recorders
  // sets it by hand.
  std::vector<std::string>* journal = nullptr;
  void OnTouchDown() override { journal->push_back(Name() + " down"); }
  void OnTouchUp() override { journal->push_back(Name() + " up"); }
};

// Fails on the press, so a test can place it between two recorders and see that the second one
// still gets its call.
class TouchThrower : public Behaviour {
 public:
  TAVIK_COMPONENT(TouchThrower, Behaviour)
  static void Describe(TypeBuilder<TouchThrower>&) {}
  void OnTouchDown() override { throw std::runtime_error("the press handler failed"); }
};

class Picking : public ::testing::Test {
 protected:
  // The camera keeps the default placement at the origin, looking along +z, so a box is in view
  // when its z is positive and its x and y are small against it.
  void SetUp() override {
    Object* o = e->CreateObject("Main Camera");
    o->SetTag("MainCamera");
    cam = o->AddComponent<Camera>();
  }
  // A box collider on an object at a place in front of the main camera.
  Object* Box(const char* name, Vec3 at) {
    Object* o = e->CreateObject(name);
    o->GetTransform()->SetLocalPosition(at);
    o->AddComponent<BoxCollider>();
    o->AddComponent<TouchRecorder>()->journal = &journal;
    return o;
  }
  // Drops the depth, which queued pointer events do not carry.
  Vec2 ScreenOf(Vec3 world) const {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Input& In() { return e->GetService<Input>(); }
  // Runs a frame after each event, so the press and the release are handled in separate frames.
  void Tap(Vec2 at) {
    In().QueueMouseDown(at);
    e.Frames(1);
    In().QueueMouseUp(at);
    e.Frames(1);
  }

  TestEngine e;
  Camera* cam = nullptr;
  std::vector<std::string> journal;
  // Half of the 1920 x 1200 screen; the main camera's ray through it runs along the z axis.
  const Vec2 centre{960, 600};
};

using Journal = std::vector<std::string>;

}  // namespace

// The far box is created first, so a pick by creation order would give the wrong name.
TEST_F(Picking, TheNearestOfTwoOverlappingCollidersGetsThePress) {
  Box("far", {0, 0, 8});
  Box("near", {0, 0, 5});
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"near down", "near up"}));
}

TEST_F(Picking, ADisabledColliderIsNeverHit) {
  Object* near = Box("near", {0, 0, 5});
  Box("far", {0, 0, 8});
  // Only the collider is switched off. The object and its recorder stay active, so the missing
  // "near" entries come from the collider alone.
  near->GetComponent<BoxCollider>()->SetEnabled(false);
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"far down", "far up"}));
  journal.clear();
  near->GetComponent<BoxCollider>()->SetEnabled(true);
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"near down", "near up"}));
}

TEST_F(Picking, APressTheUserInterfaceClaimedDoesNotReachTheCollider) {
  Box("book", {0, 0, 5});
  bool claim = true;
  // The handler holds claim by reference, so the test can turn claiming off later without removing
  // the handler. It claims only in the frame of the press, yet the release one frame later must
  // stay silent too.
  In().AddHandler(0, [&] {
    if (claim && In().PointerDownThisFrame()) In().ClaimPress();
  });
  Tap(centre);
  EXPECT_TRUE(journal.empty()) << "neither the press nor its release";
  claim = false;
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"book down", "book up"})) << "the next press is free again";
}

TEST_F(Picking, APressOnOneObjectReleasedOverAnotherReachesOnlyTheFirst) {
  Box("left", {-1.5f, 0, 5});
  Box("right", {1.5f, 0, 5});
  // The boxes reach from z 4.5 to 5.5, so z 4.5 aims at the middle of the front face. The move
  // gets a frame of its own, which puts the pointer over the right box before the button comes up.
  In().QueueMouseDown(ScreenOf({-1.5f, 0, 4.5f}));
  e.Frames(1);
  In().QueueMouseMove(ScreenOf({1.5f, 0, 4.5f}));
  e.Frames(1);
  In().QueueMouseUp(ScreenOf({1.5f, 0, 4.5f}));
  e.Frames(1);
  EXPECT_EQ(journal, (Journal{"left down", "left up"}));
}

TEST_F(Picking, TheReleaseReachesThePressedObjectAwayFromEverything) {
  Box("book", {0, 0, 5});
  In().QueueFingerDown(3, centre);
  e.Frames(1);
  // The same finger id, 3, ties the release to its press, although {5, 5} lies in a corner of the
  // screen far from the box.
  In().QueueFingerUp(3, {5, 5});
  e.Frames(1);
  EXPECT_EQ(journal, (Journal{"book down", "book up"}));
}

TEST_F(Picking, APressOnNothingDeliversNothing) {
  Box("book", {0, 0, 5});
  Tap({5, 5});
  // The second half drags from empty space onto the box. The release alone must not count, since
  // no object was remembered at the press.
  In().QueueMouseDown({5, 5});
  e.Frames(1);
  In().QueueMouseMove(centre);
  e.Frames(1);
  In().QueueMouseUp(centre);
  e.Frames(1);
  EXPECT_TRUE(journal.empty()) << "a release over a collider is not a press on it";
}

TEST_F(Picking, AnObjectDestroyedWhilePressedGetsNoRelease) {
  Object* book = Box("book", {0, 0, 5});
  In().QueueMouseDown(centre);
  e.Frames(1);
  e->Destroy(book);
  // This frame passes between the destruction and the release, so the release arrives when the
  // pressed object is already gone.
  e.Frames(1);
  In().QueueMouseUp(centre);
  e.Frames(1);
  EXPECT_EQ(journal, (Journal{"book down"}));
}

TEST_F(Picking, EveryEnabledComponentGetsTheCallAndOneThatThrowsIsLogged) {
  Object* book = Box("book", {0, 0, 5});
  // The order on the object is recorder, thrower, second recorder, disabled recorder. Two "down"
  // entries therefore show that the call went on past the exception, and a third would mean that
  // the disabled one was called.
  book->AddComponent<TouchThrower>();
  auto* second = book->AddComponent<TouchRecorder>();
  second->journal = &journal;
  auto* off = book->AddComponent<TouchRecorder>();
  off->journal = &journal;
  off->SetEnabled(false);
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"book down", "book down", "book up", "book up"}));
  // The log has to carry both the exception's text and the type of the component that threw it.
  EXPECT_TRUE(e.Log().Contains("the press handler failed"));
  EXPECT_TRUE(e.Log().Contains("TouchThrower"));
}

TEST_F(Picking, OnlyTheLayersTheCameraDraws) {
  Object* front = Box("front", {0, 0, 5});
  front->SetLayer(8);
  Box("back", {0, 0, 8});
  // Masks out layer 8 alone. The front box is nearer but not drawn, so the press passes through it
  // to the back one.
  cam->cullingMask = ~LayerBit(8);
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"back down", "back up"}));
}

TEST_F(Picking, TheTopmostCameraThatSeesAColliderWins) {
  Box("shelf", {0, 0, 5});
  Object* topObj = e->CreateObject("Interface Camera");
  // Both cameras cover the whole screen, but this one stands 100 units to the right. One tap at
  // the centre thus casts two separate rays, one along x = 0 and one along x = 100.
  topObj->GetTransform()->SetLocalPosition({100, 0, 0});
  auto* top = topObj->AddComponent<Camera>();
  top->depth = 5;
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"shelf down", "shelf up"})) << "the top camera sees nothing there";
  journal.clear();
  // Lies on the top camera's axis and far outside the main camera's ray, so only the camera order
  // can give it the press.
  Box("button", {100, 0, 3});
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"button down", "button up"}));
  journal.clear();
  top->SetEnabled(false);
  Tap(centre);
  EXPECT_EQ(journal, (Journal{"shelf down", "shelf up"}));
}

// ---- the screen point of a scripted tap ---------------------------------------------------

TEST_F(Picking, ColliderScreenPointIsWhereATapReachesTheObject) {
  Object* padlock = Box("padlock", {2, 1, 6});
  Vec2 at;
  ASSERT_TRUE(ColliderScreenPoint(*e, *padlock, at));
  // The expected point is the projection of the box's centre, not of its front face.
  EXPECT_NEAR(glm::length(at - ScreenOf({2, 1, 6})), 0, 1e-3);
  Tap(at);
  EXPECT_EQ(journal, (Journal{"padlock down", "padlock up"}));
}

TEST_F(Picking, ColliderScreenPointFailsWhereATapWouldNotReachTheObject) {
  Object* hidden = Box("hidden", {0, 0, 9});
  Box("cover", {0, 0, 5});
  Vec2 at;
  EXPECT_FALSE(ColliderScreenPoint(*e, *hidden, at)) << "something nearer covers it";
  // Standing behind the camera, it has no point on the screen that a tap could use.
  Object* behind = Box("behind", {0, 0, -5});
  EXPECT_FALSE(ColliderScreenPoint(*e, *behind, at));
  Object* bare = e->CreateObject("bare");
  EXPECT_FALSE(ColliderScreenPoint(*e, *bare, at));
  // At x = 3 it is clear of the cover, which spans -0.5 to 0.5, so the disabled collider is the
  // only reason to fail. The culled box at x = -3 is kept apart in the same way.
  Object* off = Box("off", {3, 0, 5});
  off->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(ColliderScreenPoint(*e, *off, at));
  Object* culled = Box("culled", {-3, 0, 5});
  culled->SetLayer(9);
  cam->cullingMask = ~LayerBit(9);
  EXPECT_FALSE(ColliderScreenPoint(*e, *culled, at));
}
