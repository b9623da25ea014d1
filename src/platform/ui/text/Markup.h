#pragma once
// The rich-text colour markup of texts: <color=#RRGGBB>…</color> or <color=#RRGGBBAA>…
// </color>, nested as deep as wanted, the innermost colour winning. The tags take no room:
// a text with markup shows exactly the characters of the same text without it, so it lays
// out on the same lines. A tag that is malformed (<color=#zz>, a lone '<') or has no
// partner (an open tag never closed, a close tag never opened) is not markup and is shown
// as the characters it is made of.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

// A text as it is shown: its characters and the colour of each.
struct StyledText {
  std::vector<char32_t> chars;
  // Per character: an index into colors, or -1 for the text's own colour.
  std::vector<int32_t> colorOf;
  std::vector<Color> colors;
};

// Decodes utf8 (see Utf8.h) into out, taking the colour markup out when richText is on;
// with richText off every character is shown as written. Reuses out's storage.
void ParseMarkup(std::string_view utf8, bool richText, StyledText& out);

}  // namespace platform
