#pragma once
// Reading a script line's arguments, shared by the runner's command files.

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

inline std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Whole-text parses in the C locale's format whatever the process locale is. Out of range
// for T is refused, so "set-pref K int 99999999999" cannot store a truncated number.
template <class T>
bool ParseFloat(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

template <class T>
bool ParseInt(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e;
}

}  // namespace platform
