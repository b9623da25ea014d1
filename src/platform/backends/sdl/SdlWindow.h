#pragma once
// The desktop window and its OpenGL 3.3 core context. Opening it is the one place that
// decides whether the desktop backend can run at all: without a display, or without
// OpenGL 3.3, it refuses with the one line to print.
//
// The engine's screen is fixed when the window opens: the size of the device the window
// stands for (--device), else the window's drawable. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/ScreenPresets.h"
#include "platform/backends/sdl/WindowLayout.h"

struct SDL_Window;

namespace platform {

struct WindowOptions {
  std::string title;
  std::optional<ScreenPreset> device;  // the device to stand for; nullopt: the window's own screen
  float dpi = 0;                       // > 0 overrides the density
  bool fullscreen = false;
  bool vsync = true;
  // The window's class (X11) or application id (Wayland), by which a desktop links the
  // window to its desktop entry; "": SDL's own (the program's file name). An
  // SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS set in the environment still wins.
  std::string windowClass;
};

class SdlWindow {
 public:
  // The line printed when there is no display to open a window on.
  static constexpr const char* kNoDisplay = "no display: run with --headless, or under xvfb-run";

  // Opens the window with its context current; nullptr with error set to one line when
  // it cannot.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The engine's screen in pixels and its density, as measured at start.
  PixelSize Screen() const { return screen_; }
  float Dpi() const { return dpi_; }
  // The window now, in window units and in drawable pixels.
  PixelSize WindowSize() const;
  PixelSize DrawableSize() const;
  // Its own framebuffer has the depth and stencil of the engine's frame (GlFrame.h), so
  // that a frame of its size can be drawn straight into it.
  bool HasDepthAndStencil() const { return depthAndStencil_; }
  // Window points to screen pixels through the current letterbox.
  WindowToScreen Mapping() const { return {screen_, WindowSize(), DrawableSize()}; }

  bool Fullscreen() const;
  bool Minimised() const;
  bool Hidden() const;
  void SetFullscreen(bool on);
  // Shows the frame drawn into the default framebuffer (waits for the display's refresh
  // when vertical sync is on).
  void Swap();
  // What the driver is: "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...)".
  const std::string& Driver() const { return driver_; }
  // The display's density from SDL, or 96 when it tells none.
  float DisplayDpi() const;
  // The refresh rate of the display the window is on, in whole hertz as SDL gives it
  // (rounded), or 0 when it tells none.
  int RefreshRate() const;
  uint32_t Id() const;
  SDL_Window* Handle() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  PixelSize screen_;
  float dpi_ = 96;
  std::string driver_;
  bool depthAndStencil_ = false;
};

}  // namespace platform
