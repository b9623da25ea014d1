#pragma once
// A text of the user interface: a string with optional colour markup, laid out in its
// object's rect (a RectTransform) with the engine's default font (see text/FontService.h)
// and drawn by the renderer from the glyph atlas.
//
// Layout is lazy. Setting a field does nothing at once; the first question about the
// result (LineCount, PreferredHeight, GetLayout, ...) lays the text out, and the result is
// kept until an input changes: the text, the font size, the line spacing, the markup
// switch, the alignment, the overflow modes or the rect's size. So a screen that sets a
// text and asks for its line count in the same step gets the new text's count, and a text
// asked about many times a frame is laid out once. Inputs are compared when a question is
// asked, so fields may be set directly (animations and the script runner do). A change of
// colour alone only recolours the glyphs.
//
// The glyphs' colours are resolved against `color` (see TextLayout::Recolor); the renderer
// multiplies them by the tint and the canvas groups' alpha, as for every graphic.
//
// Wrapping uses the rect's width; truncation and vertical alignment its height (a rect
// 0 high with VerticalOverflow::Overflow shows every line, as self-sizing bubbles need).
// Main thread only.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/text/TextLayout.h"

namespace platform {

class Font;

class Text : public Graphic {
 public:
  TAVIK_COMPONENT(Text, Graphic)
  static void Describe(TypeBuilder<Text>& t);

  std::string text;        // UTF-8
  int fontSize = 14;       // canvas units
  float lineSpacing = 1;   // multiplies the line pitch
  bool richText = true;    // <color=#RRGGBB>…</color> is read as markup
  TextAlignment alignment = TextAlignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;

  // The layout of the current inputs, in the rect's own coordinates (laid out now if an
  // input changed). The reference is valid until the next question after a change.
  const TextLayout& GetLayout();
  // The lines shown (0 for an empty text or when there is no font).
  int LineCount() { return GetLayout().LineCount(); }
  // The widest line when nothing wraps, and the height of every line at the rect's
  // width (TextLayout.h gives the formula).
  float PreferredWidth() { return GetLayout().preferredWidth; }
  float PreferredHeight() { return GetLayout().preferredHeight; }
  // The advance of one character in this text's font at a size (this text's own font size
  // when none is given), in whole units; 0 when there is no font.
  float CharacterAdvance(char32_t c) { return CharacterAdvance(c, fontSize); }
  float CharacterAdvance(char32_t c, int size);

  // How many times this text has been laid out (for tests and benchmarks).
  int LayoutCount() const { return layoutCount_; }

 private:
  Font* CurrentFont();
  TextBox CurrentBox() const;

  // Not copied: the layout and what it was made from; a copy lays itself out when drawn.
  TextLayout layout_;
  bool laidOut_ = false;
  int layoutCount_ = 0;
  // The inputs of layout_.
  std::string laidText_;
  TextSettings laidSettings_;
  TextBox laidBox_;
  Color laidColor_;
  const Font* laidFont_ = nullptr;
};

}  // namespace platform
