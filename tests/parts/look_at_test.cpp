// The look-at components: a figure turning about its up axis toward a target after a
// delay (CharacterLook), and an eye looking at a target within a cone (EyeLook). Neither
// may ever write a NaN into a transform, whatever the target's place.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ar/CharacterLook.h"
#include "ar/EyeLook.h"
#include "ar/LookMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;

float AngleDeg(const Vec3& a, const Vec3& b) {
  const float d = glm::dot(glm::normalize(a), glm::normalize(b));
  return std::acos(std::clamp(d, -1.0f, 1.0f)) / kDeg;
}

bool Finite(const Quat& q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// A point at distance d, yaw degrees to the right of +Z and pitch degrees up.
Vec3 At(float yaw, float pitch = 0, float d = 10) {
  return d * Vec3(std::sin(yaw * kDeg) * std::cos(pitch * kDeg), std::sin(pitch * kDeg),
                  std::cos(yaw * kDeg) * std::cos(pitch * kDeg));
}

// Puts a pose on its object in every frame step, before the late steps, as an animation
// does: the look-at must win over it.
class PoseAnimation : public Behaviour {
 public:
  TAVIK_COMPONENT(PoseAnimation, Behaviour)
  Quat pose{1, 0, 0, 0};
  void OnUpdate() override { GetTransform()->SetLocalRotation(pose); }
};

// A figure at the origin facing +Z and a target.
struct FigureRig {
  explicit FigureRig(TestEngine& e, Vec3 targetAt, Transform* parent = nullptr) {
    target = e->CreateObject("ARCamera");
    target->GetTransform()->SetPosition(targetAt);
    figure = e->CreateObject("companion", parent);
    look = figure->AddComponent<CharacterLook>();
    look->target = target;
    look->delay = 0.5f;
    look->velocity = 0.5f;
  }
  Transform& T() const { return *figure->GetTransform(); }
  Vec3 Facing() const { return T().Rotation() * look->vec; }
  Vec3 ToTarget() const {
    Vec3 d = target->GetTransform()->Position() - T().Position();
    d.y = 0;
    return d;
  }
  Object* target;
  Object* figure;
  CharacterLook* look;
};

}  // namespace

// ==== the vector steps ========================================================================

TEST(LookMath, AnglesOfUnitVectorsWhoseDotRoundsPastOne) {
  // Normalised float vectors can have a dot product of 1.0000001 with themselves, where
  // an unclamped arc cosine is NaN.
  int past = 0;
  for (int i = 1; i < 60; ++i)
    for (int j = 1; j < 60; ++j) {
      const Vec3 v = glm::normalize(Vec3(i * 0.1f, j * 0.07f, 0.3f));
      past += std::abs(glm::dot(v, v)) > 1;
      // Near 0 and 180 degrees the arc cosine of a float is good to a few hundredths.
      ASSERT_NEAR(look::AngleBetween(v, v), 0.0f, 0.05f) << i << " " << j;
      ASSERT_NEAR(look::AngleBetween(v, -v), 180.0f, 0.05f) << i << " " << j;
    }
  EXPECT_GT(past, 0) << "the grid must hold such vectors to show anything";
  EXPECT_FLOAT_EQ(look::AngleBetween({1, 0, 0}, {0, 0, 1}), 90);
  EXPECT_FLOAT_EQ(look::AngleBetween({1, 0, 0}, {0, 0, 0}), 90);
}

TEST(LookMath, ARotationAboutNoAxisIsSkipped) {
  TestEngine e;
  Transform& t = *e->CreateObject("o")->GetTransform();
  t.SetLocalEulerAngles({0, 30, 0});
  const Quat start = t.LocalRotation();
  for (const Vec3& axis : {Vec3(0, 0, 0), Vec3(1e-8f, 0, 0), glm::cross(Vec3(0, 0, 1), Vec3(0, 0, -1))}) {
    look::RotateSelf(t, axis, 90);
    EXPECT_EQ(t.LocalRotation(), start);
  }
  look::RotateSelf(t, {0, 1, 0}, std::nanf(""));
  EXPECT_EQ(t.LocalRotation(), start);
  look::RotateSelf(t, {0, 3, 0}, 60);  // any length of axis: normalised
  EXPECT_LT(Angle(t.LocalRotation(), Euler(0, 90, 0)), 0.05f);
}

TEST(LookMath, SomePerpendicularOfEveryDirection) {
  for (const Vec3& v : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1), glm::normalize(Vec3(1, 1, 1)), glm::normalize(Vec3(-3, 0.1f, 2))}) {
    const Vec3 p = look::AnyPerpendicular(v);
    EXPECT_NEAR(glm::length(p), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(p, v), 0, 1e-5f);
  }
}

// ==== CharacterLook ===========================================================================

TEST(CharacterLook, AfterTheDelayTurnsByHalfTheRemainingAngleEachFrame) {
  TestEngine e;
  FigureRig rig(e, At(90));
  e.Seconds(0.45);
  EXPECT_FALSE(rig.look->fix);
  EXPECT_GT(rig.look->tw, 0.4f);
  ExpectNear(rig.Facing(), {0, 0, 1});
  EXPECT_EQ(rig.look->Weight(), 0.0f);

  int turns = 0;
  for (int frame = 0; frame < 60 && !(turns > 0 && !rig.look->fix); ++frame) {
    const bool turning = rig.look->fix;
    const float before = AngleDeg(rig.Facing(), rig.ToTarget());
    e.Frames(1);
    const float after = AngleDeg(rig.Facing(), rig.ToTarget());
    if (turning && before > 0.6f) {
      EXPECT_NEAR(after, before / 2, 1e-2f) << "frame " << frame;
      EXPECT_NEAR(rig.look->Weight(), std::min(1.0f, before / 30), 1e-3f);
      ++turns;
    } else {
      EXPECT_NEAR(after, before, 1e-3f) << "no turn outside a turn, frame " << frame;
    }
    ExpectNear(rig.T().Rotation() * Vec3(0, 1, 0), {0, 1, 0});  // upright
  }
  EXPECT_GE(turns, 7);  // 90 degrees halved down to 0.6
  EXPECT_FALSE(rig.look->fix);
  EXPECT_EQ(rig.look->tw, 0.0f);
  EXPECT_EQ(rig.look->Weight(), 0.0f);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f);
  const Quat settled = rig.T().Rotation();
  e.Seconds(1);
  EXPECT_LT(Angle(rig.T().Rotation(), settled), 0.05f) << "within the dead zone it rests";
}

TEST(CharacterLook, TheTargetMustStayOutsideTheDeadZoneForTheWholeDelay) {
  TestEngine e;
  FigureRig rig(e, At(60));
  rig.look->angle = 20;
  e.Seconds(0.3);
  EXPECT_GT(rig.look->tw, 0.25f);
  rig.target->GetTransform()->SetPosition(At(10));  // back inside the dead zone
  e.Frames(1);
  EXPECT_EQ(rig.look->tw, 0.0f);
  e.Seconds(2);
  EXPECT_FALSE(rig.look->fix);
  ExpectNear(rig.Facing(), {0, 0, 1});

  rig.target->GetTransform()->SetPosition(At(-40));
  e.Seconds(0.4);
  EXPECT_FALSE(rig.look->fix);
  e.Seconds(0.2);
  EXPECT_TRUE(rig.look->fix);
  e.Seconds(1);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f) << "a turn ends near the target, not at the zone's edge";
}

TEST(CharacterLook, ATargetStraightAboveOrBelowTurnsNothing) {
  const Vec3 places[] = {{0, 5, 0}, {0, -5, 0}, {0.1f, 5, 0.1f}, {0.14f, -3, 0.14f}, {0, 0, 0}};
  for (const Vec3& p : places) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    TestEngine e;
    FigureRig rig(e, p);
    rig.figure->GetTransform()->SetLocalEulerAngles({0, 25, 0});
    const Quat start = rig.T().LocalRotation();
    e.Seconds(2);
    EXPECT_LT(Angle(rig.T().LocalRotation(), start), 0.01f);
    EXPECT_FALSE(rig.look->fix);
    EXPECT_EQ(rig.look->tw, 0.0f);
    EXPECT_EQ(rig.look->Weight(), 0.0f);
  }
}

TEST(CharacterLook, ATurnUnderWayGivesWeightZeroWhileTheTargetIsOverhead) {
  TestEngine e;
  FigureRig rig(e, At(120));
  e.Seconds(0.6);
  ASSERT_TRUE(rig.look->fix);
  rig.target->GetTransform()->SetPosition({0, 8, 0});
  const Quat before = rig.T().LocalRotation();
  e.Frames(5);
  EXPECT_EQ(rig.look->Weight(), 0.0f);
  EXPECT_LT(Angle(rig.T().LocalRotation(), before), 0.01f);
}

TEST(CharacterLook, ATargetStraightBehindNeverMakesANaN) {
  TestEngine e;
  FigureRig rig(e, {0, 0, -10});
  for (int i = 0; i < 120; ++i) {
    e.Frames(1);
    ASSERT_TRUE(Finite(rig.T().LocalRotation())) << "frame " << i;
  }
  // No axis to turn about: the figure waits, turning, for the target to move.
  EXPECT_TRUE(rig.look->fix);
  ExpectNear(rig.Facing(), {0, 0, 1});
  EXPECT_EQ(rig.look->Weight(), 1.0f);
  rig.target->GetTransform()->SetPosition({1, 0, -10});
  e.Seconds(1);
  EXPECT_TRUE(Finite(rig.T().LocalRotation()));
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f);
  ExpectNear(rig.T().Rotation() * Vec3(0, 1, 0), {0, 1, 0});
}

TEST(CharacterLook, ATargetStraightAheadStaysPut) {
  for (const Vec3& p : {Vec3(0, 0, 10), Vec3(1e-7f, 0, 3), Vec3(0, 4, 0.5f), Vec3(-1e-6f, -2, 1e4f)}) {
    TestEngine e;
    FigureRig rig(e, p);
    e.Seconds(1);
    EXPECT_TRUE(Finite(rig.T().LocalRotation()));
    EXPECT_FALSE(rig.look->fix);
    ExpectNear(rig.Facing(), {0, 0, 1});
  }
}

TEST(CharacterLook, TheFacingOfTheLastFrameIsRestoredOverTheAnimatedPose) {
  TestEngine e;
  FigureRig rig(e, At(90));
  rig.figure->AddComponent<PoseAnimation>();  // resets the figure to face +Z every frame
  e.Seconds(2);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f) << "the turn carries across frames";
  e.Seconds(1);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f) << "and the figure keeps facing the target";
}

TEST(CharacterLook, TurnsInItsParentsSpaceTowardAWorldTarget) {
  TestEngine e;
  Object* parent = e->CreateObject("hub");
  parent->GetTransform()->SetPosition({5, 1, 0});
  parent->GetTransform()->SetLocalEulerAngles({0, 45, 0});
  FigureRig rig(e, {-5, 1, -3}, parent->GetTransform());
  e.Seconds(3);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f);
  ExpectNear(rig.T().Rotation() * Vec3(0, 1, 0), {0, 1, 0});

  // The parent turns afterwards: the facing is kept in the parent's space, so it turns
  // with it, and the figure then turns back toward the target.
  parent->GetTransform()->SetLocalEulerAngles({0, 135, 0});
  e.Frames(1);
  EXPECT_GT(AngleDeg(rig.Facing(), rig.ToTarget()), 80);
  e.Seconds(3);
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f);
}

TEST(CharacterLook, ARaisedTargetTurnsTheFigureOnlyAboutItsUpAxis) {
  TestEngine e;
  FigureRig rig(e, At(-70, 60));
  e.Seconds(3);
  ExpectNear(rig.T().Rotation() * Vec3(0, 1, 0), {0, 1, 0});
  EXPECT_LE(AngleDeg(rig.Facing(), rig.ToTarget()), 0.6f);
  EXPECT_NEAR(rig.Facing().y, 0, 1e-4f);
}

TEST(CharacterLook, TheFacingIsMadeNormalToTheUpAxisAtStart) {
  TestEngine e;
  FigureRig rig(e, At(0));
  rig.look->vec = {0, 0.5f, 2};
  e.Frames(1);
  ExpectNear(rig.look->vec, {0, 0, 1});
  ExpectNear(rig.look->lax, {0, 0, 1});
}

TEST(CharacterLook, NoTargetNoTurn) {
  TestEngine e;
  FigureRig rig(e, At(90));
  rig.figure->GetTransform()->SetLocalEulerAngles({0, 10, 0});
  const Quat start = rig.T().LocalRotation();
  e->Destroy(rig.target);
  e.Seconds(1);
  EXPECT_FALSE(rig.look->target);
  EXPECT_LT(Angle(rig.T().LocalRotation(), start), 0.01f);
}

TEST(CharacterLook, NoPlaceOfTheTargetMakesANaN) {
  TestEngine e;
  FigureRig rig(e, At(0));
  rig.look->delay = 0;
  rig.look->velocity = 0.9f;
  std::vector<Vec3> places = {{0, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1e-8f, 0, -1}, {0.2f, 0, 0}};
  for (int yaw = -180; yaw <= 180; yaw += 15)
    for (int pitch = -90; pitch <= 90; pitch += 30) places.push_back(At(static_cast<float>(yaw), static_cast<float>(pitch), 3));
  for (const Vec3& p : places) {
    rig.target->GetTransform()->SetPosition(p);
    for (int i = 0; i < 3; ++i) {
      e.Frames(1);
      ASSERT_TRUE(Finite(rig.T().LocalRotation())) << p.x << " " << p.y << " " << p.z;
      ASSERT_TRUE(std::isfinite(rig.look->lax.x) && std::isfinite(rig.look->lax.z));
    }
  }
  ExpectNear(rig.T().Rotation() * Vec3(0, 1, 0), {0, 1, 0}, 1e-3f);
}

// ==== EyeLook =================================================================================

namespace {

struct EyeRig {
  explicit EyeRig(TestEngine& e, Vec3 targetAt) {
    head = e->CreateObject("head");
    eye = e->CreateObject("eye", head->GetTransform());
    look = eye->AddComponent<EyeLook>();
    target = e->CreateObject("ARCamera");
    target->GetTransform()->SetPosition(targetAt);
    look->target = target;
  }
  Vec3 Look() const { return eye->GetTransform()->Rotation() * look->vec; }
  Vec3 Rest() const { return head->GetTransform()->Rotation() * look->pvec; }
  Object* head;
  Object* eye;
  Object* target;
  EyeLook* look;
};

}  // namespace

TEST(EyeLook, LooksAtTheTargetUpToTheEdgeOfItsCone) {
  struct Case {
    float yaw, pitch;  // of the target
    float seen;        // how far from rest the eye ends, degrees
  };
  const Case cases[] = {
      {0, 0, 0},   {10, 0, 10}, {20, 0, 20},  {29, 0, 29},   {31, 0, 30},  {50, 0, 30},
      {-50, 0, 30}, {90, 0, 30}, {179, 0, 30}, {0, 50, 30},  {0, -20, 20}, {40, 40, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch);
    TestEngine e;
    EyeRig rig(e, At(c.yaw, c.pitch));
    e.Frames(1);
    const Vec3 toTarget = rig.target->GetTransform()->Position();
    EXPECT_NEAR(AngleDeg(rig.Look(), rig.Rest()), c.seen, 1e-2f);
    // On the way from rest to the target.
    EXPECT_NEAR(AngleDeg(rig.Look(), toTarget) + AngleDeg(rig.Look(), rig.Rest()), AngleDeg(rig.Rest(), toTarget), 1e-2f);
    e.Frames(3);
    EXPECT_NEAR(AngleDeg(rig.Look(), rig.Rest()), c.seen, 1e-2f) << "and stays there";
  }
}

TEST(EyeLook, ATargetStraightBehindOrOnTheEyeNeverMakesANaN) {
  for (const Vec3& p : {Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 0, 1e-9f)}) {
    SCOPED_TRACE(testing::Message() << p.z);
    TestEngine e;
    EyeRig rig(e, p);
    e.Frames(5);
    EXPECT_TRUE(Finite(rig.eye->GetTransform()->LocalRotation()));
    ExpectNear(rig.Look(), {0, 0, 1});
  }
}

TEST(EyeLook, ATargetMovingRightBehindTheRestDirectionLeavesTheEyeInItsCone) {
  // The eye snaps from its cone's edge to the target straight behind, exactly opposite
  // its rest direction: coming back has no axis of its own, and must happen all the same.
  for (float pitch : {-20.0f, 10.0f}) {
    SCOPED_TRACE(pitch);
    TestEngine e;
    EyeRig rig(e, At(180, pitch));
    e.Frames(1);
    rig.target->GetTransform()->SetPosition({0, 0, -10});
    e.Frames(1);
    EXPECT_TRUE(Finite(rig.eye->GetTransform()->LocalRotation()));
    EXPECT_NEAR(AngleDeg(rig.Look(), rig.Rest()), 30, 1e-2f);
  }
}

TEST(EyeLook, ALookSpeedTurnsAShareOfTheWayEachFrame) {
  TestEngine e;
  EyeRig rig(e, At(20));
  rig.look->look_speed = 6;  // 6 × 1/60 s: a tenth of the way each frame
  float remaining = 20;
  for (int i = 0; i < 10; ++i) {
    e.Frames(1);
    remaining *= 0.9f;
    EXPECT_NEAR(AngleDeg(rig.Look(), rig.target->GetTransform()->Position()), remaining, 1e-2f) << "frame " << i;
  }
  EXPECT_EQ(rig.look->init_look_speed, 6.0f);
}

TEST(EyeLook, TheConeFollowsTheHead) {
  TestEngine e;
  EyeRig rig(e, At(0));
  e.Frames(1);
  rig.head->GetTransform()->SetLocalEulerAngles({0, 40, 0});  // the head turns away from the target
  e.Frames(1);
  EXPECT_NEAR(AngleDeg(rig.Look(), rig.Rest()), 30, 1e-2f);
  ExpectNear(rig.Look(), glm::normalize(At(10)), 1e-3f);
}

TEST(EyeLook, TheLookAxisIsNormalisedAtStart) {
  TestEngine e;
  EyeRig rig(e, At(0));
  rig.look->vec = {0, 0, 3};
  rig.look->look_speed = 2;
  e.Frames(1);
  ExpectNear(rig.look->vec, {0, 0, 1});
  ExpectNear(rig.look->pvec, {0, 0, 1});
  EXPECT_EQ(rig.look->init_look_speed, 2.0f);
}

TEST(EyeLook, NoPlaceOfTheTargetTakesTheEyeOutOfItsCone) {
  for (float speed : {0.0f, 30.0f}) {
    SCOPED_TRACE(speed);
    TestEngine e;
    EyeRig rig(e, At(0));
    rig.look->look_speed = speed;
    rig.look->vec = {1, 0, 0};  // an eye looking along its own x
    rig.eye->GetTransform()->SetLocalEulerAngles({0, -90, 0});
    for (int yaw = -180; yaw <= 180; yaw += 20)
      for (int pitch = -90; pitch <= 90; pitch += 15) {
        rig.target->GetTransform()->SetPosition(At(static_cast<float>(yaw), static_cast<float>(pitch)));
        e.Frames(2);
        ASSERT_TRUE(Finite(rig.eye->GetTransform()->LocalRotation()));
        // The arc cosine near 180 degrees is good to a few hundredths of a degree.
        ASSERT_LE(AngleDeg(rig.Look(), rig.Rest()), 30.05f) << yaw << " " << pitch;
      }
  }
}
