#pragma once
// Touch picking: a press of the primary pointer on an object's collider is delivered to
// that object's components (OnTouchDown), and the release of that press to the same
// object wherever the pointer then is (OnTouchUp). Presses that the user interface claimed
// (Input::ClaimPress: its event system runs first) are left alone.
//
// The press goes to the object of the nearest collider under the pointer, seen through the
// enabled cameras from the topmost (highest depth) down: the first camera whose view holds
// a collider there wins, and only layers in its culling mask count. Components get the
// calls through the engine, so one that throws is logged and the others still get theirs;
// a disabled behaviour gets none.
//
// The engine makes this service when the first collider comes alive. Main thread only.

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace platform {

class TouchPicking final : public EngineService {
 public:
  // Touch picking runs after the user interface's event system (priority 0).
  static constexpr int kInputPriority = 10;

  explicit TouchPicking(Engine& engine);

  // The object a press at this screen point would reach now, or nullptr.
  Object* Pick(Vec2 screenPoint) const;
  // The object holding the current press (until its release), or nullptr.
  Object* Pressed() const { return pressed_.Get(); }

 private:
  void OnInput();
  void Deliver(Object& o, void (Component::*entry)());
  Engine& engine_;
  Ref<Object> pressed_;
};

// Where a tap reaches the object's collider: the screen point of the centre of its first
// enabled collider, when a camera shows it there and a press at that point would be picked
// for this object (nothing nearer in front of it). For scripted taps; false otherwise.
bool ColliderScreenPoint(Engine& engine, Object& object, Vec2& out);

}  // namespace platform
