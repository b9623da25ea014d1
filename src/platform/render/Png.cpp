/*
 * Converts between PNG files and textures through libpng's simplified interface, as 8-bit RGBA
 * with a negative stride both ways. Reading takes two steps, header then pixels, so the size is
 * checked before any pixel memory is allocated. Failures return null or false with a reason in
 * error, which success leaves untouched.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <cstdio>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// libpng's simplified interface does every conversion we need (palette, grey, 16-bit,
// transparency chunks, gamma) and writes rows bottom-up when given a negative stride.
constexpr png_int_32 BottomUpStride(int width) { return -static_cast<png_int_32>(width) * 4; }

}  // namespace

std::shared_ptr<Texture> ReadPng(const fs::path& file, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message[0] ? image.message : "not a PNG file";
    png_image_free(&image);
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    error = "the picture is " + std::to_string(image.width) + " by " + std::to_string(image.height) +
            " pixels, more than " + std::to_string(kMaxPictureSide) + " a side";
    png_image_free(&image);
    return nullptr;
  }
  // Set after the header is read, because beginning a read resets the struct.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, texture->Pixels().data(), BottomUpStride(texture->Width()), nullptr)) {
    error = image.message[0] ? image.message : "the picture is damaged";
    png_image_free(&image);
    return nullptr;
  }
  return texture;
}

bool SavePng(const Texture& texture, const fs::path& file, std::string& error) {
  if (texture.Width() == 0 || texture.Height() == 0) {
    error = "an empty texture cannot be saved as PNG";
    return false;
  }
  // libpng is given only a pointer and reads height times stride bytes from it, so a shorter
  // buffer would be read past its end. A 2 by 2 texture needs 16 bytes.
  if (texture.Pixels().size() != static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) * 4) {
    error = "the texture's pixels do not match its size";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.Width());
  image.height = static_cast<png_uint_32>(texture.Height());
  image.format = PNG_FORMAT_RGBA;
  // The suffix is appended, so "a.png" is written as "a.png.part" in the same directory, and a
  // failed write leaves an existing "a.png" as it was.
  fs::path part = file;
  part += ".part";
  if (!png_image_write_to_file(&image, part.c_str(), 0, texture.Pixels().data(), BottomUpStride(texture.Width()),
                               nullptr)) {
    error = image.message[0] ? image.message : "the file could not be written";
    png_image_free(&image);
    std::error_code ignored;
    fs::remove(part, ignored);
    return false;
  }
  std::error_code ec;
  fs::rename(part, file, ec);
  if (ec) {
    error = "the file could not be put in place: " + ec.message();
    // The reason is already copied into error, so ec can be reused.
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace platform
