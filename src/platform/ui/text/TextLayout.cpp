/*
 * Turns a text into positioned glyphs in three passes over shared per-character arrays: measure
 * the characters, cut the lines, then place the lines that remain. The first pass does the glyph
 * and kerning lookups, so the line breaker works from stored numbers alone. The breaker stores pen
 * positions relative to the line's start, and placement shifts them by the alignment. Recolor can
 * later repaint the placed glyphs without measuring again.
 */
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/Font.h"

namespace platform {

namespace {

enum Kind : uint8_t { kVisible, kBlank, kNewline };

// Where a line may break. No-break spaces (U+00A0, U+2007, U+202F) are not blanks;
// control characters are, of no width.
bool IsBlank(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case U' ': case 0x1680: case 0x200B: case 0x205F: case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A && c != 0x2007;
  }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Sums of whole-unit advances are exact; the margin only absorbs a fractional box width.
constexpr float kEpsilon = 1e-3f;

// A negative index means no markup colour. Otherwise the alphas multiply: markup alpha 0.5 in a
// text of alpha 0.5 gives 0.25.
Color Resolve(int32_t markup, const std::vector<Color>& colors, const Color& textColor) {
  if (markup < 0) return textColor;
  Color c = colors[static_cast<size_t>(markup)];
  c.a *= textColor.a;
  return c;
}

}  // namespace

// Finds colours through the character index stored in the glyph, so text and glyphs must still
// come from the same layout.
void TextLayout::Recolor(const Color& textColor) {
  for (TextGlyph& g : glyphs)
    g.color = Resolve(text.colorOf[static_cast<size_t>(g.character)], text.colors, textColor);
}

void LayoutText(Font* font, std::string_view utf8, const TextSettings& settings, const TextBox& box,
                const Color& textColor, TextLayout& out) {
  ParseMarkup(utf8, settings.richText, out.text);
  out.lines.clear();
  out.glyphs.clear();
  // Results are reset before the early returns below, so a layout without a usable font leaves no
  // lines or sizes from the previous text.
  out.preferredWidth = out.preferredHeight = out.lineHeight = out.linePitch = 0;
  const std::vector<char32_t>& chars = out.text.chars;
  const size_t n = chars.size();
  if (!font || settings.fontSize <= 0 || n == 0) return;
  SizedFont& f = font->AtSize(settings.fontSize);
  if (!f.Valid()) return;
  out.lineHeight = f.LineHeight();
  out.linePitch = out.lineHeight * settings.lineSpacing;

  // Each character's glyph, advance and kerning with the character before it; and the
  // width of each paragraph as if nothing wrapped.
  out.glyphOf_.resize(n);
  out.advance_.resize(n);
  out.kerning_.resize(n);
  out.penX_.resize(n);
  out.kind_.resize(n);
  const bool kerning = f.HasKerning();
  const GlyphInfo* previous = nullptr;
  float pen = 0, paragraphWidth = 0;
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = chars[i];
    if (c == U'\n') {
      out.kind_[i] = kNewline;
      out.glyphOf_[i] = nullptr;
      out.advance_[i] = out.kerning_[i] = 0;
      out.preferredWidth = std::max(out.preferredWidth, paragraphWidth);
      pen = paragraphWidth = 0;
      previous = nullptr;
      continue;
    }
    // A tab borrows the space's glyph and so its advance; there are no tab stops. Other control
    // characters get no glyph, which also stops kerning across them.
    const GlyphInfo* g = c == U'\t' ? &f.Glyph(U' ') : IsControl(c) ? nullptr : &f.Glyph(c);
    out.kind_[i] = IsBlank(c) ? kBlank : kVisible;
    out.glyphOf_[i] = g;
    out.kerning_[i] = kerning && previous && g ? f.Kerning(*previous, *g) : 0;
    out.advance_[i] = g ? g->advance : 0;
    pen += out.kerning_[i] + out.advance_[i];
    // Only a visible character moves the paragraph's width up to the pen, so trailing blanks are
    // left out while blanks between words count.
    if (out.kind_[i] == kVisible) paragraphWidth = pen;
    previous = g;
  }
  out.preferredWidth = std::max(out.preferredWidth, paragraphWidth);

  // Break into lines, greedily. A line is measured from its own start, so kerning with
  // the last character of the line before does not count.
  const bool wrap = settings.horizontalOverflow == HorizontalOverflow::Wrap;
  const float maxWidth = box.width + kEpsilon;
  size_t start = 0;
  for (;;) {
    float linePen = 0, width = 0, widthAtBreak = 0;
    bool sawVisible = false, afterBlank = false, canBreak = false, newline = false;
    size_t wordStart = start, end = n, j = start;
    for (; j < n; ++j) {
      const uint8_t kind = out.kind_[j];
      if (kind == kNewline) {
        end = j + 1, newline = true;
        break;
      }
      const float x = linePen + (j == start ? 0 : out.kerning_[j]);
      out.penX_[j] = x;
      if (kind == kBlank) {
        // Only the first blank after a word records a break, with the width up to that word's end.
        // Blanks leading the line record none, since breaking there would leave a line with
        // nothing visible.
        if (sawVisible && !afterBlank) canBreak = true, widthAtBreak = width;
        linePen = x + out.advance_[j];
        afterBlank = true;
        continue;
      }
      if (afterBlank && sawVisible) wordStart = j;
      const float right = x + out.advance_[j];
      // Requiring a visible character first means every wrapped line keeps at least one, however
      // narrow the box, so the outer loop always advances.
      if (wrap && sawVisible && right > maxWidth) {
        // The word goes down whole; a word alone on its line breaks here.
        if (canBreak) {
          // Characters from wordStart to j already have pen positions for this line; the next line
          // starts at wordStart and overwrites them.
          end = wordStart, width = widthAtBreak;
        } else {
          end = j;
        }
        break;
      }
      afterBlank = false, sawVisible = true;
      linePen = width = right;
    }
    out.lines.push_back({static_cast<int>(start), static_cast<int>(end), 0, width, 0});
    if (end == n) {
      if (newline) out.lines.push_back({static_cast<int>(n), static_cast<int>(n), 0, 0, 0});  // after a final '\n'
      break;
    }
    start = end;
  }

  out.preferredHeight = static_cast<float>(out.lines.size()) * out.linePitch;
  if (settings.verticalOverflow == VerticalOverflow::Truncate && out.linePitch > 0) {
    // A height of 50 with a pitch of 20 shows 2 lines. The margin keeps a line that fits exactly
    // from being lost to rounding.
    const auto fit = static_cast<size_t>(std::floor((std::max(box.height, 0.0f) + kEpsilon) / out.linePitch));
    if (fit < out.lines.size()) out.lines.resize(fit);
  }

  // Place the shown lines and their glyphs.
  const int vertical = static_cast<int>(settings.alignment) / 3, horizontal = static_cast<int>(settings.alignment) % 3;
  const float blockHeight = static_cast<float>(out.lines.size()) * out.linePitch;
  const float boxTop = box.y + box.height;
  // Uses the lines left after truncation. In a box from y 0 to 100, a 40 high block aligned to the
  // middle has its top at 100 - 60 / 2 = 70.
  const float blockTop = vertical == 0 ? boxTop : vertical == 1 ? boxTop - (box.height - blockHeight) / 2 : box.y + blockHeight;
  const float firstBaseline = blockTop - (out.linePitch - out.lineHeight) / 2 - f.Ascender();
  for (size_t k = 0; k < out.lines.size(); ++k) {
    TextLine& line = out.lines[k];
    line.baseline = firstBaseline - static_cast<float>(k) * out.linePitch;
    // Negative when an unwrapped line is wider than the box: centred text then sticks out on both
    // sides, right-aligned text on the left.
    const float slack = box.width - line.width;
    line.x = box.x + (horizontal == 0 ? 0 : horizontal == 1 ? slack / 2 : slack);
    for (int j = line.begin; j < line.end; ++j) {
      const GlyphInfo* g = out.glyphOf_[static_cast<size_t>(j)];
      // Newlines have no glyph and were given no pen position, so they must be skipped before
      // penX_ is read.
      if (!g || g->atlas.Empty()) continue;
      out.glyphs.push_back({j, line.x + out.penX_[static_cast<size_t>(j)] + g->left, line.baseline + g->top - g->height,
                            g->width, g->height,
                            Resolve(out.text.colorOf[static_cast<size_t>(j)], out.text.colors, textColor), g->atlas});
    }
  }
}

}  // namespace platform
