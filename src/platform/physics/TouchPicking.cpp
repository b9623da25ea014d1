/*
 * Turns pointer presses into OnTouchDown and OnTouchUp calls on the object whose collider lies
 * under the pointer. The constructor hooks OnInput into the input service; a press goes through
 * Pick, the object found is kept in pressed_ until the release, and Deliver passes the call to its
 * components. ColliderScreenPoint works the other way, from an object to a point that reaches it,
 * and uses Pick to confirm the point.
 */
#include "platform/physics/TouchPicking.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderList.h"

namespace platform {

TouchPicking::TouchPicking(Engine& engine) : engine_(engine) {
  engine_.GetService<Input>().AddHandler(kInputPriority, [this] { OnInput(); });
}

Object* TouchPicking::Pick(Vec2 screenPoint) const {
  const Physics* physics = engine_.FindService<Physics>();
  if (!physics) return nullptr;
  auto cameras = CamerasByDepth(engine_);
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
    if (auto hit = physics->RaycastFromCamera(**it, screenPoint)) return hit->collider->GetObject();
  return nullptr;
}

void TouchPicking::Deliver(Object& o, void (Component::*entry)()) {
  // A handler may add, remove or destroy components: go through the ones there now.
  std::vector<Ref<Component>> targets;
  for (const auto& c : o.Components()) targets.emplace_back(c.get());
  // Each Ref is resolved just before its call, so a component destroyed by an earlier handler is
  // skipped, and the checks see what earlier handlers switched off.
  for (const auto& r : targets) {
    Component* c = r.Get();
    if (!c || c->GetObject()->IsDestroying() || !c->GetObject()->ActiveInHierarchy()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled()) continue;
    engine_.Dispatch(c, [&] { (c->*entry)(); });
  }
}

void TouchPicking::OnInput() {
  const Input& input = engine_.GetService<Input>();
  if (input.PointerDownThisFrame()) {
    // A new press forgets the old object even when it is claimed or hits nothing; its release then
    // goes to nobody.
    pressed_.Reset();
    if (!input.PressClaimed())
      if (Object* o = Pick(input.PointerPosition())) {
        // Set before delivery, so a handler that asks Pressed() already gets this object.
        pressed_ = o;
        Deliver(*o, &Component::OnTouchDown);
      }
  }
  // Handled after the press, so a tap that starts and ends within one frame gets both calls in
  // order.
  if (input.PointerUpThisFrame()) {
    // Cleared before delivery, so Pressed() is already null inside OnTouchUp.
    Ref<Object> released = pressed_;
    pressed_.Reset();
    if (Object* o = released.Get()) Deliver(*o, &Component::OnTouchUp);
  }
}

bool ColliderScreenPoint(Engine& engine, Object& object, Vec2& out) {
  const Collider* collider = nullptr;
  for (const Collider* c : object.GetComponents<Collider>())
    if (c->IsActiveAndEnabled()) {
      collider = c;
      break;
    }
  if (!collider) return false;
  const Vec3 centre = collider->WorldCenter();
  const TouchPicking& picking = engine.GetService<TouchPicking>();
  auto cameras = CamerasByDepth(engine);
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    const Vec3 s = (*it)->WorldToScreenPoint(centre);
    if (s.z < (*it)->nearClipPlane || s.z > (*it)->farClipPlane) continue;
    const Vec2 point(s.x, s.y);
    // A real pick rejects a centre covered by another object's collider; the next camera down is
    // then tried.
    if (picking.Pick(point) == &object) {
      out = point;
      return true;
    }
  }
  return false;
}

}  // namespace platform
