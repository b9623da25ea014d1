// What a frame draws: render layers and culling masks, the order of cameras and renderers,
// sprite extents, and the screen effects of night mode.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/CameraEffects.h"
#include "platform/render/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// A sprite without a texture: the extents need only the rect, the pivot and the pixels per unit. w
// and h are in pixels.
std::shared_ptr<Sprite> PictureOf(float w, float h, Vec2 pivot, float ppu = 100) {
  auto s = std::make_shared<Sprite>();
  s->rect = {0, 0, w, h};
  s->pivot = pivot;
  s->pixelsPerUnit = ppu;
  return s;
}

}  // namespace

TEST(RenderLayers, MasksAndNames) {
  EXPECT_EQ(LayerBit(0), 1);
  EXPECT_EQ(LayerBit(5), 32);
  // Layer 31 uses the sign bit of the int, so its mask is negative. Test masks with InLayerMask or
  // against zero, not with "greater than zero".
  EXPECT_EQ(LayerBit(31), static_cast<int>(0x80000000u));
  // Layers outside 0 to 31 give an empty mask. Shifting by 32 or by a negative amount would be
  // undefined in C++.
  EXPECT_EQ(LayerBit(32), 0);
  EXPECT_EQ(LayerBit(-1), 0);
  EXPECT_TRUE(InLayerMask(kAllLayers, 31));
  EXPECT_FALSE(InLayerMask(LayerBit(3), 4));
  TestEngine e;
  RenderLayers& names = e->GetService<RenderLayers>();
  EXPECT_EQ(names.NameToLayer("Default"), 0);
  EXPECT_TRUE(names.SetLayerName(8, "Cube"));
  EXPECT_FALSE(names.SetLayerName(9, "Cube")) << "one layer per name";
  EXPECT_FALSE(names.SetLayerName(32, "Far"));
  EXPECT_EQ(names.LayerToName(8), "Cube");
  EXPECT_EQ(names.LayerToName(9), "");
  // Layer 0 gives 1 and layer 8 gives 256. A name that no layer has adds nothing to the mask.
  EXPECT_EQ(names.GetMask({"Default", "Cube", "Nowhere"}), 1 | 256);
}

TEST(RenderList, ACameraSeesTheEnabledRenderersOfTheLayersItDraws) {
  TestEngine e;
  auto* cam = e->CreateObject("cam")->AddComponent<Camera>();
  // The camera draws layers 0 and 8. Of the three renderers left out, one is on layer 5, one is
  // disabled itself and one sits on an inactive object.
  cam->cullingMask = LayerBit(0) | LayerBit(8);
  auto* onDefault = e->CreateObject("default")->AddComponent<MeshRenderer>();
  Object* cubeObj = e->CreateObject("cube");
  cubeObj->SetLayer(8);
  auto* onCube = cubeObj->AddComponent<MeshRenderer>();
  Object* uiObj = e->CreateObject("ui");
  uiObj->SetLayer(5);
  uiObj->AddComponent<MeshRenderer>();
  auto* off = e->CreateObject("off")->AddComponent<MeshRenderer>();
  off->SetEnabled(false);
  Object* hidden = e->CreateObject("hidden");
  hidden->AddComponent<MeshRenderer>();
  hidden->SetActive(false);
  EXPECT_EQ(VisibleRenderers(*e, *cam), (std::vector<Renderer*>{onDefault, onCube}));
  // CameraSees asks about an object, not a renderer; here its layer decides the answer.
  EXPECT_TRUE(CameraSees(*cam, *cubeObj));
  EXPECT_FALSE(CameraSees(*cam, *uiObj));
}

TEST(RenderList, RenderersDrawByQueueThenSortingOrderThenHierarchy) {
  TestEngine e;
  auto* cam = e->CreateObject("cam")->AddComponent<Camera>();
  auto* spriteTop = e->CreateObject("top")->AddComponent<SpriteRenderer>();
  spriteTop->sortingOrder = 5;
  auto* spriteLow = e->CreateObject("low")->AddComponent<SpriteRenderer>();
  auto* mesh = e->CreateObject("mesh")->AddComponent<MeshRenderer>();
  auto* overlay = e->CreateObject("overlay")->AddComponent<MeshRenderer>();
  // GetMaterial gives this renderer its own material, so the new queue does not reach other
  // renderers.
  overlay->GetMaterial()->renderQueue = Material::kOverlayQueue;
  auto* text = e->CreateObject("text")->AddComponent<TextMesh>();
  // The plain mesh is in the geometry queue and comes first. Sprites and text share the
  // transparent queue, where sorting order 0 goes before 5, and "low" goes before "text" because
  // it was created earlier. The overlay queue comes last whatever the sorting order.
  EXPECT_EQ(VisibleRenderers(*e, *cam), (std::vector<Renderer*>{mesh, spriteLow, text, spriteTop, overlay}));
}

TEST(RenderList, CamerasDrawByRisingDepth) {
  TestEngine e;
  auto* ui = e->CreateObject("ui")->AddComponent<Camera>();
  ui->depth = 10;
  auto* main = e->CreateObject("main")->AddComponent<Camera>();
  main->depth = -1;
  auto* second = e->CreateObject("second")->AddComponent<Camera>();
  second->depth = -1;
  auto* off = e->CreateObject("off")->AddComponent<Camera>();
  off->SetEnabled(false);
  // The two cameras at depth -1 keep the order of their creation, and the disabled one is left
  // out.
  EXPECT_EQ(CamerasByDepth(*e), (std::vector<Camera*>{main, second, ui}));
}

TEST(RenderSprite, ExtentFromPixelsPivotAndFlip) {
  TestEngine e;
  Object* o = e->CreateObject("book");
  auto* s = o->AddComponent<SpriteRenderer>();
  // Without a sprite the size is zero, so asking early does no harm.
  EXPECT_EQ(s->Size(), Vec2(0));
  s->sprite = PictureOf(300, 200, {0.5f, 0});  // 3 x 2 units, standing on its pivot
  EXPECT_EQ(s->Size(), Vec2(3, 2));
  // 300 x 200 pixels at 100 a unit make 3 x 2. A pivot of 0.5 across puts x from -1.5 to 1.5, and
  // a pivot of 0 upwards puts y from 0 to 2.
  EXPECT_EQ(s->LocalBounds().Min(), Vec3(-1.5f, 0, 0));
  EXPECT_EQ(s->LocalBounds().Max(), Vec3(1.5f, 2, 0));
  // A flip mirrors the extent about the pivot, not about the middle of the picture: y from 0 to 2
  // becomes -2 to 0.
  s->flipY = true;
  EXPECT_EQ(s->LocalBounds().Min(), Vec3(-1.5f, -2, 0));
  s->sprite = PictureOf(300, 200, {0, 0}, 300);
  s->flipY = false;
  s->flipX = true;
  // At 300 pixels a unit the picture is 1 x 2/3. With the pivot in the corner, flipX moves x from
  // 0..1 to -1..0.
  EXPECT_EQ(s->LocalBounds().Min(), Vec3(-1, 0, 0));
  EXPECT_EQ(s->LocalBounds().Max(), Vec3(0, 2.0f / 3, 0));
  o->GetTransform()->SetLocalPosition({10, 0, 0});
  o->GetTransform()->SetLocalScale({2, 2, 2});
  // The left edge at -1 is scaled by 2 and then moved by 10: 10 - 2 = 8.
  EXPECT_EQ(s->WorldBounds().Min(), Vec3(8, 0, 0));
}

// ---- night mode's screen effects ---------------------------------------------------------

TEST(RenderEffects, TheOverlayDarkensByANegativeIntensity) {
  TestEngine e;
  Object* camObj = e->CreateObject("cam");
  camObj->AddComponent<Camera>();
  auto* overlay = camObj->AddComponent<ScreenOverlay>();
  const Color grey{0.6f, 0.5f, 0.1f, 1};
  EXPECT_EQ(ApplyScreenEffects(*camObj, grey), grey) << "no effect at intensity 0";
  // The intensity is added to each channel: 0.6 - 0.25 = 0.35 and 0.5 - 0.25 = 0.25. Blue would be
  // 0.1 - 0.25 = -0.15 and is held at 0. Alpha is not changed.
  overlay->intensity = -0.25f;
  const Color dark = ApplyScreenEffects(*camObj, grey);
  EXPECT_NEAR(dark.r, 0.35f, 1e-6);
  EXPECT_NEAR(dark.g, 0.25f, 1e-6);
  EXPECT_EQ(dark.b, 0) << "kept within 0..1";
  EXPECT_EQ(dark.a, 1);
  // A disabled effect is passed over, though its intensity is still set.
  overlay->SetEnabled(false);
  EXPECT_EQ(ApplyScreenEffects(*camObj, grey), grey);
}

// One overlay setting with a colour going in and the colour expected out. The test compares red,
// green and blue only.
struct OverlayCase {
  ScreenOverlay::BlendMode mode;
  Color color;
  float intensity;
  Color in, out;
};

class RenderOverlayModes : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(RenderOverlayModes, Blend) {
  TestEngine e;
  auto* o = e->CreateObject("cam")->AddComponent<ScreenOverlay>();
  o->blendMode = GetParam().mode;
  o->color = GetParam().color;
  o->intensity = GetParam().intensity;
  // Calls the effect directly, so each mode is tested without a camera or other effects in the
  // way.
  const Color c = o->Apply(GetParam().in);
  EXPECT_NEAR(c.r, GetParam().out.r, 1e-5);
  EXPECT_NEAR(c.g, GetParam().out.g, 1e-5);
  EXPECT_NEAR(c.b, GetParam().out.b, 1e-5);
}

// Additive: blue is 0.2 + 1 x 0.5 = 0.7. Multiply at full intensity: 0.8 x 0.5 = 0.4. Multiply by
// black at intensity 0.5 gives the same, because the intensity moves the factor from 1 halfway to
// 0. Alpha blend with alpha 0.5 and intensity 1: blue is 1 x 0.5 + 0.2 x 0.5 = 0.6.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderOverlayModes,
    ::testing::Values(OverlayCase{ScreenOverlay::BlendMode::Additive, {0, 0, 1, 1}, 0.5f, {0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.7f, 1}},
                      OverlayCase{ScreenOverlay::BlendMode::Multiply, {0.5f, 0.5f, 0.5f, 1}, 1, {0.8f, 0.4f, 1, 1}, {0.4f, 0.2f, 0.5f, 1}},
                      OverlayCase{ScreenOverlay::BlendMode::Multiply, {0, 0, 0, 1}, 0.5f, {0.8f, 0.4f, 1, 1}, {0.4f, 0.2f, 0.5f, 1}},
                      OverlayCase{ScreenOverlay::BlendMode::AlphaBlend, {0, 0, 0.2f, 0.5f}, 1, {1, 1, 1, 1}, {0.5f, 0.5f, 0.6f, 1}}));

TEST(RenderEffects, ColourCorrectionByCurvesThenSaturation) {
  TestEngine e;
  Object* camObj = e->CreateObject("cam");
  auto* cc = camObj->AddComponent<ColorCorrectionCurves>();
  const Color c{0.2f, 0.5f, 0.8f, 0.7f};
  EXPECT_EQ(cc->Apply(c), c) << "empty curves and saturation 1 change nothing";
  cc->redCurve = {{0, 0}, {1, 0.5f}};          // halves red
  cc->blueCurve = {{0.25f, 0.25f}, {0.5f, 1}};  // steep, then flat at 1
  // Red 0.2 is halved to 0.1. Green has no curve and stays as it is. Blue 0.8 lies past the last
  // point at 0.5, so it takes that point's value, 1.
  Color out = cc->Apply(c);
  EXPECT_NEAR(out.r, 0.1f, 1e-6);
  EXPECT_NEAR(out.g, 0.5f, 1e-6);
  EXPECT_NEAR(out.b, 1.0f, 1e-6);
  EXPECT_EQ(out.a, 0.7f);
  // Blue 0.1 lies before the first point at 0.25 and takes that point's value, 0.25; the line is
  // not carried on downwards.
  EXPECT_NEAR(cc->Apply({0.1f, 0, 0.1f, 1}).b, 0.25f, 1e-6) << "flat below the first point";
  cc->redCurve.clear();
  cc->blueCurve.clear();
  // Saturation 0 leaves a grey with three equal channels. The test does not fix which grey it is.
  cc->saturation = 0;
  out = cc->Apply(c);
  EXPECT_NEAR(out.r, out.g, 1e-6);
  EXPECT_NEAR(out.g, out.b, 1e-6);
  // Effects apply in the order of the components on the camera.
  auto* overlay = camObj->AddComponent<ScreenOverlay>();
  overlay->intensity = -0.1f;
  const Color both = ApplyScreenEffects(*camObj, c);
  EXPECT_NEAR(both.r, out.r - 0.1f, 1e-6);
  cc->SetEnabled(false);
  // With the colour correction disabled the overlay works on the original red: 0.2 - 0.1 = 0.1.
  EXPECT_NEAR(ApplyScreenEffects(*camObj, c).r, 0.1f, 1e-6);
}
