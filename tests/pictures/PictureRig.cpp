/*
 * Opens a scripted window, builds an engine on its device and steps the two together. The window
 * comes first because the engine's services take their device from it; the engine is attached to
 * it last. All frames go through Frames, which Capture uses to draw the one it has asked for, and
 * Shot passes that picture through a file. Setup, capture and file failures throw
 * std::runtime_error. The free functions read and compare single colours.
 */
#include "PictureRig.h"


#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "platform/render/Pictures.h"
#include "platform/render/Png.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps parallel runs apart and the counter the rigs within one run. An old folder
// under the same name is emptied first.
fs::path FreshDir() {
  static std::atomic<int> n{0};
  fs::path d = fs::temp_directory_path() / ("tavik-picture-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

}  // namespace

PictureRig::PictureRig() : PictureRig(Config{}) {}

PictureRig::PictureRig(const Config& config) : dir_(FreshDir()) {
  platform::SdlBackend::Options o;
  o.title = "picture test";
  o.device = config.device;
  o.dpi = config.dpi;
  o.scripted = true;
  std::string error;
  backend_ = platform::SdlBackend::Open(o, error);
  if (!backend_) throw std::runtime_error("the window does not open: " + error);
  platform::EngineServices s;
  s.device = backend_->MakeDevice();
  s.store = std::make_unique<platform::Store>(dir_ / "settings.json");
  s.resources = std::make_unique<platform::Resources>(TAVIK_PACK_DIR);
  s.seed = 1234;
  s.logOutput = nullptr;
  engine_ = std::make_unique<platform::Engine>(std::move(s));
  capture_ = std::make_unique<platform::LogCapture>(engine_->GetLog());
  platform::RegisterPictureLoaders(*engine_);
  backend_->Attach(*engine_);
}

PictureRig::~PictureRig() {
  // The log capture goes before the engine it listens to, and the engine before its window. The
  // folder goes last, as the store's file lies in it; the error code keeps the destructor from
  // throwing.
  capture_.reset();
  engine_.reset();
  backend_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void PictureRig::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    backend_->PumpEvents();
    engine_->Frame(backend_->NextFrameTime());
    backend_->Present();
  }
}

std::shared_ptr<platform::Texture> PictureRig::Capture() {
  std::unique_ptr<platform::Texture> drawn;
  // The callback writes to a local, so the frame must run before this method returns.
  backend_->CaptureNextFrame([&drawn](std::unique_ptr<platform::Texture> t) { drawn = std::move(t); });
  Frames(1);
  if (!drawn) throw std::runtime_error("no frame was captured");
  return drawn;
}

std::shared_ptr<platform::Texture> PictureRig::Shot(const std::string& name) {
  const std::shared_ptr<platform::Texture> drawn = Capture();
  const fs::path file = fs::path(PICTURE_OUT_DIR) / (name + ".png");
  fs::create_directories(file.parent_path());
  std::string error;
  if (!platform::SavePng(*drawn, file, error)) throw std::runtime_error("cannot write " + file.string() + ": " + error);
  auto read = platform::ReadPng(file, error);
  if (!read) throw std::runtime_error("cannot read back " + file.string() + ": " + error);
  return read;
}

unsigned PixelAt(const platform::Texture& picture, int x, int y) {
  // Four bytes a pixel, row by row: at width 100, pixel (3, 2) starts at byte 812.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.Width()) + static_cast<size_t>(x)) * 4;
  const auto& p = picture.Pixels();
  return (unsigned{p[i]} << 16) | (unsigned{p[i + 1]} << 8) | unsigned{p[i + 2]};
}

bool Near(unsigned a, unsigned b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

std::string Hex(unsigned rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", rgb & 0xFFFFFF);
  return s;
}
