// Texts of the user interface: fonts, glyph metrics, colour markup, line breaking, the
// glyph atlas and the Text component. Widths are checked against FreeType itself, so a
// line count here is the line count a child sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/FontService.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/Markup.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf8.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

const std::filesystem::path kAndika = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Our own passage, with the characters Spanish needs.
const std::string kPassage =
    "La niña caminó por el sendero del bosque con su cesta de pan y miel. ¿Adónde vas tan sola?, le preguntó "
    "un lobo de orejas largas. ¡A casa de mi abuelita, que está enferma!, respondió ella con una sonrisa.";

// The font file the engine reads: the pack's copy when there is one, else the system's.
std::filesystem::path FileOf(Engine& e, const std::string& resource, const std::filesystem::path& system) {
  auto inPack = e.GetResources().Find(resource, {".ttf"});
  return inPack ? *inPack : system;
}

// FreeType asked directly, at one pixel size: what the layout must agree with.
class FreeTypeReference {
 public:
  FreeTypeReference(const std::filesystem::path& file, int pixelSize) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, file.c_str(), 0, &face_), 0) << file;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
  }
  ~FreeTypeReference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeReference(const FreeTypeReference&) = delete;
  FreeTypeReference& operator=(const FreeTypeReference&) = delete;

  bool Has(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }
  float Advance(char32_t c) const {
    EXPECT_EQ(FT_Load_Char(face_, c, FT_LOAD_DEFAULT), 0);
    return static_cast<float>(face_->glyph->advance.x) / 64;
  }
  // The width of one line of text: advances, plus kerning where the face has a table.
  float Width(const std::string& utf8) const {
    const std::vector<char32_t> cs = DecodeUtf8(utf8);
    float w = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
      w += Advance(cs[i]);
      if (i > 0 && FT_HAS_KERNING(face_)) {
        FT_Vector k{0, 0};
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, cs[i - 1]), FT_Get_Char_Index(face_, cs[i]),
                       FT_KERNING_DEFAULT, &k);
        w += static_cast<float>(k.x) / 64;
      }
    }
    return w;
  }
  float Ascender() const { return static_cast<float>(face_->size->metrics.ascender) / 64; }
  float Descender() const { return static_cast<float>(face_->size->metrics.descender) / 64; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

int ErrorCount(TestEngine& e) {
  return static_cast<int>(std::count_if(e.Log().Entries().begin(), e.Log().Entries().end(),
                                        [](const LogEntry& l) { return l.level == LogLevel::Error; }));
}

// A text on its own rect, its size given; vertical overflow so that a rect of no height
// shows every line, as the bubbles use it.
class TextTest : public ::testing::Test {
 protected:
  Text* MakeText(const std::string& s, float width, int size = 16, float height = 0) {
    Object* o = e->CreateObject<RectTransform>("label");
    auto* rt = static_cast<RectTransform*>(o->GetTransform());
    rt->SetSizeDelta({width, height});
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->verticalOverflow = VerticalOverflow::Overflow;
    return t;
  }
  static RectTransform* RectOf(Text* t) { return static_cast<RectTransform*>(t->GetTransform()); }
  // The shown characters of each line.
  static std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (const TextLine& line : l.lines) {
      std::string s;
      for (int i = line.begin; i < line.end; ++i) AppendUtf8(l.text.chars[static_cast<size_t>(i)], s);
      out.push_back(s);
    }
    return out;
  }
  std::filesystem::path Andika() { return FileOf(*e, "Fonts/Andika-Regular", kAndika); }
  std::filesystem::path DejaVu() { return FileOf(*e, "Fonts/DejaVuSans", kDejaVu); }

  TestEngine e;
};

}  // namespace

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

// ---- markup ----

TEST(Markup, ColoursNestAndTakeNoCharacters) {
  StyledText st;
  ParseMarkup("a<color=#4C91FF>bc<color=#FF000080>d</color>e</color>f", true, st);
  EXPECT_EQ(EncodeUtf8(st.chars), "abcdef");
  ASSERT_EQ(st.colors.size(), 2u);
  EXPECT_EQ(st.colorOf, (std::vector<int32_t>{-1, 0, 0, 1, 0, -1}));
  EXPECT_NEAR(st.colors[0].r, 0x4C / 255.0f, 1e-6);
  EXPECT_NEAR(st.colors[0].g, 0x91 / 255.0f, 1e-6);
  EXPECT_NEAR(st.colors[0].b, 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(st.colors[0].a, 1.0f);
  EXPECT_NEAR(st.colors[1].a, 0x80 / 255.0f, 1e-6);
  // Without rich text the tags are characters like any other.
  ParseMarkup("<color=#4C91FF>ñ</color>", false, st);
  EXPECT_EQ(EncodeUtf8(st.chars), "<color=#4C91FF>ñ</color>");
  EXPECT_TRUE(st.colors.empty());
}

TEST(Markup, MalformedOrUnpairedTagsAreShownAsWritten) {
  struct Case {
    std::string source, shown;
    std::vector<int32_t> colorOf;
  };
  const Case cases[] = {
      {"<color=#zz>hola</color>", "<color=#zz>hola</color>", {}},
      {"a < b", "a < b", {}},
      {"<", "<", {}},
      {"fin<", "fin<", {}},
      {"<color=#12345>x</color>", "<color=#12345>x</color>", {}},       // five digits
      {"<color=#1234567>x</color>", "<color=#1234567>x</color>", {}},   // seven
      {"<color=#FF0000>sin cerrar", "<color=#FF0000>sin cerrar", {}},   // never closed
      {"solo</color>", "solo</color>", {}},                             // never opened
      {"<color=#FF0000", "<color=#FF0000", {}},
      // One pair is good, the extra open tag is not.
      {"<color=#FF0000>a<color=#00FF00>b</color>", "<color=#FF0000>ab", {}},
      {"<<color=#FF0000>ñ</color>>", "<ñ>", {-1, 0, -1}},
  };
  for (const Case& c : cases) {
    StyledText st;
    ParseMarkup(c.source, true, st);
    EXPECT_EQ(EncodeUtf8(st.chars), c.shown) << c.source;
    ASSERT_EQ(st.colorOf.size(), st.chars.size());
    if (!c.colorOf.empty()) {
      EXPECT_EQ(st.colorOf, c.colorOf) << c.source;
    }
  }
  StyledText nested;
  ParseMarkup("<color=#FF0000>a<color=#00FF00>b</color>", true, nested);
  EXPECT_EQ(nested.colorOf.back(), 0) << "the paired inner tag colours its letter";
}

TEST_F(TextTest, MalformedMarkupLaysOutAsThePlainTextItShows) {
  // A bubble's width such that the passage takes several lines either way.
  for (const std::string bad : {"<color=#zz>", "<", "<color=#4C91FF>", "</color>", "<color=#4C91F>"}) {
    const std::string s = "Había una vez " + bad + kPassage;
    Text* rich = MakeText(s, 200);
    Text* plain = MakeText(s, 200);
    plain->richText = false;
    EXPECT_EQ(Lines(rich->GetLayout()), Lines(plain->GetLayout())) << bad;
    EXPECT_GT(rich->LineCount(), 3);
    EXPECT_EQ(rich->GetLayout().CharacterCount(), static_cast<int>(CountCharacters(s)));
  }
}

TEST_F(TextTest, TheHighlightDoesNotMoveALine) {
  // As the narration does: the first i characters inside the highlight, i moving on.
  const std::vector<char32_t> chars = DecodeUtf8(kPassage);
  Text* plain = MakeText(kPassage, 300);
  const TextLayout reference = plain->GetLayout();
  ASSERT_GE(reference.LineCount(), 3);
  Text* t = MakeText("", 300);
  const Color blue = Color::Hex(0x4C91FF);
  for (size_t i = 0; i <= chars.size(); i += 7) {
    std::vector<char32_t> head(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(i));
    std::vector<char32_t> tail(chars.begin() + static_cast<std::ptrdiff_t>(i), chars.end());
    t->text = "<color=#4C91FF>" + EncodeUtf8(head) + "</color>" + EncodeUtf8(tail);
    const TextLayout& l = t->GetLayout();
    ASSERT_EQ(l.LineCount(), reference.LineCount()) << i;
    EXPECT_FLOAT_EQ(l.preferredHeight, reference.preferredHeight);
    ASSERT_EQ(l.glyphs.size(), reference.glyphs.size());
    for (size_t g = 0; g < l.glyphs.size(); ++g) {
      EXPECT_EQ(l.glyphs[g].x, reference.glyphs[g].x);
      EXPECT_EQ(l.glyphs[g].y, reference.glyphs[g].y);
      const bool spoken = l.glyphs[g].character < static_cast<int>(i);
      EXPECT_EQ(l.glyphs[g].color, spoken ? blue : t->color) << "glyph " << g << " at " << i;
    }
  }
}

// ---- lines ----

TEST_F(TextTest, WrapsGreedilyAtTheRectWidth) {
  FreeTypeReference ft(Andika(), 16);
  // Exactly wide enough for two words: the third goes down; one unit less and the second does.
  const float two = ft.Width("uno dos");
  Text* t = MakeText("uno dos tres", two);
  EXPECT_EQ(Lines(t->GetLayout()), (std::vector<std::string>{"uno dos ", "tres"}));
  EXPECT_FLOAT_EQ(t->GetLayout().lines[0].width, two) << "the blank at the break takes no width";
  RectOf(t)->SetSizeDelta({two - 1, 0});
  EXPECT_EQ(Lines(t->GetLayout()), (std::vector<std::string>{"uno ", "dos ", "tres"}));
  // Blanks at the break never push a word down, however many.
  t->text = "uno dos      tres";
  RectOf(t)->SetSizeDelta({two, 0});
  EXPECT_EQ(Lines(t->GetLayout()), (std::vector<std::string>{"uno dos      ", "tres"}));

  // The passage: each line fits and would not take the next word.
  Text* p = MakeText(kPassage, 300);
  const std::vector<std::string> lines = Lines(p->GetLayout());
  ASSERT_GE(lines.size(), 3u);
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string trimmed = lines[k];
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    EXPECT_LE(ft.Width(trimmed), 300) << lines[k];
    EXPECT_FLOAT_EQ(p->GetLayout().lines[k].width, ft.Width(trimmed));
    if (k + 1 < lines.size()) {
      const std::string next = lines[k + 1].substr(0, lines[k + 1].find(' '));
      EXPECT_GT(ft.Width(lines[k] + next), 300) << lines[k] << "+" << next;
    }
  }
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, kPassage);
}

TEST_F(TextTest, ExplicitNewlinesBreakLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"uno\ndos", {"uno\n", "dos"}},
      {"uno\n\ndos", {"uno\n", "\n", "dos"}},
      {"uno\n", {"uno\n", ""}},
      {"\n", {"\n", ""}},
      {" ", {" "}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Text* t = MakeText(c.text, 300);
    EXPECT_EQ(Lines(t->GetLayout()), c.lines) << c.text;
  }
  // Without wrapping only newlines break, and the preferred width is the widest line.
  FreeTypeReference ft(Andika(), 16);
  Text* t = MakeText(kPassage + "\nFin.", 100);
  t->horizontalOverflow = HorizontalOverflow::Overflow;
  EXPECT_EQ(t->LineCount(), 2);
  EXPECT_FLOAT_EQ(t->PreferredWidth(), ft.Width(kPassage));
  t->horizontalOverflow = HorizontalOverflow::Wrap;
  EXPECT_GT(t->LineCount(), 10);
  EXPECT_FLOAT_EQ(t->PreferredWidth(), ft.Width(kPassage)) << "the preferred width does not wrap";
}

TEST_F(TextTest, AWordLongerThanTheLineBreaksBetweenCharacters) {
  FreeTypeReference ft(Andika(), 16);
  const std::string word = "supercalifragilísticoespialidoso";
  Text* t = MakeText("Es " + word + " y más", 60);
  const std::vector<std::string> lines = Lines(t->GetLayout());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Es ");
  std::string joined;
  for (size_t k = 0; k < lines.size(); ++k) {
    joined += lines[k];
    EXPECT_LE(t->GetLayout().lines[k].width, 60) << lines[k];
  }
  EXPECT_EQ(joined, "Es " + word + " y más");
  // The pieces of the word are as long as the line allows.
  for (size_t k = 1; k + 1 < lines.size() && lines[k + 1].find(' ') == std::string::npos; ++k) {
    const std::vector<char32_t> next = DecodeUtf8(lines[k + 1]);
    EXPECT_GT(ft.Width(lines[k] + EncodeUtf8({next[0]})), 60) << lines[k];
  }
  // A line narrower than one character still takes one per line, and ends.
  Text* thin = MakeText("ñandú", 1);
  EXPECT_EQ(thin->LineCount(), 5);
}

TEST_F(TextTest, LineCountAndPreferredHeightFollowTheFontMetrics) {
  FreeTypeReference ft(Andika(), 16);
  const float lineHeight = ft.Ascender() - ft.Descender();
  for (float spacing : {1.0f, 0.9f, 1.2f}) {
    Text* t = MakeText(kPassage, 300);
    t->lineSpacing = spacing;
    const TextLayout& l = t->GetLayout();
    const int n = l.LineCount();
    EXPECT_FLOAT_EQ(l.lineHeight, lineHeight);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), static_cast<float>(n) * lineHeight * spacing);
    // Baselines are a pitch apart; the first sits half the leading and an ascender below the top.
    const float top = RectOf(t)->GetRect().y + RectOf(t)->GetRect().height;
    EXPECT_FLOAT_EQ(l.lines[0].baseline, top - (lineHeight * spacing - lineHeight) / 2 - ft.Ascender());
    for (int k = 1; k < n; ++k)
      EXPECT_NEAR(l.lines[k - 1].baseline - l.lines[k].baseline, lineHeight * spacing, 1e-3);
  }
  // No text, no lines; no size, no lines.
  EXPECT_EQ(MakeText("", 300)->LineCount(), 0);
  EXPECT_EQ(MakeText("", 300)->PreferredHeight(), 0);
  EXPECT_EQ(MakeText("hola", 300, 0)->LineCount(), 0);
}

TEST_F(TextTest, TruncateShowsTheLinesThatFitWhole) {
  FreeTypeReference ft(Andika(), 16);
  const float pitch = ft.Ascender() - ft.Descender();
  Text* t = MakeText(kPassage, 200, 16, pitch * 2.5f);
  t->verticalOverflow = VerticalOverflow::Truncate;
  EXPECT_EQ(t->LineCount(), 2);
  const int lastShown = t->GetLayout().lines.back().end;
  for (const TextGlyph& g : t->GetLayout().glyphs) EXPECT_LT(g.character, lastShown);
  t->verticalOverflow = VerticalOverflow::Overflow;
  const int all = t->LineCount();
  EXPECT_GT(all, 2);
  t->verticalOverflow = VerticalOverflow::Truncate;
  EXPECT_FLOAT_EQ(t->PreferredHeight(), static_cast<float>(all) * pitch) << "preferred height counts every line";
  RectOf(t)->SetSizeDelta({200, 0});
  EXPECT_EQ(t->LineCount(), 0);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRect) {
  FreeTypeReference ft(Andika(), 16);
  const float pitch = ft.Ascender() - ft.Descender();
  const float w = ft.Width("hola"), boxW = 200, boxH = 100;
  struct Case {
    TextAlignment a;
    float x;          // of the line, from the rect's left
    float blockTop;   // from the rect's bottom
  };
  const Case cases[] = {
      {TextAlignment::UpperLeft, 0, boxH},
      {TextAlignment::UpperCenter, (boxW - w) / 2, boxH},
      {TextAlignment::UpperRight, boxW - w, boxH},
      {TextAlignment::MiddleLeft, 0, boxH - (boxH - pitch) / 2},
      {TextAlignment::MiddleCenter, (boxW - w) / 2, boxH - (boxH - pitch) / 2},
      {TextAlignment::MiddleRight, boxW - w, boxH - (boxH - pitch) / 2},
      {TextAlignment::LowerLeft, 0, pitch},
      {TextAlignment::LowerCenter, (boxW - w) / 2, pitch},
      {TextAlignment::LowerRight, boxW - w, pitch},
  };
  for (const Case& c : cases) {
    Text* t = MakeText("hola", boxW, 16, boxH);
    t->alignment = c.a;
    const RectTransform::Rect& r = RectOf(t)->GetRect();
    const TextLayout& l = t->GetLayout();
    ASSERT_EQ(l.LineCount(), 1);
    EXPECT_FLOAT_EQ(l.lines[0].x, r.x + c.x) << static_cast<int>(c.a);
    EXPECT_FLOAT_EQ(l.lines[0].baseline, r.y + c.blockTop - ft.Ascender()) << static_cast<int>(c.a);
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
