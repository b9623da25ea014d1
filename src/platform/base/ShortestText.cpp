#include "platform/base/ShortestText.h"

#include <charconv>

namespace platform {

std::string ShortestText(float v) {
  char buf[32];  // a float's shortest form takes at most 15 characters
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

}  // namespace platform
