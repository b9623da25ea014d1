#pragma once
// A desktop window with an engine attached, for picture tests: the screen of a device
// preset (a 10-inch tablet unless told; none: the window's own), the simulated clock, the resource pack of the
// build tree, a settings file in a fresh folder, quiet output and a capture of every log
// line. A scene is built in the test, frames run, and Shot() gives the frame as drawn,
// written as PNG under the build tree and read back from the file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/ScreenPresets.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"

class PictureRig {
 public:
  struct Config {
    std::optional<platform::ScreenPreset> device = platform::kTabletPreset;
    float dpi = 0;
  };
  PictureRig();
  explicit PictureRig(const Config& config);
  ~PictureRig();

  platform::Engine& operator*() { return *engine_; }
  platform::Engine* operator->() { return engine_.get(); }
  platform::SdlBackend& Backend() { return *backend_; }
  platform::LogCapture& Log() { return *capture_; }

  // Runs n frames of 1/60 s, each shown in the window.
  void Frames(int n);
  // Runs one frame and returns it as drawn: saved as PICTURE_OUT_DIR/NAME.png, read back.
  std::shared_ptr<platform::Texture> Shot(const std::string& name);
  // Runs one frame and returns it as drawn, without writing it anywhere (for tests that
  // compare many frames).
  std::shared_ptr<platform::Texture> Capture();

 private:
  std::filesystem::path dir_;
  std::unique_ptr<platform::SdlBackend> backend_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::LogCapture> capture_;
};

// A pixel of a picture, x and y from the bottom left, as 0xRRGGBB.
unsigned PixelAt(const platform::Texture& picture, int x, int y);
// True when every channel of two 0xRRGGBB colours differs by at most tolerance.
bool Near(unsigned a, unsigned b, int tolerance = 2);
// "#RRGGBB", for messages.
std::string Hex(unsigned rgb);
