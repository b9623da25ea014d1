#pragma once
// The window's events turned into the engine's: the mouse and touch fingers into the
// input service (in screen pixels through the letterbox), focus and minimising into the
// application paused and resumed, closing into quitting, Escape and F11 into their
// actions. Main thread only.

#include <functional>

#include "platform/backends/sdl/FingerIds.h"
#include "platform/backends/sdl/FocusTracker.h"

union SDL_Event;

namespace platform {

class Engine;
class Input;
class SdlWindow;

class EventPump {
 public:
  // scripted: only closing the window is taken, so that a session runs the same every time.
  EventPump(SdlWindow& window, bool scripted) : window_(window), scripted_(scripted) {}

  void Attach(Engine& engine);
  void SetEscapeHandler(std::function<void()> handler) { escape_ = std::move(handler); }
  // Handles every waiting event.
  void Pump();
  // One event, as Pump does: for tests that push their own.
  void Handle(const SDL_Event& event);

 private:
  void OnWindowEvent(const SDL_Event& e);
  void OnMouse(const SDL_Event& e);
  void OnFinger(const SDL_Event& e);
  void OnKey(const SDL_Event& e);
  void Paused(std::optional<bool> change);

  SdlWindow& window_;
  bool scripted_;
  Engine* engine_ = nullptr;
  Input* input_ = nullptr;
  std::function<void()> escape_;
  FocusTracker focus_;
  FingerIds fingers_;
  bool mouseHeld_ = false;  // a press that began on the picture
};

}  // namespace platform
