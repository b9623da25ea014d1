#include "platform/ui/text/Markup.h"

#include <cstddef>

#include "platform/ui/text/Utf8.h"

namespace platform {

namespace {

constexpr std::string_view kOpen = "<color=#";
constexpr std::string_view kClose = "</color>";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour of an opening tag at s[i], and the tag's length; 0 when there is none.
size_t MatchOpen(std::string_view s, size_t i, Color& color) {
  if (s.substr(i, kOpen.size()) != kOpen) return 0;
  const size_t digits = i + kOpen.size();
  size_t n = 0;
  while (digits + n < s.size() && HexDigit(s[digits + n]) >= 0) ++n;
  if ((n != 6 && n != 8) || digits + n >= s.size() || s[digits + n] != '>') return 0;
  float channel[4] = {0, 0, 0, 1};
  for (size_t k = 0; k < n / 2; ++k)
    channel[k] = static_cast<float>(HexDigit(s[digits + 2 * k]) * 16 + HexDigit(s[digits + 2 * k + 1])) / 255.0f;
  color = {channel[0], channel[1], channel[2], channel[3]};
  return kOpen.size() + n + 1;
}

struct Tag {
  size_t begin, end;  // bytes of the source
  bool open;
  bool paired = false;
  Color color;
};

}  // namespace

void ParseMarkup(std::string_view utf8, bool richText, StyledText& out) {
  out.chars.clear();
  out.colorOf.clear();
  out.colors.clear();
  if (!richText || utf8.find('<') == std::string_view::npos) {
    DecodeUtf8(utf8, out.chars);
    out.colorOf.assign(out.chars.size(), -1);
    return;
  }

  // Find the tags and pair them; the bytes of a tag are ASCII, and no byte of a multi-byte
  // character is '<', so searching the bytes is safe.
  std::vector<Tag> tags;
  std::vector<size_t> openTags;
  for (size_t i = utf8.find('<'); i != std::string_view::npos; i = utf8.find('<', i)) {
    Color c;
    if (const size_t len = MatchOpen(utf8, i, c)) {
      openTags.push_back(tags.size());
      tags.push_back({i, i + len, true, false, c});
      i += len;
    } else if (utf8.substr(i, kClose.size()) == kClose) {
      if (!openTags.empty()) {
        tags[openTags.back()].paired = true;
        openTags.pop_back();
        tags.push_back({i, i + kClose.size(), false, true, {}});
      }
      i += kClose.size();
    } else {
      ++i;
    }
  }

  // Paired tags nest properly, so a stack of colours follows them.
  std::vector<int32_t> colorStack;
  size_t cursor = 0;
  auto emit = [&](size_t end) {
    DecodeUtf8(utf8.substr(cursor, end - cursor), out.chars);
    out.colorOf.resize(out.chars.size(), colorStack.empty() ? -1 : colorStack.back());
  };
  for (const Tag& t : tags) {
    if (!t.paired) continue;
    emit(t.begin);
    cursor = t.end;
    if (t.open) {
      colorStack.push_back(static_cast<int32_t>(out.colors.size()));
      out.colors.push_back(t.color);
    } else {
      colorStack.pop_back();
    }
  }
  emit(utf8.size());
}

}  // namespace platform
