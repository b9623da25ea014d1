#pragma once
// Polled input, as screens read it every frame: the primary pointer (the mouse, or the
// first finger on a touch screen), the fingers on the screen with their movement, and
// the way backends and scripted sessions feed them.
//
// Positions are in screen pixels from the bottom left corner (as cameras use them).
// Fed events are queued and take effect at the Input phase of the next frame, so that a
// press that arrives between frames is seen by every component in the same frame.
// Main thread only.

#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace platform {

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the previous frame
  Phase phase = Phase::Began;
};

class Input final : public EngineService {
 public:
  explicit Input(Engine& engine);
  ~Input() override;

  // ---- the primary pointer ----
  bool PointerDownThisFrame() const { return downThisFrame_; }
  bool PointerHeld() const { return held_; }
  bool PointerUpThisFrame() const { return upThisFrame_; }
  Vec2 PointerPosition() const { return position_; }
  Vec2 PointerDelta() const { return delta_; }
  // True when the primary pointer is a finger (touch screens, scripted fingers), false for
  // a mouse: a lifting finger leaves the element under it, a mouse button does not.
  bool PointerIsFinger() const { return pointerIsFinger_; }

  // ---- fingers ----
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& Touches() const { return touches_; }

  // ---- the mouse wheel ----
  // Steps the wheel turned this frame: positive away from the user (scrolling up).
  float WheelDelta() const { return wheel_; }

  // ---- feeding (backends and scripts) ----
  // The wheel turned by this many steps (positive away from the user).
  void QueueWheel(float steps) { pendingWheel_ += steps; }
  // The mouse: a button press, movement and release of the primary pointer.
  void QueueMouseDown(Vec2 position);
  void QueueMouseMove(Vec2 position);
  void QueueMouseUp(Vec2 position);
  // A finger: down, moved, up. The first finger down is also the primary pointer.
  void QueueFingerDown(int fingerId, Vec2 position);
  void QueueFingerMove(int fingerId, Vec2 position);
  void QueueFingerUp(int fingerId, Vec2 position);

  // The user interface has the first chance at a press: when a press lands on one of its
  // elements it claims it, and touch picking leaves that press alone. Reset by each press.
  void ClaimPress() { pressClaimed_ = true; }
  bool PressClaimed() const { return pressClaimed_; }

  // Work that reacts to the frame's input (the event system, touch picking) registers
  // here; handlers run in the order of their priority (lower first) after the polled
  // state of the frame is updated.
  void AddHandler(int priority, std::function<void()> handler);

 private:
  struct Event {
    enum Kind { MouseDown, MouseMove, MouseUp, FingerDown, FingerMove, FingerUp } kind;
    int finger;
    Vec2 position;
  };
  void Update();  // at the Input phase

  Engine& engine_;
  int phaseId_ = 0;
  std::vector<Event> queue_;
  bool downThisFrame_ = false, held_ = false, upThisFrame_ = false, pointerIsFinger_ = false;
  Vec2 position_{0, 0}, delta_{0, 0}, lastPosition_{0, 0};
  int primaryFinger_ = -1;
  bool pressClaimed_ = false;
  float wheel_ = 0, pendingWheel_ = 0;
  std::vector<Touch> touches_;
  std::vector<std::pair<int, std::function<void()>>> handlers_;
  // What a frame runs: a copy of handlers_ taken only when they changed, so a handler may
  // add another while it runs and no frame copies the list.
  std::vector<std::pair<int, std::function<void()>>> running_;
  bool handlersChanged_ = false;
};

}  // namespace platform
