/*
 * Drains SDL's queue on each Pump and passes every event to Handle, which sorts it by type to the
 * window, mouse, finger or key handler. Until Attach supplies the engine and its input service, a
 * quit does nothing and pointer input is dropped. Window events update the visibility that decides
 * whether the next Pump waits, and reach the engine as a pause or resume only when the focus
 * tracker reports a change.
 */
#include "platform/backends/sdl/EventPump.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace platform {

namespace {

// SDL's coordinates are of the top left corner of a window unit: its centre is meant.
Vec2 Centre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

}  // namespace

EventPump::EventPump(SdlWindow& window, bool scripted)
    : window_(window), scripted_(scripted), hidden_(window.Hidden()), minimised_(window.Minimised()) {}

void EventPump::Attach(Engine& engine) {
  engine_ = &engine;
  input_ = &engine.GetService<Input>();
}

void EventPump::Pump() {
  // A window nobody sees is not drawn: wait for its next event instead of running empty
  // frames as fast as the machine goes.
  if (!Showing()) SDL_WaitEventTimeout(nullptr, 100);
  // The wait above was given no event to fill, so what it found is still queued for this loop.
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void EventPump::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      if (engine_) engine_->Quit();
      break;
    case SDL_WINDOWEVENT: OnWindowEvent(e); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: OnMouse(e); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: OnFinger(e); break;
    case SDL_KEYDOWN: OnKey(e); break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports its movement reversed, so the sign is turned back: a flipped y of
      // -1 is queued as 1.
      if (input_ && !scripted_)
        input_->QueueWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    default: break;
  }
}

void EventPump::Paused(std::optional<bool> change) {
  if (change && engine_) engine_->SetApplicationPaused(*change);
}

void EventPump::OnWindowEvent(const SDL_Event& e) {
  if (scripted_ || e.window.windowID != window_.Id()) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: Paused(focus_.SetFocused(true)); return;
    case SDL_WINDOWEVENT_FOCUS_LOST: Paused(focus_.SetFocused(false)); return;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: displayChanged_ = true; return;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
    case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
    default: return;
  }
  // Only changes of visibility get here. Hidden and minimised count as one state: a minimised
  // window that is then hidden pauses once, and showing it while still minimised resumes nothing.
  Paused(focus_.SetMinimised(!Showing()));
}

void EventPump::OnMouse(const SDL_Event& e) {
  if (scripted_ || !input_) return;
  // Touch screens also send mouse events made from the fingers: the fingers come in as
  // fingers, so these would count every tap twice.
  const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
  if (which == SDL_TOUCH_MOUSEID) return;
  const WindowToScreen map = window_.Mapping();
  if (e.type == SDL_MOUSEMOTION) {
    const Vec2 at = Centre(e.motion.x, e.motion.y);
    // A drag that began on the picture continues past its edge, clamped; with no press held, a
    // move that Map gives no point for is dropped.
    if (mouseHeld_)
      input_->QueueMouseMove(map.MapClamped(at));
    else if (auto p = map.Map(at))
      input_->QueueMouseMove(*p);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  const Vec2 at = Centre(e.button.x, e.button.y);
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // A press off the picture does not set mouseHeld_, so its release queues no up without a down.
    if (auto p = map.Map(at)) {
      mouseHeld_ = true;
      input_->QueueMouseDown(*p);
    }
  } else if (mouseHeld_) {
    mouseHeld_ = false;
    input_->QueueMouseUp(map.MapClamped(at));
  }
}

void EventPump::OnFinger(const SDL_Event& e) {
  if (scripted_ || !input_) return;
  const WindowToScreen map = window_.Mapping();
  const Vec2 at = map.WindowPointOfFraction({e.tfinger.x, e.tfinger.y});
  const int64_t device = e.tfinger.touchId, finger = e.tfinger.fingerId;
  if (e.type == SDL_FINGERDOWN) {
    // A number is taken only when the touch lands on the picture. A finger that came down outside
    // stays unknown to fingers_, so its later moves and lift are dropped.
    if (auto p = map.Map(at)) input_->QueueFingerDown(fingers_.Down(device, finger), *p);
  } else if (e.type == SDL_FINGERMOTION) {
    if (auto n = fingers_.Find(device, finger)) input_->QueueFingerMove(*n, map.MapClamped(at));
  } else if (auto n = fingers_.Up(device, finger)) {
    input_->QueueFingerUp(*n, map.MapClamped(at));
  }
}

void EventPump::OnKey(const SDL_Event& e) {
  // A held key sends repeated downs, which would flip fullscreen back and forth while F11 is held.
  if (scripted_ || e.key.repeat) return;
  switch (e.key.keysym.sym) {
    case SDLK_ESCAPE:
      if (escape_) escape_();
      break;
    case SDLK_F11: window_.SetFullscreen(!window_.Fullscreen()); break;
    default: break;
  }
}

}  // namespace platform
