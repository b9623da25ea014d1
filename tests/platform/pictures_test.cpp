// Pictures: PNG reading and writing, textures and sprites as resources of the pack, and the
// pictures the content build renders from the drawings of content/.

#include <png.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Pictures.h"
#include "platform/render/Png.h"
#include "support/TestEngine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Rgba = std::array<uint8_t, 4>;

// The pixel at column x, row y counted from the top of the picture (as viewers show it).
Rgba PixelFromTop(const Texture& t, int x, int y) {
  const size_t i = (static_cast<size_t>(t.Height() - 1 - y) * static_cast<size_t>(t.Width()) + static_cast<size_t>(x)) * 4;
  const auto& p = t.Pixels();
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// A folder that is removed with the test.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = fs::temp_directory_path() / ("tavik-pictures-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A PNG written with libpng's own writer in any colour type and depth. Rows are top first,
// packed as the PNG stores them (16-bit samples big-endian, small depths several a byte).
struct PngFixture {
  int width = 2, height = 2;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;      // tRNS of a palette
  std::optional<png_color_16> transparent;  // tRNS of grey or RGB
  bool headerOnly = false;                  // stop after the header, as a cut-off file does

  void Write(const fs::path& file) const {
    fs::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!paletteAlpha.empty())
      png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    if (transparent) {
      png_color_16 value = *transparent;
      png_set_tRNS(png, info, nullptr, 0, &value);
    }
    png_write_info(png, info);
    if (headerOnly) {
      png_destroy_write_struct(&png, &info);
      std::fclose(f);
      return;
    }
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }
};

// A 2 by 2 texture whose pixels all differ, with a transparent pixel that still has colour.
Texture Sample(int width, int height) {
  Texture t(width, height);
  for (size_t i = 0; i < t.Pixels().size(); ++i) t.Pixels()[i] = static_cast<uint8_t>(i * 37 + 11);
  t.Pixels()[3] = 0;  // the first pixel in memory: transparent, its colour kept
  return t;
}

// Pictures in a pack of their own, loaded through an engine with the picture loaders.
class PicturesInPack : public ::testing::Test {
 protected:
  PicturesInPack() : e(TestEngine::Config{.pack = pack.Path()}) {}
  int Errors() {
    int n = 0;
    for (const auto& entry : e.Log().Entries()) n += entry.level == LogLevel::Error;
    return n;
  }
  TempDir pack;
  TestEngine e;
};

}  // namespace

// ---- reading and writing ----

TEST(Png, SavedTextureReadsBackPixelForPixel) {
  TempDir dir;
  const Texture original = Sample(5, 3);
  std::string error;
  ASSERT_TRUE(SavePng(original, dir.Path() / "saved.png", error)) << error;
  EXPECT_FALSE(fs::exists(dir.Path() / "saved.png.part"));

  const auto back = ReadPng(dir.Path() / "saved.png", error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->Width(), 5);
  EXPECT_EQ(back->Height(), 3);
  EXPECT_EQ(back->Pixels(), original.Pixels());
}

TEST(Png, FirstRowInMemoryIsTheBottomOfTheFile) {
  TempDir dir;
  Texture t(3, 2);
  for (int x = 0; x < 3; ++x) {
    std::copy_n(Rgba{0, 0, 255, 255}.begin(), 4, t.Pixels().begin() + x * 4);       // memory row 0: blue
    std::copy_n(Rgba{255, 0, 0, 255}.begin(), 4, t.Pixels().begin() + 12 + x * 4);  // memory row 1: red
  }
  std::string error;
  ASSERT_TRUE(SavePng(t, dir.Path() / "upright.png", error)) << error;

  // libpng itself, reading top-down: the file's first row is the red one.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.Path() / "upright.png").c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
  EXPECT_EQ((Rgba{topDown[0], topDown[1], topDown[2], topDown[3]}), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ((Rgba{topDown[12], topDown[13], topDown[14], topDown[15]}), (Rgba{0, 0, 255, 255}));

  // And a file written top-down by another writer reads with its top row last in memory.
  PngFixture f;
  f.width = 1;
  f.colorType = PNG_COLOR_TYPE_RGB;
  f.rows = {{255, 0, 0}, {0, 0, 255}};
  f.Write(dir.Path() / "topdown.png");
  const auto read = ReadPng(dir.Path() / "topdown.png", error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(PixelFromTop(*read, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ((Rgba{read->Pixels()[0], read->Pixels()[1], read->Pixels()[2], read->Pixels()[3]}), (Rgba{0, 0, 255, 255}));
}

TEST(Png, EveryKindOfPngReadsAsRgba8) {
  struct Case {
    const char* name;
    PngFixture png;
    std::array<Rgba, 4> expected;  // top left, top right, bottom left, bottom right
  };
  const png_color red{200, 30, 40}, green{20, 150, 60}, cream{247, 237, 213};
  const std::vector<Case> cases = {
      {"palette with transparency",
       {2, 2, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}, {2, 1}}, {red, green, cream}, {255, 128}, std::nullopt},
       {{{200, 30, 40, 255}, {20, 150, 60, 128}, {247, 237, 213, 255}, {20, 150, 60, 128}}}},
      {"palette of 2-bit indices",
       {2, 2, PNG_COLOR_TYPE_PALETTE, 2, {{0b00'10'0000}, {0b01'00'0000}}, {red, green, cream}, {}, std::nullopt},
       {{{200, 30, 40, 255}, {247, 237, 213, 255}, {20, 150, 60, 255}, {200, 30, 40, 255}}}},
      {"grey", {2, 2, PNG_COLOR_TYPE_GRAY, 8, {{0, 85}, {170, 255}}, {}, {}, std::nullopt},
       {{{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}}},
      {"grey of 4 bits", {2, 2, PNG_COLOR_TYPE_GRAY, 4, {{0x0F}, {0x5A}}, {}, {}, std::nullopt},
       {{{0, 0, 0, 255}, {255, 255, 255, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}}}},
      {"grey with a transparent value",
       {2, 2, PNG_COLOR_TYPE_GRAY, 8, {{9, 10}, {10, 9}}, {}, {}, png_color_16{0, 0, 0, 0, 9}},
       {{{9, 9, 9, 0}, {10, 10, 10, 255}, {10, 10, 10, 255}, {9, 9, 9, 0}}}},
      {"grey and alpha", {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{50, 255, 100, 0}, {150, 128, 250, 10}}, {}, {}, std::nullopt},
       {{{50, 50, 50, 255}, {100, 100, 100, 0}, {150, 150, 150, 128}, {250, 250, 250, 10}}}},
      {"colour without alpha", {2, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 250, 251, 252}}, {}, {}, std::nullopt},
       {{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {250, 251, 252, 255}}}},
      {"colour of 16 bits",  // samples of v * 257 are exactly v in 8 bits
       {2, 2, PNG_COLOR_TYPE_RGB, 16,
        {{10, 10, 20, 20, 30, 30, 128, 128, 64, 64, 255, 255}, {0, 0, 0, 0, 0, 0, 200, 200, 100, 100, 50, 50}}, {}, {},
        std::nullopt},
       {{{10, 20, 30, 255}, {128, 64, 255, 255}, {0, 0, 0, 255}, {200, 100, 50, 255}}}},
      {"colour and alpha of 16 bits",
       {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16,
        {{200, 200, 100, 100, 50, 50, 255, 255, 1, 1, 2, 2, 3, 3, 255, 255},
         {0, 0, 0, 0, 0, 0, 0, 0, 128, 128, 64, 64, 32, 32, 255, 255}},
        {}, {}, std::nullopt},
       {{{200, 100, 50, 255}, {1, 2, 3, 255}, {0, 0, 0, 0}, {128, 64, 32, 255}}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.Path() / (std::string(c.name) + ".png");
    c.png.Write(file);
    std::string error;
    const auto t = ReadPng(file, error);
    ASSERT_NE(t, nullptr) << error;
    ASSERT_EQ(t->Width(), 2);
    ASSERT_EQ(t->Height(), 2);
    EXPECT_EQ(PixelFromTop(*t, 0, 0), c.expected[0]);
    EXPECT_EQ(PixelFromTop(*t, 1, 0), c.expected[1]);
    EXPECT_EQ(PixelFromTop(*t, 0, 1), c.expected[2]);
    EXPECT_EQ(PixelFromTop(*t, 1, 1), c.expected[3]);
  }
}

TEST(Png, SavingRefusesWhatCannotBeWritten) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(SavePng(Texture(0, 0), dir.Path() / "empty.png", error));
  EXPECT_FALSE(error.empty());

  error.clear();
  EXPECT_FALSE(SavePng(Sample(2, 2), dir.Path() / "no such folder" / "x.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir.Path() / "no such folder"));

  // Pixels resized behind the texture's back are refused, not read past their end.
  Texture shrunk = Sample(4, 4);
  shrunk.Pixels().resize(8);
  error.clear();
  EXPECT_FALSE(SavePng(shrunk, dir.Path() / "shrunk.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir.Path() / "shrunk.png"));
}

// ---- pictures as resources ----

TEST_F(PicturesInPack, TextureAndSpriteLoadByPathFromPng) {
  std::string error;
  fs::create_directories(pack.Path() / "Images" / "UI");
  ASSERT_TRUE(SavePng(Sample(6, 4), pack.Path() / "Images" / "UI" / "tile.png", error)) << error;

  const auto texture = LoadTexture(*e, "Images/UI/tile");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Pixels(), Sample(6, 4).Pixels());
  EXPECT_EQ(texture->name, "tile");

  // Without metadata a sprite is the whole picture, pivot in the middle, 100 drawing units a
  // world unit.
  const auto sprite = LoadSprite(*e, "Images/UI/tile");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->Pixels(), texture->Pixels());
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 6, 4));
  EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100 * kPackPictureDensity);
  EXPECT_EQ(sprite->border, Vec4(0, 0, 0, 0));
  EXPECT_EQ(sprite->name, "tile");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PicturesInPack, MissingPictureLogsOneErrorForManyAsks) {
  EXPECT_EQ(LoadSprite(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(LoadSprite(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(LoadTexture(*e, "Images/UI/nowhere"), nullptr);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(e.Log().Count("picture 'Images/UI/nowhere' is missing from the pack"), 1);

  // Another missing picture has its own line; the pack's own loading stays silent.
  EXPECT_EQ(LoadTexture(*e, "Images/UI/elsewhere"), nullptr);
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
  huge.width = huge.height = 20000;
  huge.colorType = PNG_COLOR_TYPE_GRAY;
  huge.headerOnly = true;
  huge.Write(pack.Path() / "huge-source.png");
  const std::string hugeHeader = ReadBytes(pack.Path() / "huge-source.png");

  std::string badCrc = valid;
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
    e.Log().Clear();
    WriteBytes(pack.Path() / "Images" / (std::string(name) + ".png"), bytes);
    const std::string path = std::string("Images/") + name;
    EXPECT_EQ(LoadTexture(*e, path), nullptr);
    EXPECT_EQ(LoadTexture(*e, path), nullptr);
    EXPECT_EQ(LoadSprite(*e, path), nullptr);
    EXPECT_EQ(Errors(), 1);
    ASSERT_EQ(e.Log().Entries().size(), 1u);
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
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 30, 24));
  EXPECT_EQ(sprite->pivot, Vec2(0.25f, 0));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 50 * d);
  EXPECT_EQ(sprite->border, Vec4(1 * d, 2 * d, 3 * d, 4 * d));
  EXPECT_EQ(Errors(), 0);
}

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
      e->GetResources().ClearCache();
      const auto sprite = LoadSprite(*e, name);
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
  EXPECT_EQ(full->border, Vec4(15, 12, 15, 12));
  EXPECT_EQ(Errors(), 0);
}

// ---- the pack the content build made ----

TEST(PackPictures, EveryDrawingIsRenderedAtThePackDensity) {
  const fs::path content = TAVIK_CONTENT_DIR, packDir = TAVIK_PACK_DIR;
  const std::regex width(R"re(<svg[^>]*\swidth="(\d+)")re"), height(R"re(<svg[^>]*\sheight="(\d+)")re");
  int drawings = 0;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (entry.path().extension() != ".svg") continue;
    ++drawings;
    const fs::path rel = entry.path().lexically_relative(content);
    SCOPED_TRACE(rel.string());
    // A drawing's size is given in plain units (dp): that is what the zoom is applied to.
    const std::string svg = ReadBytes(entry.path());
    std::smatch w, h;
    ASSERT_TRUE(std::regex_search(svg, w, width) && std::regex_search(svg, h, height))
        << "the <svg> element needs a width and a height in plain units";
    fs::path png = packDir / rel;
    png.replace_extension(".png");
    std::string error;
    const auto t = ReadPng(png, error);
    ASSERT_NE(t, nullptr) << png << ": " << error;
    EXPECT_EQ(t->Width(), static_cast<int>(std::stoi(w[1].str()) * kPackPictureDensity));
    EXPECT_EQ(t->Height(), static_cast<int>(std::stoi(h[1].str()) * kPackPictureDensity));
    // The highlight's blue marks the words being read, so no picture may come near it.
    int nearHighlight = 0;
    for (size_t i = 0; i < t->Pixels().size(); i += 4) {
      const int dr = t->Pixels()[i] - 0x4C, dg = t->Pixels()[i + 1] - 0x91, db = t->Pixels()[i + 2] - 0xFF;
      nearHighlight += t->Pixels()[i + 3] > 0 && dr * dr + dg * dg + db * db < 60 * 60;
    }
    EXPECT_EQ(nearHighlight, 0);
  }
  EXPECT_GE(drawings, 6);
  EXPECT_TRUE(fs::is_regular_file(packDir / "pack.json"));
}

TEST(PackPictures, RenderedButtonIsOpaqueWhereDrawnAndClearAround) {
  TestEngine e;
  const auto sprite = LoadSprite(*e, "Images/UI/button_back");
  ASSERT_NE(sprite, nullptr);
  const Texture& t = *sprite->texture;
  ASSERT_EQ(t.Width(), 192);
  ASSERT_EQ(t.Height(), 192);
  // The disc fills the middle; the corners lie outside it.
  EXPECT_EQ(PixelFromTop(t, 96, 96)[3], 255);
  EXPECT_EQ(PixelFromTop(t, 110, 94)[3], 255);  // on the arrow
  for (const auto& [x, y] : {std::pair{0, 0}, {191, 0}, {0, 191}, {191, 191}}) EXPECT_EQ(PixelFromTop(t, x, y)[3], 0);
  // The arrow is cream on a green disc.
  const Rgba arrow = PixelFromTop(t, 110, 94), disc = PixelFromTop(t, 96, 150);
  EXPECT_GT(arrow[0], 200);
  EXPECT_GT(disc[1], disc[0]);
  EXPECT_GT(disc[1], disc[2]);
  EXPECT_EQ(e.Log().Entries().size(), 0u);
}

TEST(PackPictures, SpeechBubbleCarriesItsNineSliceBorder) {
  TestEngine e;
  const auto bubble = LoadSprite(*e, "Images/UI/bubble");
  ASSERT_NE(bubble, nullptr);
  const float b = 24 * kPackPictureDensity;
  EXPECT_EQ(bubble->border, Vec4(b, b, b, b));
  EXPECT_EQ(bubble->rect, Vec4(0, 0, 96 * kPackPictureDensity, 72 * kPackPictureDensity));
  // The middle that stretches is one flat colour, so stretching it changes nothing.
  const Texture& t = *bubble->texture;
  const Rgba middle = PixelFromTop(t, t.Width() / 2, t.Height() / 2);
  for (int x = static_cast<int>(b); x < t.Width() - static_cast<int>(b); x += 7)
    for (int y = static_cast<int>(b); y < t.Height() - static_cast<int>(b); y += 7) ASSERT_EQ(PixelFromTop(t, x, y), middle);
  EXPECT_EQ(middle[3], 255);
  EXPECT_EQ(e.Log().Entries().size(), 0u);
}

TEST(PackPictures, FontsAreInThePack) {
  const fs::path packDir = TAVIK_PACK_DIR;
  for (const auto& [name, source] : {std::pair{"Andika-Regular.ttf", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"},
                                     {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_regular_file(packDir / "Fonts" / name));
    EXPECT_EQ(ReadBytes(packDir / "Fonts" / name), ReadBytes(source));
  }
}
