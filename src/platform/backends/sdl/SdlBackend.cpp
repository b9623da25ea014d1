#include "platform/backends/sdl/SdlBackend.h"

#include <epoxy/gl.h>

#include <chrono>
#include <stdexcept>

#include "platform/audio/Audio.h"
#include "platform/backends/sdl/EventPump.h"
#include "platform/backends/sdl/FrameClock.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlDevice.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/gl/FrameRenderer.h"
#include "platform/backends/sdl/gl/GlFrame.h"
#include "platform/engine/Engine.h"

namespace platform {

struct SdlBackend::Impl {
  Impl(std::unique_ptr<SdlWindow> w, const Options& o)
      : window(std::move(w)),
        frame(window->Screen()),
        events(*window, o.scripted),
        clock(o.frameTime, o.scripted),
        scripted(o.scripted) {}

  void Draw() {
    frame.Bind();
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
  FrameClock clock;
  bool scripted;
  Engine* engine = nullptr;
  std::unique_ptr<FrameRenderer> renderer;
  std::function<void(std::unique_ptr<Texture>)> capture;
};

std::unique_ptr<SdlBackend> SdlBackend::Open(const Options& o, std::string& error) {
  auto window = SdlWindow::Open({o.title, o.device, o.dpi, o.fullscreen, !o.scripted}, error);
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
  engine.GetLog().Info("window: screen " + std::to_string(s.width) + "x" + std::to_string(s.height) + " at " +
                       std::to_string(static_cast<int>(m.window->Dpi() + 0.5f)) + " dpi, " + m.window->Driver());
}

void SdlBackend::PumpEvents() { impl_->events.Pump(); }

double SdlBackend::NextFrameTime() {
  using namespace std::chrono;
  return impl_->clock.Next(duration<double>(steady_clock::now().time_since_epoch()).count());
}

void SdlBackend::Present() {
  Impl& m = *impl_;
  const PixelSize drawable = m.window->DrawableSize();
  m.frame.Present(drawable, Letterbox(m.window->Screen(), drawable));
  m.window->Swap();
}

void SdlBackend::SetEscapeHandler(std::function<void()> handler) { impl_->events.SetEscapeHandler(std::move(handler)); }

void SdlBackend::CaptureNextFrame(std::function<void(std::unique_ptr<Texture>)> f) { impl_->capture = std::move(f); }

}  // namespace platform
