/*
 * Scans JSON text once, without building a tree, to list the root object's members and the numbers
 * too large for a double, and can then copy the text with those numbers replaced by 0. OutlineJson
 * tracks only nesting depth and its place among the root's members; it does not validate, and
 * closes { with ] as readily as with }. The overflow entries are views into the scanned text, so
 * WithoutOverflows needs that same text, still alive and unchanged.
 */
#include "platform/store/JsonOutline.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Looser than the grammar: a run such as 1-2 is taken as one token, which IsJsonNumber then
// rejects.
bool InNumber(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view s) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > start;
  };
  if (i < s.size() && s[i] == '-') ++i;
  // A leading zero stands alone, so 012 stops at index 1 and fails the final length test.
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

// For a JSON number that is not zero: the power of ten just above its magnitude, roughly
// (1.5 gives 1, 0.015 gives -1). Only its sign matters here, for numbers far from 1.
long Order(std::string_view s) {
  // Needs a token IsJsonNumber has accepted, as it indexes without checks. 1e400 gives 1 + 400 =
  // 401; 0.001e-400 gives -2 - 400 = -402.
  std::size_t i = s.front() == '-' ? 1 : 0;
  long order = 0;
  if (s[i] == '0') {
    ++i;
    if (i < s.size() && s[i] == '.') {
      for (++i; i < s.size() && s[i] == '0'; ++i) --order;
    }
  } else {
    for (; i < s.size() && IsDigit(s[i]); ++i) ++order;
  }
  while (i < s.size() && s[i] != 'e' && s[i] != 'E') ++i;
  if (i == s.size()) return order;
  ++i;
  const bool negative = s[i] == '-';
  if (s[i] == '+' || s[i] == '-') ++i;
  constexpr long kSaturated = 1'000'000;
  long exponent = 0;
  // Stops growing near kSaturated, so an exponent with very many digits cannot overflow the long.
  for (; i < s.size(); ++i) exponent = exponent < kSaturated ? exponent * 10 + (s[i] - '0') : kSaturated;
  return negative ? order - exponent : order + exponent;
}

// True for a JSON number whose magnitude is beyond the largest double. Numbers too small
// for one are not: they read as zero.
bool Overflows(std::string_view token) {
  if (!IsJsonNumber(token)) return false;
  double d = 0.0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), d);
  // from_chars reports the same error for too large and too small; the sign of Order tells them
  // apart.
  return result.ec == std::errc::result_out_of_range && Order(token) > 0;
}

}  // namespace

JsonOutline OutlineJson(std::string_view text, int maxDepth) {
  JsonOutline outline;
  int depth = 0;
  bool rootIsObject = false;
  bool expectKey = false;  // at depth 1 of the root object, before a member's key
  bool inMember = false;   // at depth 1 of the root object, after a member's ':'
  JsonOutline::Member member;
  std::size_t valueStart = 0;
  const auto endMember = [&](std::size_t end) {
    if (!inMember) return;
    member.value = Trimmed(text.substr(valueStart, end - valueStart));
    outline.members.push_back(member);
    member = {};
    inMember = false;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Taken before this character changes the depth, so the root's own closing brace still counts
    // as being among its members.
    const bool atRootMembers = depth == 1 && rootIsObject;
    // Strings are skipped whole, so brackets, commas and digits inside them have no effect.
    if (c == '"') {
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      // An unclosed string, or a backslash as the last character, ends at the end of the text.
      end = end < text.size() ? end + 1 : text.size();
      if (atRootMembers && expectKey) {
        member.key = text.substr(i, end - i);
        expectKey = false;
      }
      i = end;
      continue;
    }
    if (c == '-' || IsDigit(c)) {
      std::size_t end = i;
      while (end < text.size() && InNumber(text[end])) ++end;
      const std::string_view token = text.substr(i, end - i);
      if (Overflows(token)) {
        outline.overflows.push_back(token);
        // inMember stays true in nested values, so the member records the first overflow at any
        // depth inside it.
        if (inMember && member.overflow.empty()) member.overflow = token;
      }
      i = end;
      continue;
    }
    if (c == '{' || c == '[') {
      if (depth == 0) {
        rootIsObject = c == '{';
        expectKey = rootIsObject;
      }
      if (++depth > maxDepth) {
        // A fresh outline drops what was gathered, so the caller gets tooDeep without partial
        // members.
        JsonOutline deep;
        deep.tooDeep = true;
        return deep;
      }
    } else if (c == '}' || c == ']') {
      if (atRootMembers) endMember(i);
      if (depth > 0) --depth;
    } else if (c == ':' && atRootMembers && !inMember) {
      inMember = true;
      valueStart = i + 1;
    } else if (c == ',' && atRootMembers) {
      endMember(i);
      expectKey = true;
    }
    ++i;
  }
  // A member is added only at a comma or closing bracket, so text cut short loses its last one.
  return outline;
}

std::string WithoutOverflows(std::string_view text, const JsonOutline& outline) {
  std::string out;
  out.reserve(text.size());
  const char* done = text.data();
  // The views are in text order, so each gap is copied once: [-1e400, 2] becomes [0, 2], the sign
  // being part of the token.
  for (const std::string_view number : outline.overflows) {
    out.append(done, number.data());
    out += '0';
    done = number.data() + number.size();
  }
  out.append(done, text.data() + text.size());
  return out;
}

}  // namespace platform
