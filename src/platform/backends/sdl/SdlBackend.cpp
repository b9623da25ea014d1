#include "platform/backends/sdl/SdlBackend.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/backends/sdl/EventPump.h"
#include "platform/backends/sdl/FrameClock.h"
#include "platform/backends/sdl/FramePacer.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlDevice.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/gl/FrameRenderer.h"
#include "platform/backends/sdl/gl/GlFrame.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

constexpr double kDefaultRate = 60;  // frames a second where nothing else tells

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SdlBackend::Impl {
  Impl(std::unique_ptr<SdlWindow> w, const Options& o)
      : window(std::move(w)),
        frame(window->Screen()),
        events(*window, o.scripted),
        chosenRate(o.frameRate),
        pacer(PacedRate()),
        clock(o.scripted ? 1.0 / (o.frameRate > 0 ? o.frameRate : kDefaultRate) : pacer.Period(), o.scripted),
        scripted(o.scripted) {}

  // The rate the window is held to: the one chosen, else the display's. SDL rounds the
  // display's to whole hertz (60 for 59.94 or 60.3): the limit sits half a hertz above,
  // so that where the swap does wait for the display, the pacer never holds a frame back
  // from a refresh slightly faster than the rounded rate.
  double PacedRate() const {
    if (chosenRate > 0) return chosenRate;
    const int refresh = window->RefreshRate();
    return refresh > 0 ? refresh + 0.5 : kDefaultRate;
  }

  void Draw() {
    if (!events.Showing() && !capture) return;  // nobody sees it: nothing to draw
    // Straight into the window when it has the frame's size, depth and stencil and can
    // be seen (a hidden window's pixels are not kept: a capture while hidden is drawn
    // apart).
    const bool direct = events.Showing() && window->HasDepthAndStencil();
    frame.Bind(direct ? std::optional<PixelSize>(window->DrawableSize()) : std::nullopt);
    if (renderer) {
      renderer->Draw();
    } else {  // the renderer could not be made (logged): the frame stays black
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (capture) {
      auto f = std::move(capture);
      capture = nullptr;
      f(frame.Read());
    }
  }

  // Declared in the order they are made; destroyed in reverse, the window (and with it
  // the context) last.
  std::unique_ptr<SdlWindow> window;
  GlFrame frame;
  EventPump events;
  double chosenRate;  // 0: the display's
  FramePacer pacer;
  FrameClock clock;
  bool scripted;
  uint64_t shown = 0;
  Engine* engine = nullptr;
  std::unique_ptr<FrameRenderer> renderer;
  std::function<void(std::unique_ptr<Texture>)> capture;
};

std::unique_ptr<SdlBackend> SdlBackend::Open(const Options& o, std::string& error) {
  auto window = SdlWindow::Open({o.title, o.device, o.dpi, o.fullscreen, !o.scripted, o.windowClass}, error);
  if (!window) return nullptr;
  try {
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::make_unique<Impl>(std::move(window), o)));
  } catch (const std::runtime_error& e) {
    error = std::string("no OpenGL 3.3 frame: ") + e.what();
    return nullptr;
  }
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlBackend::~SdlBackend() = default;

std::unique_ptr<Device> SdlBackend::MakeDevice() const {
  const PixelSize s = impl_->window->Screen();
  return std::make_unique<SdlDevice>(s.width, s.height, impl_->window->Dpi());
}

void SdlBackend::Attach(Engine& engine) {
  Impl& m = *impl_;
  m.engine = &engine;
  try {
    m.renderer = std::make_unique<FrameRenderer>(engine, m.window->Screen());
  } catch (const std::runtime_error& e) {
    engine.GetLog().Error(std::string("the renderer cannot start: ") + e.what());
  }
  m.events.Attach(engine);
  // A scripted session keeps the audio module's own device, which mixes in step with the
  // simulated clock: the same sound, and the same playing states, on every run.
  if (!m.scripted) engine.GetService<Audio>().SetDevice(std::make_unique<SdlAudioDevice>());
  engine.AddFramePhase(FramePhase::Render, [&m] { m.Draw(); });
  const PixelSize s = m.window->Screen();
  char rate[64];
  std::snprintf(rate, sizeof rate, m.scripted ? "%g frames a simulated second" : "up to %g frames a second",
                FrameRate());
  engine.GetLog().Info("window: screen " + std::to_string(s.width) + "x" + std::to_string(s.height) + " at " +
                       std::to_string(static_cast<int>(m.window->Dpi() + 0.5f)) + " dpi, " + rate + ", " +
                       m.window->Driver());
}

void SdlBackend::PumpEvents() { impl_->events.Pump(); }

double SdlBackend::NextFrameTime() { return impl_->clock.Next(Now()); }

void SdlBackend::Present() {
  Impl& m = *impl_;
  if (!m.events.Showing()) return;  // the pump waits for the window's events instead
  const PixelSize drawable = m.window->DrawableSize();
  m.frame.Present(drawable, Letterbox(m.window->Screen(), drawable));
  m.window->Swap();
  ++m.shown;
  if (m.scripted) return;
  if (m.events.TakeDisplayChanged()) m.pacer.SetRate(m.PacedRate());
  if (const double delay = m.pacer.Delay(Now()); delay > 0)
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
}

uint64_t SdlBackend::FramesShown() const { return impl_->shown; }

double SdlBackend::FrameRate() const { return 1.0 / (impl_->scripted ? impl_->clock.Step() : impl_->pacer.Period()); }

void SdlBackend::SetEscapeHandler(std::function<void()> handler) { impl_->events.SetEscapeHandler(std::move(handler)); }

void SdlBackend::CaptureNextFrame(std::function<void(std::unique_ptr<Texture>)> f) { impl_->capture = std::move(f); }

}  // namespace platform
