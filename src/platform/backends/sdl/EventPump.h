#pragma once
// The window's events turned into the engine's: the mouse and touch fingers into the
// input service (in screen pixels through the letterbox), focus, minimising and hiding
// into the application paused and resumed, closing into quitting, Escape and F11 into
// their actions. It also keeps whether the window can be seen at all, for the backend,
// which draws nothing while it cannot. Main thread only.

#include <functional>
#include <optional>
#include <utility>

#include "platform/backends/sdl/FingerIds.h"
#include "platform/backends/sdl/FocusTracker.h"

union SDL_Event;

namespace platform {

class Engine;
class Input;
class SdlWindow;

class EventPump {
 public:
  // scripted: only closing the window is taken, so that a session runs the same every
  // time (its window always counts as seen).
  EventPump(SdlWindow& window, bool scripted);

  void Attach(Engine& engine);
  void SetEscapeHandler(std::function<void()> handler) { escape_ = std::move(handler); }
  // Handles every waiting event. While the window cannot be seen, first waits up to
  // 0.1 s for one, so that a hidden window's loop does not spin.
  void Pump();
  // One event, as Pump does: for tests that push their own.
  void Handle(const SDL_Event& event);

  // The window can be seen: neither minimised nor hidden (as its flags were when the
  // pump was made, then as its events told).
  bool Showing() const { return scripted_ || (!hidden_ && !minimised_); }
  // True once after the window moved to another display, whose refresh rate may differ.
  bool TakeDisplayChanged() { return std::exchange(displayChanged_, false); }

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
  bool hidden_ = false, minimised_ = false;
  bool displayChanged_ = false;
};

}  // namespace platform
