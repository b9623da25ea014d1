// Rotations, the transform hierarchy, rect transforms and cameras.

#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Resized : public Behaviour {
 public:
  TAVIK_COMPONENT(Resized, Behaviour)
  int changes = 0;
  void OnRectTransformDimensionsChange() override { ++changes; }
};
}  // namespace

TEST(Rotation, EulerIsYawOfPitchOfRollInALeftHandedFrame) {
  // Yaw 90 turns forward to the right; pitch 90 turns up to forward; roll 90 turns right to up.
  ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(Euler(90, 0, 0) * Vec3(0, 1, 0), {0, 0, 1});
  ExpectNear(Euler(0, 0, 90) * Vec3(1, 0, 0), {0, 1, 0});
  // The order: roll first, then pitch, then yaw.
  ExpectNear(Euler(30, 60, 45) * Vec3(1, 2, 3), Euler(0, 60, 0) * (Euler(30, 0, 0) * (Euler(0, 0, 45) * Vec3(1, 2, 3))));
  for (const Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 270), Vec3(0, 180, 0), Vec3(80, 300, 10)})
    ExpectNear(EulerAngles(Euler(e)), e, 1e-2f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 90, 0)), 90, 1e-3);
}

TEST(TransformTree, WorldPlacementAndReparenting) {
  TestEngine e;
  Transform* parent = e->CreateObject("parent")->GetTransform();
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  Transform* child = e->CreateObject("child", parent)->GetTransform();
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->Forward(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});

  // Keeping the world placement changes the local values; otherwise the local ones stay.
  Transform* other = e->CreateObject("other")->GetTransform();
  other->SetLocalPosition({0, 5, 0});
  child->SetParent(other, true);
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->LocalPosition(), {12, -5, 0});
  ExpectNear(child->LossyScale(), {2, 2, 2});
  child->SetParent(parent, false);
  ExpectNear(child->LocalPosition(), {12, -5, 0});
  EXPECT_EQ(parent->GetChild(0), child);

  // Child order, and no cycles.
  Transform* second = e->CreateObject("second", parent)->GetTransform();
  second->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), second);
  EXPECT_EQ(child->SiblingIndex(), 1);
  parent->SetParent(child);
  EXPECT_EQ(parent->Parent(), nullptr);
}

TEST(RectTransformLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
  TestEngine e;
  auto* canvas = static_cast<RectTransform*>(e->CreateObject<RectTransform>("canvas")->GetTransform());
  canvas->SetSizeDelta({400, 300});
  Object* panelObject = e->CreateObject<RectTransform>("panel", canvas);
  auto* watcher = panelObject->AddComponent<Resized>();
  auto* panel = static_cast<RectTransform*>(panelObject->GetTransform());
  // Stretched over the right half, 20 units shorter, pivot at the bottom left.
  panel->SetAnchors({0.5f, 0}, {1, 1});
  panel->SetPivot({0, 0});
  panel->SetSizeDelta({0, -20});
  panel->SetAnchoredPosition({5, 10});
  EXPECT_FLOAT_EQ(panel->GetRect().width, 200);
  EXPECT_FLOAT_EQ(panel->GetRect().height, 280);
  Vec3 c[4];
  panel->GetWorldCorners(c);
  ExpectNear(c[0], {5, -140, 0});   // bottom left: the canvas centre is its pivot
  ExpectNear(c[2], {205, 140, 0});  // top right
  const int before = watcher->changes;
  canvas->SetSizeDelta({600, 300});  // the parent grows: the stretched child follows
  EXPECT_FLOAT_EQ(panel->GetRect().width, 300);
  EXPECT_GT(watcher->changes, before);
  panel->SetSizeWithCurrentAnchors(0, 50);
  EXPECT_FLOAT_EQ(panel->GetRect().width, 50);
  // Moving the local position moves the anchored position by as much.
  panel->SetLocalPosition(panel->LocalPosition() + Vec3(7, 0, 0));
  EXPECT_FLOAT_EQ(panel->AnchoredPosition().x, 12);
}

TEST(CameraProjection, ScreenAndWorldPointsRoundTrip) {
  TestEngine e;  // a 1920 x 1200 screen
  Object* o = e->CreateObject("cam");
  o->SetTag("MainCamera");
  o->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* cam = o->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);
  for (bool ortho : {true, false}) {
    cam->orthographic = ortho;
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    ExpectNear(centre, {960, 600, 10}, 1e-2f);
    const Vec3 world = cam->ScreenToWorldPoint({100, 900, 10});
    ExpectNear(cam->WorldToScreenPoint(world), {100, 900, 10}, 1e-2f);
    const Ray r = cam->ScreenPointToRay({960, 600});
    ExpectNear(r.direction, {0, 0, 1});
  }
  cam->orthographic = true;
  // The orthographic size is half the height of the view.
  ExpectNear(cam->ScreenToWorldPoint({960, 1200, 10}), {0, 5, 0}, 1e-3f);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(RandomSource, RangesAndRepeatability) {
  Random a(7), b(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = a.Range(0, 3);
    EXPECT_EQ(n, b.Range(0, 3));
    ASSERT_TRUE(n >= 0 && n < 3) << "the upper bound is excluded";
    sawLow |= n == 0;
    sawHigh |= n == 2;
    const float f = a.Range(-1.0f, 1.0f);
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    ASSERT_TRUE(f >= -1 && f <= 1);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

TEST(SystemLanguage, TheFirstUsableLocaleVariableDecides) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    std::string want;
  };
  for (const Case& c : {
           Case{nullptr, nullptr, nullptr, "es_ES.UTF-8", "es"},
           Case{"es:en", nullptr, nullptr, "en_US.UTF-8", "es"},  // the first entry of LANGUAGE
           Case{"", "C", nullptr, "es_MX", "es"},                  // empty and "C" are skipped
           Case{nullptr, "POSIX", "en_GB.UTF-8", "es_ES", "en"},
           Case{nullptr, "fr_FR.UTF-8", nullptr, "es_ES", "fr"},
           Case{nullptr, nullptr, nullptr, "C.UTF-8", ""},
           Case{nullptr, nullptr, nullptr, nullptr, ""},
       })
    EXPECT_EQ(LanguageFromLocaleVariables(c.language, c.lcAll, c.lcMessages, c.lang), c.want)
        << (c.lang ? c.lang : "(no LANG)");
}
