// Text measurement: widths and line heights as FreeType itself reports them, characters rather
// than bytes, and the fonts with their fallback.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextTestSupport.h"
#include "platform/ui/text/FontService.h"

using namespace text_test;

namespace {

// ---- measurement ----

TEST_F(TextTest, WidthsAreThoseFreeTypeReportsForAndika) {
  for (int size : {8, 16, 40}) {
    SCOPED_TRACE("size " + std::to_string(size));
    FreeTypeReference ft(Andika(), size);
    for (const std::string s : {"iiii", "WWWW", "¿Qué tal, señor?"}) {
      Text* t = MakeText(s, 1000, size);
      EXPECT_FLOAT_EQ(t->PreferredWidth(), ft.Width(s)) << s;
      EXPECT_EQ(t->LineCount(), 1);
      EXPECT_FLOAT_EQ(t->GetLayout().lines[0].width, ft.Width(s));
    }
    Text* t = MakeText("W", 10, size);
    EXPECT_FLOAT_EQ(t->CharacterAdvance(U'W'), ft.Advance(U'W'));
    EXPECT_FLOAT_EQ(t->CharacterAdvance(U'ñ', size + 3), FreeTypeReference(Andika(), size + 3).Advance(U'ñ'));
  }
  // The two words differ, so the measurement is not one made-up width per character.
  Text* narrow = MakeText("iiii", 1000);
  Text* wide = MakeText("WWWW", 1000);
  EXPECT_LT(narrow->PreferredWidth() * 2, wide->PreferredWidth());
}

TEST_F(TextTest, GlyphsStandWhereTheirAdvancesPutThem) {
  FreeTypeReference ft(Andika(), 16);
  Text* t = MakeText("WiW", 1000);
  const TextLayout& l = t->GetLayout();
  ASSERT_EQ(l.glyphs.size(), 3u);
  const float left = l.lines[0].x;
  EXPECT_FLOAT_EQ(left, RectOf(t)->GetRect().x);
  // Each picture is offset from its pen by its own bearing; the pens are the advances apart.
  const float bearingW = l.glyphs[0].x - left;
  EXPECT_FLOAT_EQ(l.glyphs[2].x - bearingW, left + ft.Advance(U'W') + ft.Advance(U'i'));
  for (const TextGlyph& g : l.glyphs) {
    EXPECT_GT(g.width, 0);
    EXPECT_EQ(g.atlas.width, static_cast<int>(g.width));
    EXPECT_EQ(g.atlas.height, static_cast<int>(g.height));
  }
}

TEST_F(TextTest, KerningOfTheFallbackFaceIsApplied) {
  // DejaVu Sans has a kerning table (Andika's kerning is not in a form FreeType applies).
  FontSources dejaVuOnly;
  dejaVuOnly.primary = {"Fonts/NoSuchFont", {}};
  e->SetService(std::make_unique<FontService>(*e, dejaVuOnly));
  FreeTypeReference ft(DejaVu(), 16);
  Text* t = MakeText("AVATAR To", 1000);
  EXPECT_FLOAT_EQ(t->PreferredWidth(), ft.Width("AVATAR To"));
  EXPECT_LT(t->PreferredWidth(), ft.Advance(U'A') * 3 + ft.Advance(U'V') + ft.Advance(U'T') + ft.Advance(U'R') +
                                     ft.Advance(U' ') + ft.Advance(U'T') + ft.Advance(U'o'));
}

TEST_F(TextTest, CharactersAndikaLacksComeFromDejaVu) {
  FreeTypeReference andika(Andika(), 16), dejaVu(DejaVu(), 16);
  ASSERT_FALSE(andika.Has(U'☃'));
  ASSERT_TRUE(dejaVu.Has(U'☃'));
  Text* t = MakeText("a☃b", 1000);
  EXPECT_FLOAT_EQ(t->CharacterAdvance(U'☃'), dejaVu.Advance(U'☃'));
  EXPECT_FLOAT_EQ(t->PreferredWidth(), andika.Advance(U'a') + dejaVu.Advance(U'☃') + andika.Advance(U'b'));
  ASSERT_EQ(t->GetLayout().glyphs.size(), 3u);
  EXPECT_GT(t->GetLayout().glyphs[1].width, 0);
}

// ---- characters, not bytes ----

TEST(Utf8, CodePointsAndMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("¡Señor!"), (std::vector<char32_t>{U'¡', U'S', U'e', U'ñ', U'o', U'r', U'!'}));
  EXPECT_EQ(CountCharacters("“¿Qué?” —dijo"), 13u);
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("niño ☃ 𝄞")), "niño ☃ 𝄞");
  // Each bad byte shows as one replacement character; the good ones around it survive.
  struct Case {
    std::string bytes;
    std::vector<char32_t> chars;
  };
  const Case cases[] = {
      {"a\x80z", {U'a', kReplacementCharacter, U'z'}},          // a stray continuation byte
      {"a\xC3", {U'a', kReplacementCharacter}},                 // cut short at the end
      {"\xC3(", {kReplacementCharacter, U'('}},                 // cut short by an ASCII byte
      {"\xC0\xAF", {kReplacementCharacter, kReplacementCharacter}},  // overlong '/'
      {"\xED\xA0\x80", {kReplacementCharacter, kReplacementCharacter, kReplacementCharacter}},  // a surrogate
      {"\xFF", {kReplacementCharacter}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.chars) << c.bytes;
}

TEST_F(TextTest, PositionsCountCharactersNotBytes) {
  Text* t = MakeText("¡Hola, niño!\n¿Sí?", 1000);
  const TextLayout& l = t->GetLayout();
  EXPECT_EQ(l.CharacterCount(), 17);
  ASSERT_EQ(l.LineCount(), 2);
  EXPECT_EQ(l.lines[0].begin, 0);
  EXPECT_EQ(l.lines[0].end, 13);  // the newline ends the first line
  EXPECT_EQ(l.lines[1].begin, 13);
  EXPECT_EQ(l.lines[1].end, 17);
  // Every character but the blank and the newline has a glyph, at its own position.
  std::vector<int> drawn;
  for (const TextGlyph& g : l.glyphs) drawn.push_back(g.character);
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16}));
  EXPECT_EQ(l.text.chars[9], U'ñ');
  // Spanish marks and typographic quotes measure as FreeType has them.
  FreeTypeReference ft(Andika(), 16);
  for (const std::string s : {"¡Hola, niño!", "“Ábrete”, dijo —¿qué?", "«Ñandú»"}) {
    Text* one = MakeText(s, 1000);
    EXPECT_FLOAT_EQ(one->PreferredWidth(), ft.Width(s)) << s;
    EXPECT_EQ(one->GetLayout().CharacterCount(), static_cast<int>(CountCharacters(s)));
  }
}

// ---- fonts ----

TEST(TextFonts, AMissingOrUnreadableFontFallsBackWithOneError) {
  for (const char* bad : {"missing.ttf", "junk.ttf"}) {
    SCOPED_TRACE(bad);
    TestEngine e;
    std::ofstream(e.DataDir() / "junk.ttf") << "not a font at all";
    FontSources s;
    s.primary = {"Fonts/NoSuchFont", {e.DataDir() / bad}};
    e->SetService(std::make_unique<FontService>(*e, s));
    EXPECT_EQ(ErrorCount(e), 1);
    EXPECT_TRUE(e.Log().Contains("\"Fonts/NoSuchFont\""));
    EXPECT_EQ(e.Log().Contains("junk.ttf"), std::string(bad) == "junk.ttf") << "a file that is there but broken is named";
    Object* o = e->CreateObject<RectTransform>("label");
    auto* t = o->AddComponent<Text>();
    t->text = "WWWW";
    EXPECT_EQ(t->LineCount(), 1);
    FreeTypeReference dejaVu(FileOf(*e, "Fonts/DejaVuSans", kDejaVu), 14);
    EXPECT_FLOAT_EQ(t->PreferredWidth(), dejaVu.Width("WWWW"));
    EXPECT_EQ(ErrorCount(e), 1) << "laying out does not complain again";
  }
}

TEST(TextFonts, WithNoFontAtAllTextsHaveNoLines) {
  TestEngine e;
  FontSources none;
  none.primary = {"Fonts/NoSuchFont", {"/nonexistent/a.ttf"}};
  none.fallback = {"Fonts/NoOtherFont", {"/nonexistent/b.ttf"}};
  e->SetService(std::make_unique<FontService>(*e, none));
  EXPECT_EQ(ErrorCount(e), 1);
  EXPECT_EQ(e->GetService<FontService>().DefaultFont(), nullptr);
  Object* o = e->CreateObject<RectTransform>("label");
  auto* t = o->AddComponent<Text>();
  t->text = "<color=#4C91FF>Había</color> una vez";
  EXPECT_EQ(t->LineCount(), 0);
  EXPECT_EQ(t->PreferredHeight(), 0);
  EXPECT_EQ(t->PreferredWidth(), 0);
  EXPECT_TRUE(t->GetLayout().glyphs.empty());
  EXPECT_EQ(t->CharacterAdvance(U'W'), 0);
  e.Frames(2);
}

TEST_F(TextTest, TheDefaultFontIsAndikaWithoutErrors) {
  Font* font = e->GetService<FontService>().DefaultFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name(), "Fonts/Andika-Regular");
  EXPECT_EQ(ErrorCount(e), 0);
}

}  // namespace
