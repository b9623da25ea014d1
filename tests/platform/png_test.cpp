// PNG files: written and read back pixel for pixel, every colour type and depth libpng writes,
// and the files that are refused.

#include <png.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PictureTestSupport.h"
#include "platform/render/Png.h"

using namespace platform;
using namespace picture_test;

namespace {

TEST(Png, SavedTextureReadsBackPixelForPixel) {
  TempDir dir;
  // Unequal sides make a swap of width and height, or a wrong row length, show up in the
  // comparison.
  const Texture original = Sample(5, 3);
  std::string error;
  ASSERT_TRUE(SavePng(original, dir.Path() / "saved.png", error)) << error;
  // No file with the .part suffix may be left beside the picture once a save has succeeded.
  EXPECT_FALSE(fs::exists(dir.Path() / "saved.png.part"));

  const auto back = ReadPng(dir.Path() / "saved.png", error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->Width(), 5);
  EXPECT_EQ(back->Height(), 3);
  // PNG compression loses nothing, so the bytes are compared exactly, with no tolerance.
  EXPECT_EQ(back->Pixels(), original.Pixels());
}

// Textures keep their bottom row first and PNG files their top row first, so both writing and
// reading turn the rows over. A round trip alone would also pass if neither did, which is why each
// direction is checked here against something other than its counterpart.
TEST(Png, FirstRowInMemoryIsTheBottomOfTheFile) {
  TempDir dir;
  Texture t(3, 2);
  for (int x = 0; x < 3; ++x) {
    // A pixel is 4 bytes and a row of three is 12, so x * 4 steps along row 0 and 12 + x * 4 along
    // row 1. The temporary Rgba lives until the end of the whole statement, long enough for copy_n
    // to read from it.
    std::copy_n(Rgba{0, 0, 255, 255}.begin(), 4, t.Pixels().begin() + x * 4);       // memory row 0: blue
    std::copy_n(Rgba{255, 0, 0, 255}.begin(), 4, t.Pixels().begin() + 12 + x * 4);  // memory row 1: red
  }
  std::string error;
  ASSERT_TRUE(SavePng(t, dir.Path() / "upright.png", error)) << error;

  // libpng itself, reading top-down: the file's first row is the red one.
  png_image image{};
  // libpng's simplified reader checks this version field, so it has to be set before the first
  // call; the braces above zero everything else.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.Path() / "upright.png").c_str()));
  // The format is set between the two calls: begin has filled in width and height, and
  // PNG_IMAGE_SIZE needs those as well as the format to size the buffer, here 3 x 2 x 4 = 24
  // bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows from the top down. No background is needed because
  // the chosen format keeps alpha.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
  EXPECT_EQ((Rgba{topDown[0], topDown[1], topDown[2], topDown[3]}), (Rgba{255, 0, 0, 255}));
  // Byte 12 starts the second row of the file, which was row 0 in memory.
  EXPECT_EQ((Rgba{topDown[12], topDown[13], topDown[14], topDown[15]}), (Rgba{0, 0, 255, 255}));

  // And a file written top-down by another writer reads with its top row last in memory.
  PngFixture f;
  // One pixel wide, so each entry in rows is a single RGB triple: red on top, blue below. Fields
  // not set here keep the fixture's defaults.
  f.width = 1;
  f.colorType = PNG_COLOR_TYPE_RGB;
  f.rows = {{255, 0, 0}, {0, 0, 255}};
  f.Write(dir.Path() / "topdown.png");
  const auto read = ReadPng(dir.Path() / "topdown.png", error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(PixelFromTop(*read, 0, 0), (Rgba{255, 0, 0, 255}));
  // The first four bytes in memory are the bottom left pixel, so the blue from the file's last row
  // must be there.
  EXPECT_EQ((Rgba{read->Pixels()[0], read->Pixels()[1], read->Pixels()[2], read->Pixels()[3]}), (Rgba{0, 0, 255, 255}));
}

// Each case is a 2 by 2 picture given as raw row bytes from the top, next to the four RGBA values
// it must turn into. Alpha is 255 wherever the file gives none, and colours are not multiplied by
// alpha: the half transparent green keeps 20, 150, 60.
TEST(Png, EveryKindOfPngReadsAsRgba8) {
  struct Case {
    const char* name;
    PngFixture png;
    std::array<Rgba, 4> expected;  // top left, top right, bottom left, bottom right
  };
  // Palette indices 0, 1 and 2 in this order. The first palette case lists alpha for two entries
  // only, 255 and 128, so cream at index 2 is opaque.
  const png_color red{200, 30, 40}, green{20, 150, 60}, cream{247, 237, 213};
  // Samples under 8 bits are packed from the high bits down. The row 0b00'10'0000 holds indices 0
  // and 2, then four unused bits. Grey 0x5A holds 5 and 10, which scale by 255 / 15 = 17 to 85 and
  // 170. With a transparent grey of 9, pixels equal to 9 get alpha 0 but keep their grey, and 10
  // stays opaque.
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
    // The size is asserted because the four pixel reads below would leave the buffer if the
    // picture were smaller.
    ASSERT_EQ(t->Width(), 2);
    ASSERT_EQ(t->Height(), 2);
    EXPECT_EQ(PixelFromTop(*t, 0, 0), c.expected[0]);
    EXPECT_EQ(PixelFromTop(*t, 1, 0), c.expected[1]);
    EXPECT_EQ(PixelFromTop(*t, 0, 1), c.expected[2]);
    EXPECT_EQ(PixelFromTop(*t, 1, 1), c.expected[3]);
  }
}

// A refused save returns false and gives a reason. The later cases also check that nothing was
// created on disk.
TEST(Png, SavingRefusesWhatCannotBeWritten) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(SavePng(Texture(0, 0), dir.Path() / "empty.png", error));
  EXPECT_FALSE(error.empty());

  // Emptied before each further case, so a message left from the one before cannot pass for a new
  // one.
  error.clear();
  EXPECT_FALSE(SavePng(Sample(2, 2), dir.Path() / "no such folder" / "x.png", error));
  EXPECT_FALSE(error.empty());
  // SavePng does not create missing parent folders; callers make them beforehand.
  EXPECT_FALSE(fs::exists(dir.Path() / "no such folder"));

  // Pixels resized behind the texture's back are refused, not read past their end.
  Texture shrunk = Sample(4, 4);
  // The texture still says 4 by 4, which needs 64 bytes, while the vector now holds 8. SavePng has
  // to compare the two before it takes rows from the buffer.
  shrunk.Pixels().resize(8);
  error.clear();
  EXPECT_FALSE(SavePng(shrunk, dir.Path() / "shrunk.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir.Path() / "shrunk.png"));
}

}  // namespace
