#include "platform/backends/sdl/SdlWindow.h"

#include <epoxy/gl.h>

#include <cstdlib>

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace platform {

namespace {

// The window opened when no device is named: a 16:10 screen like the tablet's.
constexpr PixelSize kDefaultWindow{1280, 800};
// Windows fit in this share of the desktop, with room left for the window's frame and
// the desktop's panels.
constexpr double kDesktopShare = 0.9;

std::string GlString(GLenum name) {
  const auto* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

std::string DriverOfCurrentContext() { return "OpenGL " + GlString(GL_VERSION) + " on " + GlString(GL_RENDERER); }

// What the driver gives when nothing in particular is asked for: for the message of a
// machine without OpenGL 3.3.
std::string OfferedWithoutRequirements(SDL_Window* window) {
  SDL_GL_ResetAttributes();
  SDL_GLContext probe = SDL_GL_CreateContext(window);
  if (!probe) return std::string("no context at all (") + SDL_GetError() + ")";
  std::string offered = DriverOfCurrentContext();
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(probe);
  return offered;
}

// The video drivers worth trying: those of a display server the environment names, and
// the console's. SDL would also fall back on its windowless drivers, which open a
// "window" nobody sees, and probe a Wayland server that is not there, printing its own
// complaint. SDL_VIDEODRIVER in the environment still decides when it is set.
std::string VideoDrivers() {
  std::string list;
  auto add = [&list](const char* d) {
    if (!list.empty()) list += ',';
    list += d;
  };
  if (const char* x = std::getenv("DISPLAY"); x && *x) add("x11");
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) add("wayland");
  add("kmsdrm");
  return list;
}

void AskForCoreContext(bool depthAndStencil) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Frames are drawn into a framebuffer of their own, or straight into the window's when
  // it has the frame's size (see GlFrame.h): that one needs the same depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthAndStencil ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthAndStencil ? 8 : 0);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& o, std::string& error) {
  // The program's own signal handlers end the run; SDL's would only add a second path.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window that loses its focus in full screen stays, as a child's app would.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoDrivers().c_str());
  // SDL takes the window's class from the environment when its video starts (SDL 2.26
  // has no hint for it); overwrite 0 leaves a value the user set.
  if (!o.windowClass.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.windowClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.windowClass.c_str(), 0);
  }
  // The name volume controls and screensaver inhibitors show.
  SDL_SetHint(SDL_HINT_APP_NAME, o.title.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = kNoDisplay;
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());

  PixelSize room = kDefaultWindow;
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
    room = {static_cast<int>(usable.w * kDesktopShare), static_cast<int>(usable.h * kDesktopShare)};
  const PixelSize wanted = o.device ? PixelSize{o.device->width, o.device->height} : kDefaultWindow;
  const PixelSize size = FitInside(wanted, room);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A display without a visual that has depth and stencil still gets a window: its
  // frames are then always drawn apart and copied in.
  for (bool depthAndStencil : {true, false}) {
    AskForCoreContext(depthAndStencil);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                  size.height, flags);
    if (w->window_) break;
  }
  if (!w->window_) {
    error = std::string("no OpenGL 3.3: the video driver opens no OpenGL window (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_ || epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    if (w->context_) {
      SDL_GL_MakeCurrent(w->window_, nullptr);
      SDL_GL_DeleteContext(w->context_);
      w->context_ = nullptr;
    }
    error = "no OpenGL 3.3: the driver offers " + OfferedWithoutRequirements(w->window_);
    return nullptr;
  }
  w->driver_ = DriverOfCurrentContext();
  int depth = 0, stencil = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  w->depthAndStencil_ = depth >= 24 && stencil >= 8;
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);  // a driver that cannot choose keeps its own

  w->screen_ = o.device ? PixelSize{o.device->width, o.device->height} : w->DrawableSize();
  w->dpi_ = o.dpi > 0 ? o.dpi : (o.device ? o.device->dpi : w->DisplayDpi());
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize SdlWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

PixelSize SdlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

bool SdlWindow::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlWindow::Minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

bool SdlWindow::Hidden() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0; }

void SdlWindow::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }

float SdlWindow::DisplayDpi() const {
  float diagonal = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && diagonal > 0) return diagonal;
  return 96;  // the desktop's customary density: 0 would make every physical size infinite
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 0;
}

uint32_t SdlWindow::Id() const { return SDL_GetWindowID(window_); }

}  // namespace platform
