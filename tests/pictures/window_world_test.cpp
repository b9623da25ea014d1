// The 3D world as drawn: where things land under orthographic and perspective cameras,
// meshes with their materials and light, sprites, 3D texts, particles, render layers,
// and night mode's screen effects.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PictureRig.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Transform.h"
#include "platform/render/CameraBackground.h"
#include "platform/render/CameraEffects.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

using namespace platform;

namespace {

// Draws small scenes through a PictureRig and reads pixels back out of the shots. A test builds
// its world, takes a named shot, then compares colours at positions worked out by hand or by the
// camera's WorldToScreenPoint(). Positions count from the bottom left of a 1920 x 1200 picture,
// whose middle is (960, 600); the offsets in the orthographic tests rely on 120 pixels a unit.
// Several tests change the scene after a shot and shoot again, so later checks depend on the
// earlier edits.
constexpr unsigned kSky = 0x203040;

// The camera stands 10 units back on z and faces the origin, so among the things in front of it a
// smaller z is nearer. Settings for both projections are filled in and the flag picks between
// them. An orthographicSize of 5 is half the view's height: 600 pixels / 5 = 120 a unit.
Camera* LookingForward(Engine& e, bool orthographic, unsigned background = kSky) {
  Object* o = e.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  o->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* c = o->AddComponent<Camera>();
  c->orthographic = orthographic;
  c->orthographicSize = 5;
  c->fieldOfView = 60;
  c->backgroundColor = Color::Hex(background);
  return c;
}

// Filling the bytes with 255 makes the texels white and opaque at once. The size comes from the
// density: 8 pixels across 2 units is 4 pixels a unit, so unitsWide must not be 0. A call makes
// its own texture, which lets a test edit one sprite's pixels without touching another's.
std::shared_ptr<Sprite> WhiteSprite(float unitsWide) {
  auto t = std::make_shared<Texture>(8, 8);
  std::fill(t->Pixels().begin(), t->Pixels().end(), uint8_t{255});
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  s->rect = {0, 0, 8, 8};
  s->pixelsPerUnit = 8 / unitsWide;
  return s;
}

SpriteRenderer* SpriteAt(Engine& e, Vec3 position, unsigned colour, float unitsWide = 1) {
  Object* o = e.CreateObject("sprite");
  o->GetTransform()->SetLocalPosition(position);
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = WhiteSprite(unitsWide);
  s->color = Color::Hex(colour);
  return s;
}

// The middle of the pixels near a colour; (-1, -1) when there are none.
Vec2 Centroid(const Texture& t, unsigned rgb, int tolerance = 8) {
  double sx = 0, sy = 0;
  long n = 0;
  for (int y = 0; y < t.Height(); y += 2)
    for (int x = 0; x < t.Width(); x += 2)
      if (Near(PixelAt(t, x, y), rgb, tolerance)) sx += x, sy += y, ++n;
  if (n == 0) return {-1, -1};
  return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

// Looks at every pixel, unlike Centroid(), so a result of 0 means the colour is absent from the
// whole picture.
long CountNear(const Texture& t, unsigned rgb, int tolerance = 8) {
  long n = 0;
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) n += Near(PixelAt(t, x, y), rgb, tolerance);
  return n;
}

unsigned Rgb(const Color& c) {
  // Clamping comes first because a channel above 1 would spill into its neighbour's bits once
  // shifted. 0.5 * 255 = 127.5 rounds to 128, or 0x80.
  auto b = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

class Handedness : public ::testing::TestWithParam<bool> {};

TEST_P(Handedness, PositiveXIsRightAndPositiveYIsUp) {
  const bool orthographic = GetParam();
  PictureRig rig;
  LookingForward(*rig, orthographic);
  SpriteAt(*rig, {2, 0, 0}, 0xFF0000);
  SpriteAt(*rig, {0, 2, 0}, 0x00FF00);
  // Half a unit wide, so it stays clear of the other two: red starts at x = 1.5 and this one ends
  // at 0.25.
  SpriteAt(*rig, {0, 0, 0}, 0x0000FF, 0.5f);
  const auto shot = rig.Shot(orthographic ? "world_handedness_ortho" : "world_handedness_perspective");
  const Vec2 right = Centroid(*shot, 0xFF0000), up = Centroid(*shot, 0x00FF00), middle = Centroid(*shot, 0x0000FF);
  EXPECT_NEAR(middle.x, 960, 3) << "the origin in the screen's middle";
  EXPECT_NEAR(middle.y, 600, 3);
  EXPECT_GT(right.x, 1100) << "x = 2 is right of the middle";
  EXPECT_NEAR(right.y, 600, 3);
  EXPECT_GT(up.y, 700) << "y = 2 is above the middle";
  EXPECT_NEAR(up.x, 960, 3);
  if (orthographic) {  // 5 units half height over 600 pixels: 120 pixels a unit
    EXPECT_NEAR(right.x, 960 + 240, 3);
    EXPECT_NEAR(up.y, 600 + 240, 3);
  }
  // Where the camera says a world point is on the screen is where it is drawn.
  const Vec3 said = Camera::Main()->WorldToScreenPoint({2, 0, 0});
  EXPECT_NEAR(right.x, said.x, 3);
}

INSTANTIATE_TEST_SUITE_P(Cameras, Handedness, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Orthographic" : "Perspective"; });

TEST(WorldPicture, ALitBoxShowsItsColourShadedByFace) {
  PictureRig rig;
  LookingForward(*rig, false);
  Object* box = CreatePrimitive(*rig, PrimitiveType::Box);
  box->GetTransform()->SetLocalEulerAngles({25, 35, 0});
  box->GetTransform()->SetLocalScale({3, 3, 3});
  box->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::Hex(0xFF8000);
  const auto shot = rig.Shot("world_lit_box");
  // The middle of a face of the box on the screen, from where the camera says it is.
  const Mat4 m = box->GetTransform()->LocalToWorldMatrix();
  // Takes a face's centre in the box's own space, where the sides lie 0.5 from the middle, through
  // the box's matrix and the camera to a pixel. m is read after the rotation and scale are set;
  // moving the box later would make it stale.
  auto face = [&](Vec3 local) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(Vec3(m * Vec4(local, 1)));
    return PixelAt(*shot, static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // Pitched forward 25 degrees: the camera sees the front, the bottom and the right side.
  const unsigned front = face({0, 0, -0.5f}), bottom = face({0, -0.5f, 0});
  for (unsigned p : {front, bottom}) {
    const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
    EXPECT_GT(r, 80) << "each face keeps the box's hue, red twice green and no blue: " << Hex(p);
    // 0xFF8000 has red 255 and green 128, and shading should scale the channels alike: a red of
    // 200 allows a green from 96 to 104.
    EXPECT_NEAR(g, r / 2, 4) << Hex(p);
    EXPECT_LE(b, 2) << Hex(p);
  }
  EXPECT_GT(front >> 16, (bottom >> 16) + 40) << "the front faces the light more than the bottom: " << Hex(front) << " "
                                             << Hex(bottom);
  EXPECT_LT(front >> 16, 0xFFu) << "lit, not the colour itself";
  EXPECT_EQ(Hex(PixelAt(*shot, 40, 40)), Hex(kSky)) << "around it the sky";

  // The box has not moved, so m still holds for the second shot. The bottom was the darker of the
  // two faces checked, which makes it a good place for leftover shading to show.
  box->GetComponent<MeshRenderer>()->GetMaterial()->shader = "Unlit/Color";
  const auto unlit = rig.Shot("world_unlit_box");
  const Vec3 s = Camera::Main()->WorldToScreenPoint(Vec3(m * Vec4(0, -0.5f, 0, 1)));
  EXPECT_EQ(Hex(PixelAt(*unlit, static_cast<int>(s.x), static_cast<int>(s.y))), Hex(0xFF8000)) << "unlit: the colour itself";
  EXPECT_EQ(Hex(PixelAt(*unlit, 960, 600)), Hex(0xFF8000));
}

TEST(WorldPicture, ATexturedQuadStandsUprightAndUnmirrored) {
  PictureRig rig;
  LookingForward(*rig, true);
  // Left half red, right half blue; bottom row green.
  auto t = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Row 0 is the bottom one, and testing y first makes it green across both halves. Were the
      // picture upside down, the green would turn up at the top.
      const unsigned c = y == 0 ? 0x00FF00 : (x < 2 ? 0xFF0000 : 0x0000FF);
      uint8_t* p = &t->Pixels()[static_cast<size_t>(y * 4 + x) * 4];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c), p[3] = 255;
    }
  Object* quad = CreatePrimitive(*rig, PrimitiveType::Quad);
  quad->GetTransform()->SetLocalScale({4, 4, 1});
  Material* m = quad->GetComponent<MeshRenderer>()->GetMaterial();
  m->mainTexture = t;
  m->shader = "Unlit/Texture";
  // The quad covers 720 to 1200 across and 360 to 840 up. The samples at 780 and 1140 across, 660
  // up, are texel centres; 400 up lies in the bottom row (360 to 480), and 1220 across is 20
  // pixels outside.
  const auto shot = rig.Shot("world_textured_quad");
  // 4 units on 120 pixels a unit: 480 pixels, each texel 120.
  EXPECT_TRUE(Near(PixelAt(*shot, 960 - 180, 600 + 60), 0xFF0000, 30)) << Hex(PixelAt(*shot, 960 - 180, 600 + 60));
  EXPECT_TRUE(Near(PixelAt(*shot, 960 + 180, 600 + 60), 0x0000FF, 30)) << Hex(PixelAt(*shot, 960 + 180, 600 + 60));
  EXPECT_TRUE(Near(PixelAt(*shot, 960, 600 - 200), 0x00FF00, 30)) << "the bottom row at the bottom";
  EXPECT_EQ(Hex(PixelAt(*shot, 960 + 260, 600)), Hex(kSky)) << "the quad ends at two units";
}

TEST(WorldPicture, AFadedMaterialFadesItsSprite) {
  PictureRig rig;
  LookingForward(*rig, true, 0x000000);
  // White over black turns the alpha straight into the pixel's brightness: 0.5 should read as 0x80
  // and 0 as black.
  SpriteRenderer* s = SpriteAt(*rig, {0, 0, 0}, 0xFFFFFF, 2);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_sprite_alpha_1"), 960, 600)), Hex(0xFFFFFF));
  s->GetMaterial()->SetFloat("_Alpha", 0.5f);
  EXPECT_TRUE(Near(PixelAt(*rig.Shot("world_sprite_alpha_half"), 960, 600), 0x808080, 2));
  s->GetMaterial()->SetFloat("_Alpha", 0);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_sprite_alpha_0"), 960, 600)), Hex(0x000000));
}

// Opaque pictures are drawn without blending: a picture with a see-through pixel, or one
// made see-through after it was first drawn, must still let the sky through there.
TEST(WorldPicture, SeeThroughPixelsOfASpriteShowWhatIsBehind) {
  PictureRig rig;
  LookingForward(*rig, true);
  SpriteRenderer* s = SpriteAt(*rig, {0, 0, 0}, 0xFFFFFF, 2);
  auto& px = s->sprite->texture->Pixels();
  px[3] = 0;  // the bottom left texel (of 8 × 8, 30 pixels each at 120 a unit)
  // The sprite spans 840 to 1080 across and 480 to 720 up, so the first texel's centre is at (855,
  // 495), which is 960 - 105 and 600 - 105.
  const auto shot = rig.Shot("world_sprite_seethrough_texel");
  // Filtering mixes in a little of the white texels beside it; drawn opaque it would be white.
  EXPECT_TRUE(Near(PixelAt(*shot, 960 - 105, 600 - 105), kSky, 16)) << Hex(PixelAt(*shot, 960 - 105, 600 - 105));
  EXPECT_EQ(Hex(PixelAt(*shot, 960, 600)), Hex(0xFFFFFF));

  SpriteRenderer* later = SpriteAt(*rig, {0, 0, -1}, 0xFF0000, 2);  // opaque when first drawn
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_sprite_opaque"), 960, 600)), Hex(0xFF0000));
  // Alpha is the last of a texel's four bytes, so starting at 3 and stepping by 4 clears it and
  // leaves the colour bytes alone. This texture has already been drawn once, hence the Apply()
  // after the edit; the single texel above was changed before its first shot.
  for (size_t i = 3; i < later->sprite->texture->Pixels().size(); i += 4) later->sprite->texture->Pixels()[i] = 0;
  later->sprite->texture->Apply();
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_sprite_made_seethrough"), 960, 600)), Hex(0xFFFFFF))
      << "the white sprite behind shows through the red one made see-through";
}

TEST(WorldPicture, TransparentThingsLevelWithEachOtherDrawBackToFront) {
  PictureRig rig;
  LookingForward(*rig, true);
  SpriteAt(*rig, {0, 0, -1}, 0xFF0000, 2);  // made first, nearer the camera
  // Shifted half a unit, it covers 900 to 1140 across while red covers 840 to 1080, so the sample
  // at 990 lies on both.
  SpriteRenderer* farther = SpriteAt(*rig, {0.5f, 0, 1}, 0x0000FF, 2);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_back_to_front"), 960 + 30, 600)), Hex(0xFF0000)) << "the nearer on top";
  farther->sortingOrder = 1;
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_sorting_order"), 960 + 30, 600)), Hex(0x0000FF))
      << "a higher sorting order draws later whatever the distance";
}

TEST(WorldPicture, ACameraSeesOnlyTheLayersOfItsMask) {
  PictureRig rig;
  Camera* camera = LookingForward(*rig, true);
  SpriteRenderer* s = SpriteAt(*rig, {0, 0, 0}, 0xFFFFFF, 2);
  s->GetObject()->SetLayer(5);
  // One bit a layer: this mask holds the layers other than 5, and 1 << 5 below holds 5 alone.
  camera->cullingMask = ~(1 << 5);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_layer_hidden"), 960, 600)), Hex(kSky));
  camera->cullingMask = 1 << 5;
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_layer_seen"), 960, 600)), Hex(0xFFFFFF));
}

TEST(WorldPicture, ThreeDTextLeavesItsColourAroundItsAnchor) {
  PictureRig rig;
  LookingForward(*rig, true);
  Object* o = rig->CreateObject("title");
  auto* t = o->AddComponent<TextMesh>();
  t->text = "Hola <color=#FF0000>lobo</color>";
  t->fontSize = 40;
  t->characterSize = 0.5f;  // 2 units a 40-pixel line
  t->color = Color::Hex(0xFFFF00);
  const auto shot = rig.Shot("world_text");
  // The counts matter to the checks after them: Centroid() gives -1 when it finds no pixels, and
  // "left of the anchor" would accept that. The wider tolerance takes in some of the glyphs'
  // softened edges.
  const long yellow = CountNear(*shot, 0xFFFF00, 24), red = CountNear(*shot, 0xFF0000, 24);
  EXPECT_GT(yellow, 500) << "the text's colour";
  EXPECT_GT(red, 500) << "its markup's colour";
  const Vec2 y = Centroid(*shot, 0xFFFF00, 24), r = Centroid(*shot, 0xFF0000, 24);
  EXPECT_LT(y.x, 960) << "\"Hola\" left of the anchor in the middle";
  EXPECT_GT(r.x, 960) << "\"lobo\" right of it";
  EXPECT_NEAR(y.y, 600, 80);
  // The text now starts at the anchor, so even its first word, left of the middle before, lies to
  // the right.
  t->anchor = TextAnchor::MiddleLeft;
  EXPECT_GT(Centroid(*rig.Shot("world_text_left"), 0xFFFF00, 24).x, 960) << "anchored at its left edge";
}

TEST(WorldPicture, AParticleBurstLeavesItsColour) {
  PictureRig rig;
  LookingForward(*rig, true);
  Object* o = rig->CreateObject("burst");
  o->GetTransform()->SetLocalPosition({-2, 0, 0});
  rig->Build([&] {
    auto* p = o->AddComponent<ParticleSystem>();
    // Without looping or a steady rate, the burst's 30 particles are the ones in the picture.
    // Their lifetime has to outlast the 20 frames run before the shot, which give them time to
    // spread.
    p->looping = false;
    p->rateOverTime = 0;
    p->burstCount = 30;
    p->startSpeed = 6;
    p->shapeAngle = 40;  // flying towards the far side, spreading out as they go
    p->startLifetime = 5;
    p->startSize = 0.4f;
    p->startColor = Color::Hex(0x00FFCC);
  });
  rig.Frames(20);
  const auto shot = rig.Shot("world_particles");
  EXPECT_GT(CountNear(*shot, 0x00FFCC, 8), 1000);
  const Vec2 c = Centroid(*shot, 0x00FFCC, 8);
  EXPECT_NEAR(c.x, 960 - 240, 80) << "around the system, two units left";
  EXPECT_NEAR(c.y, 600, 80);
}

TEST(WorldPicture, NightModeChangesTheBackgroundAndDarkensThePicture) {
  PictureRig rig;
  Camera* camera = LookingForward(*rig, true, 0xF6EBD9);
  SpriteAt(*rig, {0, 0, 0}, 0xFFFFFF, 3);
  Object* cam = camera->GetObject();
  // Both effects are present from the start but inactive, the curves disabled and the overlay at
  // intensity 0, so the day shot must show the colours exactly.
  rig->Build([&] {
    auto* curves = cam->AddComponent<ColorCorrectionCurves>();
    curves->saturation = 0.6f;
    curves->blueCurve = {{0, 0.1f}, {1, 1}};
    curves->SetEnabled(false);
    auto* overlay = cam->AddComponent<ScreenOverlay>();
    overlay->intensity = 0;
  });
  const auto day = rig.Shot("world_day");
  EXPECT_EQ(Hex(PixelAt(*day, 40, 40)), Hex(0xF6EBD9));
  EXPECT_EQ(Hex(PixelAt(*day, 960, 600)), Hex(0xFFFFFF));

  // What the night switch does to the camera.
  const unsigned night = 0x1E2A44;
  camera->backgroundColor = Color::Hex(night);
  cam->GetComponent<ColorCorrectionCurves>()->SetEnabled(true);
  cam->GetComponent<ScreenOverlay>()->intensity = -0.25f;
  const auto shot = rig.Shot("world_night");
  // The expected colours are computed from the effects' current settings, so this has to come
  // after the switch to night above.
  const unsigned background = Rgb(ApplyScreenEffects(*cam, Color::Hex(night)));
  const unsigned white = Rgb(ApplyScreenEffects(*cam, Color::Hex(0xFFFFFF)));
  EXPECT_TRUE(Near(PixelAt(*shot, 40, 40), background, 3)) << Hex(PixelAt(*shot, 40, 40)) << " not " << Hex(background);
  EXPECT_TRUE(Near(PixelAt(*shot, 960, 600), white, 3)) << Hex(PixelAt(*shot, 960, 600)) << " not " << Hex(white);
  const unsigned p = PixelAt(*shot, 960, 600);
  // Stands apart from the comparison above, which would still pass if the picture and
  // ApplyScreenEffects() both left white unchanged.
  EXPECT_LT((p >> 16) & 0xFF, 0xD0u) << "the white picture is darkened";
  EXPECT_LT(p & 0xFF, 0xD0u);

  cam->GetComponent<ColorCorrectionCurves>()->SetEnabled(false);
  cam->GetComponent<ScreenOverlay>()->intensity = 0;
  camera->backgroundColor = Color::Hex(0xF6EBD9);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("world_day_again"), 960, 600)), Hex(0xFFFFFF)) << "back to day";
}

}  // namespace

namespace {

// A camera's picture behind the world: a 4:3 picture on the 16:10 tablet keeps its whole
// width and loses equal bands at the top and the bottom; nothing of the clear colour shows.
TEST(WorldPicture, TheCameraPictureFillsTheViewCroppedInTheMiddle) {
  PictureRig rig;
  Camera* camera = LookingForward(*rig, false);
  auto picture = std::make_shared<Texture>(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Rows from the bottom: a magenta band (6 rows) below, a cyan one above, red left and blue right between.
      const unsigned c = y < 6 ? 0xFF00FF : y >= 24 ? 0x00FFFF : x < 20 ? 0xFF0000 : 0x0000FF;
      uint8_t* p = &picture->Pixels()[static_cast<size_t>(y * 40 + x) * 4];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c), p[3] = 255;
    }
  camera->GetObject()->AddComponent<CameraBackground>()->texture = picture;
  // The picture's 40 columns fill 1920 pixels at 48 each, so its 30 rows need 1440 and lose 120 at
  // either end. A band of 6 rows keeps 6 * 48 - 120 = 168, so the lower one ends at 168 and the
  // upper one starts at 1032; the samples at 200 and 1000 fall just between them.
  const auto shot = rig.Shot("world_camera_background");
  EXPECT_TRUE(Near(PixelAt(*shot, 400, 600), 0xFF0000, 8)) << Hex(PixelAt(*shot, 400, 600));
  EXPECT_TRUE(Near(PixelAt(*shot, 1500, 600), 0x0000FF, 8)) << Hex(PixelAt(*shot, 1500, 600));
  // 1200 rows show 5/6 of the picture's height: its 20% bands keep 168 rows each (of 240
  // uncropped), edges softened by the filtering.
  for (int y : {4, 100}) EXPECT_TRUE(Near(PixelAt(*shot, 400, y), 0xFF00FF, 8)) << y << " " << Hex(PixelAt(*shot, 400, y));
  for (int y : {1195, 1100}) EXPECT_TRUE(Near(PixelAt(*shot, 400, y), 0x00FFFF, 8)) << y << " " << Hex(PixelAt(*shot, 400, y));
  for (int y : {200, 1000}) EXPECT_TRUE(Near(PixelAt(*shot, 400, y), 0xFF0000, 8)) << y << " " << Hex(PixelAt(*shot, 400, y));
  EXPECT_EQ(CountNear(*shot, kSky, 4), 0);
}

}  // namespace
