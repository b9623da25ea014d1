/*
 * Turns picture files into camera frames of packed RGB, rows from the top. Open decodes the files
 * up front through ReadPictureFrame, which picks the PNG or JPEG path by extension, so Take only
 * copies a stored frame and stamps it. Open has to succeed before Take yields anything, and Close
 * drops the pictures and restarts the clock.
 */
#include "platform/tracking/PictureCamera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "platform/render/Png.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return, and its default ends the process, so this jumps back into
// ReadJpeg. The cast works because mgr is the first member of JpegError.
void OnJpegError(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

// libjpeg sends warnings and traces here; a file that only causes warnings is still decoded.
void IgnoreJpegMessage(j_common_ptr, int) {}

// Decodes with libjpeg; kept free of objects with destructors between setjmp and longjmp.
bool ReadJpeg(std::FILE* f, CameraFrame& frame, std::string& error) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.emit_message = IgnoreJpegMessage;
  err.message[0] = 0;
  // setjmp returns 0 on the first pass; a libjpeg error below comes back here with 1, and the
  // decoder's memory is freed before reporting.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    error = std::string("not a readable JPEG: ") + err.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header sets the default output space, so the choice of RGB must come after it and
  // before jpeg_start_decompress.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width > static_cast<unsigned>(kMaxPictureSide) ||
      info.output_height > static_cast<unsigned>(kMaxPictureSide) || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    error = "the JPEG is too large or not in colour";
    return false;
  }
  frame.width = static_cast<int>(info.output_width);
  frame.height = static_cast<int>(info.output_height);
  frame.rgb.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = frame.rgb.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(frame.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool IsPictureFile(const fs::path& file) {
  const std::string ext = Lower(file.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

bool ReadPictureFrame(const fs::path& file, CameraFrame& frame, std::string& error) {
  const std::string ext = Lower(file.extension().string());
  if (ext == ".png") {
    auto t = ReadPng(file, error);
    if (!t) return false;
    frame.width = t->Width();
    frame.height = t->Height();
    frame.rgb.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3);
    const auto& px = t->Pixels();
    for (int y = 0; y < frame.height; ++y) {
      // The texture's rows run from the bottom, so they are flipped: in a picture 3 high, y = 0
      // reads row 2. Alpha, the fourth byte, is dropped.
      const uint8_t* src = px.data() + static_cast<size_t>(frame.height - 1 - y) * static_cast<size_t>(frame.width) * 4;
      uint8_t* dst = frame.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width) * 3;
      for (int x = 0; x < frame.width; ++x, src += 4, dst += 3) std::memcpy(dst, src, 3);
    }
    return true;
  }
  if (ext == ".jpg" || ext == ".jpeg") {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) return error = "the file cannot be opened", false;
    return ReadJpeg(f.get(), frame, error);
  }
  error = "not a PNG or JPEG file";
  return false;
}

PictureCamera::PictureCamera(fs::path path, float fieldOfViewX) : path_(std::move(path)), fieldOfViewX_(fieldOfViewX) {}

bool PictureCamera::Open(std::string& error) {
  Close();
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(path_, ec)) {
    for (const auto& e : fs::directory_iterator(path_, ec))
      if (e.is_regular_file() && IsPictureFile(e.path())) files.push_back(e.path());
    // Directory order is unspecified, hence the sort. Names compare as text, so "10.png" plays
    // before "2.png".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
      return a.filename().string() < b.filename().string();
    });
    if (files.empty()) return error = "the folder holds no PNG or JPEG pictures", false;
  } else if (fs::is_regular_file(path_, ec)) {
    files.push_back(path_);
  } else {
    return error = "no such file or folder", false;
  }
  for (const fs::path& f : files) {
    CameraFrame frame;
    std::string why;
    if (ReadPictureFrame(f, frame, why)) {
      frame.fieldOfViewX = fieldOfViewX_;
      pictures_.push_back(std::move(frame));
    } else {
      skipped_.push_back(f.filename().string() + ": " + why);
    }
  }
  // With a single file this reports why that file failed; with a folder, why the first in order
  // did.
  if (pictures_.empty()) return error = skipped_.empty() ? "no pictures" : skipped_.front(), false;
  return true;
}

void PictureCamera::Close() {
  pictures_.clear();
  skipped_.clear();
  started_ = false;
  lastSlot_ = -1;
}

std::optional<CameraFrame> PictureCamera::Take(double now, std::string&) {
  if (pictures_.empty()) return std::nullopt;
  if (!started_) started_ = true, start_ = now;
  // At 0.1 s this gives slot 3, which in a folder of 3 pictures is picture 0 again. The 1e-9 keeps
  // a product that rounds to just under a whole number from falling into the slot before.
  const long long slot = static_cast<long long>(std::floor((now - start_) * kFramesPerSecond + 1e-9));
  if (slot == lastSlot_) return std::nullopt;
  lastSlot_ = slot;
  CameraFrame frame = pictures_[static_cast<size_t>(slot) % pictures_.size()];
  frame.time = now;
  frame.index = ++count_;
  return frame;
}

}  // namespace platform
