#pragma once
// UTF-8 text as code points. Positions in a text count characters (code points), never
// bytes, so a layout of "¡Señor!" has seven characters.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The character shown for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Appends the code points of utf8 to out. Every byte of a malformed sequence (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a value beyond
// U+10FFFF) becomes one U+FFFD, so bad input still shows and never stops the text.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);
std::vector<char32_t> DecodeUtf8(std::string_view utf8);

// Appends the UTF-8 form of one code point (U+FFFD for one that is not a scalar value).
void AppendUtf8(char32_t c, std::string& out);
std::string EncodeUtf8(const std::vector<char32_t>& text);

// The number of code points of utf8, malformed bytes counting one each.
size_t CountCharacters(std::string_view utf8);

}  // namespace platform
