/*
 * Lays out a string in the element's rectangle and keeps the result. GetLayout compares the
 * present font, settings, box and text with those the kept layout was made from, then rebuilds,
 * recolours or reuses it, so fields can be changed freely without telling the component.
 */
#include "platform/ui/Text.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/FontService.h"

namespace platform {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("richText", &Text::richText)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow);
}

Font* Text::CurrentFont() { return GetEngine().GetService<FontService>().DefaultFont(); }

TextBox Text::CurrentBox() const {
  if (const auto* rt = dynamic_cast<const RectTransform*>(GetTransform())) {
    const RectTransform::Rect& r = rt->GetRect();
    return {r.x, r.y, r.width, r.height};
  }
  return {};
}

const TextLayout& Text::GetLayout() {
  Font* font = CurrentFont();
  const TextSettings settings{fontSize, lineSpacing, richText, alignment, horizontalOverflow, verticalOverflow};
  const TextBox box = CurrentBox();
  // The flag forces the first layout; the string is compared last, after the cheaper tests.
  if (!laidOut_ || font != laidFont_ || settings != laidSettings_ || box != laidBox_ || text != laidText_) {
    LayoutText(font, text, settings, box, color, layout_);
    laidOut_ = true;
    ++layoutCount_;
    laidText_ = text;
    laidSettings_ = settings;
    laidBox_ = box;
    laidColor_ = color;
    laidFont_ = font;
  } else if (color != laidColor_) {
    // A change of colour alone keeps the placed characters and does not raise layoutCount_.
    layout_.Recolor(color);
    laidColor_ = color;
  }
  return layout_;
}

float Text::CharacterAdvance(char32_t c, int size) {
  Font* font = CurrentFont();
  if (!font || size <= 0) return 0;
  SizedFont& f = font->AtSize(size);
  // No font, a size of 0 or less, or an invalid sized font gives 0.
  return f.Valid() ? f.Advance(c) : 0;
}

}  // namespace platform
