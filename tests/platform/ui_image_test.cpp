// Images: the quads they are drawn with, simple and sliced, and their native sizes.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/RawImage.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// A 64 × 32 texture whose sprite is its right half (32 × 32), with 8-pixel borders.
std::shared_ptr<Sprite> Bubble() {
  auto s = std::make_shared<Sprite>();
  s->texture = std::make_shared<Texture>(64, 32);
  s->rect = {32, 0, 32, 32};
  s->border = {8, 8, 8, 8};
  s->pixelsPerUnit = 100;
  return s;
}

TEST(ImageQuads, APlainColourOrASimpleSpriteFillsTheRectangle) {
  UiScene ui;
  Object* o = ui.Panel("panel", nullptr, {0, 0}, {40, 20});
  Image* image = o->GetComponent<Image>();
  auto quads = image->Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].min, Vec2(-20, -10));
  EXPECT_EQ(quads[0].max, Vec2(20, 10));

  image->sprite = Bubble();
  quads = image->Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].uvMin, Vec2(0.5f, 0));
  EXPECT_EQ(quads[0].uvMax, Vec2(1, 1));

  // Keeping the sprite's proportions: a square inside 40 × 20, placed by the pivot.
  image->preserveAspect = true;
  UiScene::Rect(o)->SetPivot({0, 0.5f});
  quads = image->Quads();
  EXPECT_EQ(quads[0].min, Vec2(0, -10));
  EXPECT_EQ(quads[0].max, Vec2(20, 10));
}

TEST(ImageQuads, SlicedKeepsTheBordersAndStretchesTheMiddle) {
  UiScene ui;
  Object* o = ui.Panel("bubble", nullptr, {0, 0}, {100, 50});
  Image* image = o->GetComponent<Image>();
  image->sprite = Bubble();
  image->type = Image::Type::Sliced;
  auto quads = image->Quads();
  ASSERT_EQ(quads.size(), 9u);
  // The bottom left corner: 8 units (8 pixels at 100 per unit) and its part of the texture.
  EXPECT_EQ(quads[0].min, Vec2(-50, -25));
  EXPECT_EQ(quads[0].max, Vec2(-42, -17));
  EXPECT_EQ(quads[0].uvMin, Vec2(0.5f, 0));
  EXPECT_EQ(quads[0].uvMax, Vec2(40.0f / 64, 0.25f));
  // The middle stretches over what the borders leave.
  EXPECT_EQ(quads[4].min, Vec2(-42, -17));
  EXPECT_EQ(quads[4].max, Vec2(42, 17));
  // The top right corner keeps its size too.
  EXPECT_EQ(quads[8].max - quads[8].min, Vec2(8, 8));

  // Twice the pixels per unit: borders half as wide.
  image->pixelsPerUnitMultiplier = 2;
  EXPECT_EQ(image->Quads()[0].max, Vec2(-46, -21));

  // Smaller than its borders: they shrink together, and the middle goes.
  image->pixelsPerUnitMultiplier = 1;
  UiScene::Rect(o)->SetSizeDelta({10, 50});
  quads = image->Quads();
  EXPECT_EQ(quads[0].max.x - quads[0].min.x, 5);
  EXPECT_EQ(quads.size(), 6u);

  image->fillCenter = false;
  UiScene::Rect(o)->SetSizeDelta({100, 50});
  EXPECT_EQ(image->Quads().size(), 8u);
}

TEST(ImageSizes, NativeSizeFollowsTheSpriteAndTheTexture) {
  UiScene ui;
  Image* image = ui.Panel("icon", nullptr, {0, 0}, {1, 1})->GetComponent<Image>();
  image->sprite = Bubble();
  image->sprite->pixelsPerUnit = 200;
  image->SetNativeSize();
  EXPECT_EQ(UiScene::Rect(image->GetObject())->GetRect().Size(), Vec2(16, 16));

  Object* o = ui.Element("drawing", nullptr, {0, 0}, {1, 1});
  auto* raw = o->AddComponent<RawImage>();
  raw->texture = std::make_shared<Texture>(300, 200);
  raw->uvRect = {0, 0, 0.5f, 1};
  raw->SetNativeSize();
  EXPECT_EQ(UiScene::Rect(o)->GetRect().Size(), Vec2(150, 200));
  const auto quads = raw->Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].uvMax, Vec2(0.5f, 1));
}

}  // namespace
