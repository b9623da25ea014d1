#pragma once
// Helpers of the picture tests: pixels as viewers count them, a folder removed with the
// test, whole files as bytes, PNG files written by libpng itself, a sample texture.

#include <png.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace picture_test {

using platform::Texture;
namespace fs = std::filesystem;

using Rgba = std::array<uint8_t, 4>;

// The pixel at column x, row y counted from the top of the picture (as viewers show it).
inline Rgba PixelFromTop(const Texture& t, int x, int y) {
  const size_t i = (static_cast<size_t>(t.Height() - 1 - y) * static_cast<size_t>(t.Width()) + static_cast<size_t>(x)) * 4;
  const auto& p = t.Pixels();
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// A folder that is removed with the test.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> n{0};
    path_ = fs::temp_directory_path() / ("tavik-pictures-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A PNG written with libpng's own writer in any colour type and depth. Rows are top first,
// packed as the PNG stores them (16-bit samples big-endian, small depths several a byte).
struct PngFixture {
  int width = 2, height = 2;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;      // tRNS of a palette
  std::optional<png_color_16> transparent;  // tRNS of grey or RGB
  bool headerOnly = false;                  // stop after the header, as a cut-off file does

  void Write(const fs::path& file) const {
    fs::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!paletteAlpha.empty())
      png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    if (transparent) {
      png_color_16 value = *transparent;
      png_set_tRNS(png, info, nullptr, 0, &value);
    }
    png_write_info(png, info);
    if (headerOnly) {
      png_destroy_write_struct(&png, &info);
      std::fclose(f);
      return;
    }
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }
};

// A 2 by 2 texture whose pixels all differ, with a transparent pixel that still has colour.
inline Texture Sample(int width, int height) {
  Texture t(width, height);
  for (size_t i = 0; i < t.Pixels().size(); ++i) t.Pixels()[i] = static_cast<uint8_t>(i * 37 + 11);
  t.Pixels()[3] = 0;  // the first pixel in memory: transparent, its colour kept
  return t;
}

}  // namespace picture_test
