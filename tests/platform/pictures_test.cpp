// Textures and sprites as resources of the pack, loaded by path from PNG files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/PictureTestSupport.h"
#include "platform/render/Pictures.h"
#include "platform/render/Png.h"
#include "support/TestEngine.h"

using namespace platform;
using namespace picture_test;

namespace {

// Pictures in a pack of their own, loaded through an engine with the picture loaders.
class PicturesInPack : public ::testing::Test {
 protected:
  // The engine's configuration reads pack.Path(), so the directory has to exist first. Members are
  // built in declaration order, which means pack must stay declared above e. Destruction runs the
  // other way, so the engine goes before the directory object it loads from.
  PicturesInPack() : e(TestEngine::Config{.pack = pack.Path()}) {}
  // Counts the entries at error level that are in the log now, so e.Log().Clear() starts the count
  // again. Entries at other levels add zero.
  int Errors() {
    int n = 0;
    for (const auto& entry : e.Log().Entries()) n += entry.level == LogLevel::Error;
    return n;
  }
  TempDir pack;
  TestEngine e;
};

TEST_F(PicturesInPack, TextureAndSpriteLoadByPathFromPng) {
  std::string error;
  // SavePng refuses a path whose folder does not exist, so the folders are made first.
  fs::create_directories(pack.Path() / "Images" / "UI");
  ASSERT_TRUE(SavePng(Sample(6, 4), pack.Path() / "Images" / "UI" / "tile.png", error)) << error;

  const auto texture = LoadTexture(*e, "Images/UI/tile");
  ASSERT_NE(texture, nullptr);
  // Relies on Sample giving the same pixels each time for the same size: the file was written from
  // one call and is compared with another.
  EXPECT_EQ(texture->Pixels(), Sample(6, 4).Pixels());
  // The name is the last part of the path, without folders or extension.
  EXPECT_EQ(texture->name, "tile");

  // Without metadata a sprite is the whole picture, pivot in the middle, 100 drawing units a
  // world unit.
  const auto sprite = LoadSprite(*e, "Images/UI/tile");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->Pixels(), texture->Pixels());
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 6, 4));
  EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
  // The default of 100 is in drawing units and the rect is in file pixels, so the value is scaled
  // by the pixels per drawing unit. At the 3 that the metadata cases below work out to, that is
  // 300, and this 6 pixel wide picture covers 0.02 world units.
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100 * kPackPictureDensity);
  EXPECT_EQ(sprite->border, Vec4(0, 0, 0, 0));
  EXPECT_EQ(sprite->name, "tile");
  EXPECT_EQ(Errors(), 0);
}

// The report is kept by picture path and shared by both loaders: two sprite asks and one texture
// ask for the same path leave one line.
TEST_F(PicturesInPack, MissingPictureLogsOneErrorForManyAsks) {
  EXPECT_EQ(LoadSprite(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(LoadSprite(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(LoadTexture(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(e.Log().Count("picture 'Images/UI/nowhere' is missing from the pack"), 1);

  // Another missing picture has its own line; the pack's own loading stays silent.
  EXPECT_EQ(LoadTexture(*e, "Images/UI/elsewhere"), nullptr);
  // Asking the resources directly returns null too, but adds no error. The count of two below is
  // therefore one each for "nowhere" and "elsewhere".
  EXPECT_EQ(e->GetResources().Load<Sprite>("Images/UI/gone"), nullptr);
  EXPECT_EQ(Errors(), 2);
  EXPECT_EQ(e.Log().Count("picture 'Images/UI/elsewhere' is missing from the pack"), 1);
}

TEST_F(PicturesInPack, UnreadablePictureLoadsAsNothingWithOneError) {
  std::string valid;
  {
    std::string error;
    ASSERT_TRUE(SavePng(Sample(16, 16), pack.Path() / "valid.png", error)) << error;
    valid = ReadBytes(pack.Path() / "valid.png");
  }
  // A well-formed header claiming 20000 by 20000 pixels (1.6 GB), with no image data behind it.
  PngFixture huge;
  // Read as four bytes a pixel, 20000 x 20000 x 4 gives the 1.6 GB. The file itself stays tiny
  // because only its header is written, so the claimed size is all the reader has to go by.
  huge.width = huge.height = 20000;
  huge.colorType = PNG_COLOR_TYPE_GRAY;
  huge.headerOnly = true;
  huge.Write(pack.Path() / "huge-source.png");
  const std::string hugeHeader = ReadBytes(pack.Path() / "huge-source.png");

  std::string badCrc = valid;
  // find gives the offset of the chunk's four-letter type. The letters fill offsets 0 to 3, so
  // data + 6 is the third byte of the compressed data. Flipping bits with 0x55 is certain to
  // change that byte, and the checksum stored after the data no longer matches it.
  const size_t data = valid.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  badCrc[data + 6] = static_cast<char>(badCrc[data + 6] ^ 0x55);  // inside the image data

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text", "this is not a picture"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"damaged", badCrc},
      {"huge", hugeHeader},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Each case counts its own errors, so lines from the case before must go.
    e.Log().Clear();
    WriteBytes(pack.Path() / "Images" / (std::string(name) + ".png"), bytes);
    const std::string path = std::string("Images/") + name;
    // Three asks through two loaders must share one error, so a failed read is reported once, just
    // like a missing picture.
    EXPECT_EQ(LoadTexture(*e, path), nullptr);
    EXPECT_EQ(LoadTexture(*e, path), nullptr);
    EXPECT_EQ(LoadSprite(*e, path), nullptr);
    EXPECT_EQ(Errors(), 1);
    // The size is asserted before entry 0 is read. It also rules out lines at other levels, which
    // Errors() would not notice.
    ASSERT_EQ(e.Log().Entries().size(), 1u);
    // Only the file name and the fixed wording are compared. The reason after the colon differs
    // from case to case and is left open.
    EXPECT_NE(e.Log().Entries()[0].text.find(name + std::string(".png could not be read: ")), std::string::npos)
        << e.Log().Entries()[0].text;
  }
}

TEST_F(PicturesInPack, SpriteMetadataInDrawingUnits) {
  std::string error;
  fs::create_directories(pack.Path() / "Images");
  ASSERT_TRUE(SavePng(Texture(30, 24), pack.Path() / "Images" / "panel.png", error)) << error;
  WriteBytes(pack.Path() / "Images" / "panel.sprite.json",
             R"({ "pivot": [0.25, 0], "pixelsPerUnit": 50, "border": [1, 2, 3, 4] })");
  const auto sprite = LoadSprite(*e, "Images/panel");
  ASSERT_NE(sprite, nullptr);
  const float d = kPackPictureDensity;
  // The rect comes from the picture's own size in pixels; the metadata has no part in it.
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 30, 24));
  EXPECT_EQ(sprite->pivot, Vec2(0.25f, 0));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 50 * d);
  // Lengths in the metadata are drawing units and the loaded sprite holds pixels. At 3 pixels per
  // drawing unit the border 1, 2, 3, 4 becomes 3, 6, 9, 12, and 50 pixels per unit becomes 150.
  // The pivot is a fraction of the picture and is not scaled.
  EXPECT_EQ(sprite->border, Vec4(1 * d, 2 * d, 3 * d, 4 * d));
  EXPECT_EQ(Errors(), 0);
}

// Entries 0 and 2 of a border lie across the width, 1 and 3 along the height: 5 + 5.5 = 10.5 is
// over 10, and 4 + 4.5 = 8.5 is over 8. An unknown field name rejects the file as well, and 1e300
// is a valid JSON number that no float can hold.
TEST_F(PicturesInPack, UnusableMetadataLogsOnceAndKeepsTheDefaults) {
  // The picture is 30 by 24 pixels: 10 by 8 drawing units.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"not json", "{ border: 1 "},
      {"not an object", "[1, 2]"},
      {"misspelt field", R"({ "pixelPerUnit": 50 })"},
      {"short border", R"({ "border": [1, 2, 3] })"},
      {"border of words", R"({ "border": ["a", 2, 3, 4] })"},
      {"border wider than the picture", R"({ "border": [5, 0, 5.5, 0] })"},
      {"border taller than the picture", R"({ "border": [0, 4, 0, 4.5] })"},
      {"negative border", R"({ "border": [-1, 0, 0, 0] })"},
      {"no pixels per unit", R"({ "pixelsPerUnit": 0 })"},
      {"pixels per unit in a list", R"({ "pixelsPerUnit": [50] })"},
      {"pixels per unit beyond a float", R"({ "pixelsPerUnit": 1e300 })"},
      {"pivot of one number", R"({ "pivot": 0.5 })"},
  };
  std::string error;
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    e.Log().Clear();
    const fs::path png = pack.Path() / (std::string(name) + ".png");
    ASSERT_TRUE(SavePng(Texture(30, 24), png, error)) << error;
    WriteBytes(pack.Path() / (std::string(name) + ".sprite.json"), text);
    for (int ask = 0; ask < 2; ++ask) {
      // With the cache emptied the second ask has to load the sprite again. The error count must
      // still be one, so the memory of what was reported has to outlive the cache.
      e->GetResources().ClearCache();
      const auto sprite = LoadSprite(*e, name);
      // Bad metadata costs only the metadata: the sprite still loads with its default values,
      // whereas an unreadable picture gives null.
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
      EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100 * kPackPictureDensity);
      EXPECT_EQ(sprite->border, Vec4(0, 0, 0, 0));
    }
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(e.Log().Count(std::string(name) + ".sprite.json is not used: "), 1);
  }

  // A border exactly as wide as the picture still fits.
  e.Log().Clear();
  ASSERT_TRUE(SavePng(Texture(30, 24), pack.Path() / "full.png", error)) << error;
  WriteBytes(pack.Path() / "full.sprite.json", R"({ "border": [5, 4, 5, 4] })");
  const auto full = LoadSprite(*e, "full");
  ASSERT_NE(full, nullptr);
  // 5 + 5 = 10 and 4 + 4 = 8 drawing units use up the whole picture, so the limit is inclusive. In
  // pixels the borders are 15 and 12.
  EXPECT_EQ(full->border, Vec4(15, 12, 15, 12));
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
