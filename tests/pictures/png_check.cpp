// Checks pixels of a PNG file, for tests that run the program and look at its screenshot:
//
//   tavik_png_check FILE [SIZE WxH] [X,Y=RRGGBB[~TOLERANCE]]...
//
// X and Y count from the bottom left corner, as the engine's screen does; TOLERANCE is the
// largest difference allowed in each channel (default 2). Exits 0 when everything holds,
// 1 naming each check that does not, 2 on a bad command line.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Png.h"

namespace {

bool Number(std::string_view s, int& out, int base = 10) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

struct PixelCheck {
  int x = 0, y = 0, rgb = 0, tolerance = 2;
};

bool ParsePixel(std::string_view s, PixelCheck& c) {
  const size_t comma = s.find(','), equals = s.find('='), tilde = s.find('~');
  if (comma == std::string_view::npos || equals == std::string_view::npos || equals < comma) return false;
  const std::string_view colour = s.substr(equals + 1, tilde == std::string_view::npos ? std::string_view::npos : tilde - equals - 1);
  return Number(s.substr(0, comma), c.x) && Number(s.substr(comma + 1, equals - comma - 1), c.y) &&
         colour.size() == 6 && Number(colour, c.rgb, 16) &&
         (tilde == std::string_view::npos || Number(s.substr(tilde + 1), c.tolerance));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavik_png_check FILE [SIZE WxH] [X,Y=RRGGBB[~TOLERANCE]]...\n");
    return 2;
  }
  std::string error;
  const auto picture = platform::ReadPng(argv[1], error);
  if (!picture) {
    std::printf("%s: cannot be read: %s\n", argv[1], error.c_str());
    return 1;
  }
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "SIZE" && i + 1 < argc) {
      const std::string_view size = argv[++i];
      int w = 0, h = 0;
      const size_t x = size.find('x');
      if (x == std::string_view::npos || !Number(size.substr(0, x), w) || !Number(size.substr(x + 1), h)) {
        std::fprintf(stderr, "not a size: %s\n", argv[i]);
        return 2;
      }
      if (picture->Width() != w || picture->Height() != h) {
        std::printf("the picture is %dx%d, not %dx%d\n", picture->Width(), picture->Height(), w, h);
        ++failures;
      }
      continue;
    }
    PixelCheck c;
    if (!ParsePixel(a, c)) {
      std::fprintf(stderr, "not a check: %s\n", argv[i]);
      return 2;
    }
    if (c.x < 0 || c.y < 0 || c.x >= picture->Width() || c.y >= picture->Height()) {
      std::printf("%d,%d lies outside the %dx%d picture\n", c.x, c.y, picture->Width(), picture->Height());
      ++failures;
      continue;
    }
    const uint8_t* p = &picture->Pixels()[(static_cast<size_t>(c.y) * static_cast<size_t>(picture->Width()) +
                                           static_cast<size_t>(c.x)) * 4];
    const int want[3] = {(c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF};
    bool ok = true;
    for (int k = 0; k < 3; ++k) ok = ok && std::abs(p[k] - want[k]) <= c.tolerance;
    if (!ok) {
      std::printf("pixel %d,%d is %02X%02X%02X, not %06X (within %d)\n", c.x, c.y, p[0], p[1], p[2], c.rgb, c.tolerance);
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
