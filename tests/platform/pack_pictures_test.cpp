// The pictures the content build renders from the drawings of content/: at the pack's density,
// with the colours of the drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/PictureTestSupport.h"
#include "platform/render/Pictures.h"
#include "platform/render/Png.h"
#include "support/TestEngine.h"

using namespace platform;
using namespace picture_test;

namespace {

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

}  // namespace
