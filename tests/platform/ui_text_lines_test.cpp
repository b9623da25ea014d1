// Colour markup and line breaking of the user interface's texts; widths are checked against
// FreeType itself, so a line count here is the line count a child sees.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/TextTestSupport.h"
#include "platform/ui/text/Markup.h"

using namespace text_test;

namespace {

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

}  // namespace
