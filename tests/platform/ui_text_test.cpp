// The Text component (laid out again only when what it shows changes) and the glyph atlas.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextTestSupport.h"
#include "platform/ui/text/FontService.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/Markup.h"

using namespace text_test;

namespace {

// ---- the component ----

TEST_F(TextTest, LaysOutOnceUntilAnInputChanges) {
  Text* t = MakeText(kPassage, 300);
  EXPECT_EQ(t->LayoutCount(), 0) << "nothing is laid out before it is asked for";
  const int n = t->LineCount();
  t->PreferredHeight();
  t->GetLayout();
  EXPECT_EQ(t->LayoutCount(), 1);

  // A text set and asked about in the same step answers for the new text.
  t->text = "Fin.";
  EXPECT_EQ(t->LineCount(), 1);
  EXPECT_EQ(t->LayoutCount(), 2);
  t->text = kPassage;
  EXPECT_EQ(t->LineCount(), n);

  // Every input counts: the size, the spacing, the markup switch, the modes, the rect.
  int count = t->LayoutCount();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"fontSize", [&] { t->fontSize = 18; }},
      {"lineSpacing", [&] { t->lineSpacing = 0.9f; }},
      {"richText", [&] { t->richText = false; }},
      {"alignment", [&] { t->alignment = TextAlignment::MiddleCenter; }},
      {"horizontalOverflow", [&] { t->horizontalOverflow = HorizontalOverflow::Overflow; }},
      {"verticalOverflow", [&] { t->verticalOverflow = VerticalOverflow::Truncate; }},
      {"rect", [&] { RectOf(t)->SetSizeDelta({250, 80}); }},
  };
  for (const Change& c : changes) {
    c.apply();
    t->GetLayout();
    EXPECT_EQ(t->LayoutCount(), ++count) << c.what;
    t->GetLayout();
    EXPECT_EQ(t->LayoutCount(), count) << c.what;
  }

  // A new colour only recolours.
  t->horizontalOverflow = HorizontalOverflow::Wrap;
  t->GetLayout();
  count = t->LayoutCount();
  t->color = Color{0.2f, 0.3f, 0.4f, 0.5f};
  const TextLayout& l = t->GetLayout();
  EXPECT_EQ(t->LayoutCount(), count);
  ASSERT_FALSE(l.glyphs.empty());
  for (const TextGlyph& g : l.glyphs) EXPECT_EQ(g.color, t->color);
}

TEST_F(TextTest, MarkupColoursFadeWithTheText) {
  Text* t = MakeText("<color=#4C91FF80>la</color> niña", 300);
  t->color = Color{1, 1, 1, 0.5f};
  const TextLayout& l = t->GetLayout();
  ASSERT_EQ(l.glyphs.size(), 6u);
  EXPECT_NEAR(l.glyphs[0].color.b, 1.0f, 1e-6);
  EXPECT_NEAR(l.glyphs[0].color.a, 0.5f * 0x80 / 255.0f, 1e-6);
  EXPECT_EQ(l.glyphs[2].color, t->color);
}

TEST_F(TextTest, FieldsAreReachableByName) {
  Text* t = MakeText("hola", 300);
  const TypeInfo& type = t->GetType();
  for (const char* name : {"text", "fontSize", "lineSpacing", "color", "richText", "alignment", "horizontalOverflow",
                           "verticalOverflow", "raycastTarget", "enabled"})
    EXPECT_NE(type.FindField(name), nullptr) << name;
  const int before = t->LineCount();
  EXPECT_TRUE(type.FindField("text")->Set(*t, Value(std::string("uno\ndos\ntres"))));
  EXPECT_TRUE(type.FindField("fontSize")->Set(*t, Value(20)));
  EXPECT_TRUE(type.FindField("alignment")->Set(*t, Value(static_cast<int>(TextAlignment::LowerRight))));
  EXPECT_EQ(t->alignment, TextAlignment::LowerRight);
  EXPECT_EQ(t->fontSize, 20);
  EXPECT_EQ(t->LineCount(), 3);
  EXPECT_NE(before, 3);
  // A copy carries the fields and lays itself out.
  Object* copy = e->Instantiate(*t->GetObject());
  auto* ct = copy->GetComponent<Text>();
  EXPECT_EQ(ct->text, "uno\ndos\ntres");
  EXPECT_EQ(ct->LineCount(), 3);
}

// ---- the atlas ----

TEST_F(TextTest, GlyphsAreRasterisedOncePerSize) {
  Text* t = MakeText("<color=#4C91FF>Había</color> una vez una niña", 300);
  ASSERT_FALSE(t->GetLayout().glyphs.empty());
  const TextGlyph g = t->GetLayout().glyphs[0];
  GlyphAtlas& atlas = e->GetService<FontService>().Atlas();
  auto versions = [&] {
    uint64_t sum = 0;
    for (int p = 0; p < atlas.PageCount(); ++p) sum += atlas.Page(p)->Version();
    return sum + static_cast<uint64_t>(atlas.PageCount());
  };
  const uint64_t before = versions();
  // The same letters again, at the same size, elsewhere and highlighted otherwise.
  t->text = "Había <color=#4C91FF>una</color> vez una niña";
  t->GetLayout();
  Text* other = MakeText("una niña una vez", 120);
  other->GetLayout();
  EXPECT_EQ(versions(), before);
  // Another size rasterises anew.
  t->fontSize = 30;
  t->GetLayout();
  EXPECT_GT(versions(), before);

  // A glyph's rectangle holds its picture: some coverage inside, none on the blank border.
  const Texture& page = *atlas.Page(g.atlas.page);
  auto alpha = [&](int x, int y) {
    return page.Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(page.Width()) + static_cast<size_t>(x)) * 4 + 3];
  };
  int covered = 0;
  for (int y = g.atlas.y; y < g.atlas.y + g.atlas.height; ++y)
    for (int x = g.atlas.x; x < g.atlas.x + g.atlas.width; ++x) covered += alpha(x, y) > 0;
  EXPECT_GT(covered, 0);
  for (int x = g.atlas.x - 1; x <= g.atlas.x + g.atlas.width; ++x) {
    EXPECT_EQ(alpha(x, g.atlas.y - 1), 0);
    EXPECT_EQ(alpha(x, g.atlas.y + g.atlas.height), 0);
  }
}

TEST(GlyphAtlasPacking, PagesFillThenNewOnesOpen) {
  GlyphAtlas atlas(64);
  // Bitmaps of distinct values, the top row of each marked, so a flip or an overlap shows.
  struct Placed {
    AtlasRect rect;
    uint8_t value;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < 40; ++i) {
    const int w = 5 + i % 7, h = 6 + i % 5;
    std::vector<uint8_t> bm(static_cast<size_t>(w * h), static_cast<uint8_t>(i + 1));
    std::fill(bm.begin(), bm.begin() + w, 200);  // the top row
    placed.push_back({atlas.Add(w, h, bm.data(), w), static_cast<uint8_t>(i + 1)});
    EXPECT_EQ(placed.back().rect.width, w);
    EXPECT_EQ(placed.back().rect.height, h);
  }
  EXPECT_GT(atlas.PageCount(), 1);
  for (const Placed& p : placed) {
    const Texture& page = *atlas.Page(p.rect.page);
    ASSERT_EQ(page.Width(), 64);
    for (int y = p.rect.y; y < p.rect.y + p.rect.height; ++y) {
      for (int x = p.rect.x; x < p.rect.x + p.rect.width; ++x) {
        const uint8_t* px = &page.Pixels()[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4];
        // Rows run bottom-up in a texture, so the bitmap's top row is the rectangle's highest.
        const uint8_t want = y == p.rect.y + p.rect.height - 1 ? 200 : p.value;
        ASSERT_EQ(px[3], want) << "glyph " << int(p.value) << " at " << x << "," << y;
        ASSERT_EQ(px[0], 255);
      }
    }
  }
  // Too large for a page: a page of its own; nothing to draw: no room at all.
  std::vector<uint8_t> big(100 * 70, 9);
  const AtlasRect r = atlas.Add(100, 70, big.data(), 100);
  EXPECT_EQ(atlas.Page(r.page)->Width(), 102);
  EXPECT_EQ(atlas.Page(r.page)->Pixels()[((static_cast<size_t>(r.y) * 102) + static_cast<size_t>(r.x)) * 4 + 3], 9);
  const int pages = atlas.PageCount();
  EXPECT_TRUE(atlas.Add(0, 0, nullptr, 0).Empty());
  EXPECT_EQ(atlas.PageCount(), pages);
  // A small glyph after that still goes into a shared page.
  uint8_t dot = 255;
  EXPECT_EQ(atlas.Page(atlas.Add(1, 1, &dot, 1).page)->Width(), 64);
}

}  // namespace
