#pragma once
// Text layout: where each character of a text goes in its box, and what that takes.
//
// Units are canvas units, 1 unit = 1 pixel of the font at its size (see Font.h); the
// layout never depends on the screen. y grows upwards, as everywhere in the interface.
//
// Lines. A text breaks at every '\n'. With HorizontalOverflow::Wrap it also breaks
// greedily at blanks: a line takes as many words as fit the box's width, and a word wider
// than a whole line breaks between characters. Blanks at a line's end belong to it but
// take no width and never push a word down. Lines partition the text: every character
// (newlines too) is on exactly one line.
//
// Heights. With the font's ascender a and descender d (negative) at the size:
//   line height   h     = a - d
//   line pitch    p     = h × lineSpacing             (baseline to baseline)
//   preferred height    = lines × p                   (every line, whatever the box)
//   baseline of line k  = blockTop - k × p - (p - h) / 2 - a
// so each line sits in the middle of its pitch, as with half-leading. blockTop is the
// box's top for upper alignment; middle and lower alignment move the block of shown lines
// (shown lines × p high) to the box's middle or bottom. With VerticalOverflow::Truncate
// only the lines that fit whole in the box's height are shown (and counted in lines);
// with Overflow all are, running past the box.
//
// Character positions count characters (code points) of the text as shown: markup tags
// are not characters (see Markup.h), so a text lays out the same with or without them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/text/GlyphAtlas.h"
#include "platform/ui/text/Markup.h"

namespace platform {

class Font;
struct GlyphInfo;

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

struct TextSettings {
  int fontSize = 14;       // canvas units; 0 or less lays out nothing
  float lineSpacing = 1;   // multiplies the line pitch
  bool richText = true;    // colour markup is read (else shown as written)
  TextAlignment alignment = TextAlignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// The box a text is laid out in: its bottom-left corner and size, in the element's own
// coordinates (a rect transform's rect), so the layout is where the element draws it.
struct TextBox {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TextBox&, const TextBox&) = default;
};

struct TextLine {
  int begin = 0, end = 0;  // its characters, [begin, end)
  float x = 0;             // where its first character's pen starts
  float width = 0;         // from x to the end of its last non-blank character
  float baseline = 0;
};

// One drawn character: blanks and characters of lines that are not shown have none.
struct TextGlyph {
  int character = 0;          // its position in the shown text
  float x = 0, y = 0;         // bottom-left corner of its picture
  float width = 0, height = 0;
  Color color;
  AtlasRect atlas;            // its picture in the font service's atlas
};

class TextLayout {
 public:
  StyledText text;                // the characters shown, with their markup colours
  std::vector<TextLine> lines;    // the lines shown, top to bottom
  std::vector<TextGlyph> glyphs;  // in the order of the text
  float preferredWidth = 0;       // the widest line when nothing wraps
  float preferredHeight = 0;      // see the heights above
  float lineHeight = 0;           // a - d
  float linePitch = 0;            // (a - d) × lineSpacing

  int LineCount() const { return static_cast<int>(lines.size()); }
  int CharacterCount() const { return static_cast<int>(text.chars.size()); }

  // Sets the glyphs' colours for a new colour of the text: markup colours keep their own
  // red, green and blue, and their alpha is multiplied by the text colour's, so fading a
  // text fades its highlight with it.
  void Recolor(const Color& textColor);

 private:
  friend void LayoutText(Font*, std::string_view, const TextSettings&, const TextBox&, const Color&, TextLayout&);
  // Working storage of the last layout, kept so a new layout allocates nothing.
  std::vector<const GlyphInfo*> glyphOf_;
  std::vector<float> advance_, kerning_, penX_;
  std::vector<uint8_t> kind_;
};

// Lays a UTF-8 text out in a box with a font (nullptr: no font, and no lines), reusing
// out's storage. textColor is the colour of characters outside colour markup. Glyphs met
// for the first time at this size are rasterised into the font's atlas.
void LayoutText(Font* font, std::string_view utf8, const TextSettings& settings, const TextBox& box,
                const Color& textColor, TextLayout& out);

}  // namespace platform
