#pragma once
// Reading and writing PNG files: the one picture format of the pack, of screenshots and of
// saved drawings. Any thread may call these; they touch nothing but their arguments.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace platform {

// The largest side a picture may have: what graphics hardware can hold as one texture.
// A file that claims more is refused rather than allocated.
inline constexpr int kMaxPictureSide = 16384;

// Decodes a PNG file into 8-bit RGBA pixels, rows from the bottom up. Palette, grey,
// 16-bit and opaque files are converted (16-bit channels are taken as sRGB, as picture
// editors write them; opaque pixels get alpha 255). Returns nullptr and sets error (the
// reason, without the file's name) when the file is missing, is not a PNG, is damaged or
// is larger than kMaxPictureSide.
std::shared_ptr<Texture> ReadPng(const std::filesystem::path& file, std::string& error);

// Writes a texture as an 8-bit RGBA PNG, the bottom row of its pixels last in the file (so
// the picture stands upright in any viewer). The file appears whole or not at all: it is
// written beside its place and renamed over it. Returns false and sets error on failure.
bool SavePng(const Texture& texture, const std::filesystem::path& file, std::string& error);

}  // namespace platform
