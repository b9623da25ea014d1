#pragma once
// The desktop backend: the storybook in a window, drawn with OpenGL, with the mouse,
// touch screens and the keyboard as input. The program opens it, makes the engine's
// device from it, attaches it to the engine and then, every frame, pumps its events,
// asks it the frame's time, runs the frame and presents it:
//
//   auto backend = SdlBackend::Open(options, error);    // error: the one line to print
//   services.device = backend->MakeDevice();
//   Engine engine(std::move(services));                 // the backend outlives the engine
//   backend->Attach(engine);
//   while (...) { backend->PumpEvents(); engine.Frame(backend->NextFrameTime()); backend->Present(); }
//
// Input: the left mouse button is the primary pointer and touch fingers are fingers,
// both in screen pixels from the bottom left through the letterbox (a press on a bar
// beside the picture is no press); Escape calls the escape handler; F11 toggles full
// screen; the window losing its focus or being minimised or hidden pauses the
// application; closing the window asks the engine to quit.
//
// Pace: the window asks for vertical sync, and Present also sleeps until the next
// frame is due (FramePacer.h), so that where the swap does not wait for the display
// (Xvfb, some drivers) the loop still shows at most Options::frameRate frames a second:
// by default the display's refresh rate, 60 where it tells none. While the window is
// minimised or hidden nothing is drawn or shown, and the events are waited for instead.
//
// Sound goes to the sound card (none: silent, one error, the sources keep time).
//
// A scripted session (Options::scripted) runs on the simulated clock, as fast as the
// machine draws (no waiting for the display's refresh, no pacing), mixes its sound in
// step with that clock as a headless run does, draws every frame, and takes no input
// from the person at the window but its closing, so that it gives the same frames on
// every run. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/ScreenPresets.h"
#include "platform/device/Device.h"
#include "platform/render/Texture.h"

namespace platform {

class Engine;
class ScriptRunner;

class SdlBackend {
 public:
  struct Options {
    std::string title;
    std::string windowClass;             // links the window to its desktop entry (SdlWindow.h)
    std::optional<ScreenPreset> device;  // stand for this device's screen; nullopt: the window's own
    float dpi = 0;                       // > 0 overrides the density
    bool fullscreen = false;
    bool scripted = false;               // simulated clock, no input from the window (above)
    // Frames a second. Scripted: the simulated clock's steps (0: 60). Otherwise the most
    // the window shows (0: the display's refresh rate, 60 where it tells none).
    double frameRate = 0;
  };

  // Opens the window and its OpenGL 3.3 context. Without a display, or without OpenGL
  // 3.3, returns nullptr with error set to the one line to print.
  static std::unique_ptr<SdlBackend> Open(const Options& options, std::string& error);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The screen as measured when the window opened, its density and the system language.
  std::unique_ptr<Device> MakeDevice() const;
  // Draws the engine's frames from now on (at its Render phase) and feeds its input.
  // The backend must outlive the engine.
  void Attach(Engine& engine);
  // Adds the script command "screenshot FILE": the next frame as drawn, saved as PNG
  // (folders made as needed).
  void AddScriptCommands(ScriptRunner& runner);

  // Reads the window's waiting events (see above). Waits up to 0.1 s for one while the
  // window is minimised or hidden, so that a window nobody sees does not spin.
  void PumpEvents();
  // The time of the frame about to run: measured (capped at 0.1 s) or the fixed step.
  double NextFrameTime();
  // Shows the frame drawn last in the window, letterboxed (nothing while the window is
  // minimised or hidden); then, on the real clock, sleeps until the next frame is due.
  void Present();
  // Frames drawn and shown in the window so far.
  uint64_t FramesShown() const;
  // Frames a second: the most the window shows on the real clock, or the simulated
  // clock's steps in a scripted session.
  double FrameRate() const;

  // What Escape does: press the screen's home button where there is one, else its back
  // button. The program or the user interface sets it; nothing happens while none is set.
  void SetEscapeHandler(std::function<void()> handler);
  // Hands the next frame, as drawn, to f (the screenshot and the photo gallery's path).
  void CaptureNextFrame(std::function<void(std::unique_ptr<Texture>)> f);

 private:
  struct Impl;
  explicit SdlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
