/*
 * Rebuilds the list of fingers from the input service's touches at each update, carrying over by
 * finger id what was learned at the press. Gesture queries and FingerSelectable::IsSelected read
 * that list and keep no state of their own.
 */
#include "platform/ui/gestures/FingerGestures.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

FingerGestures::FingerGestures(Engine& engine) : engine_(engine) {
  engine_.GetService<EventSystem>();  // so that its handler runs first
  engine_.GetService<Input>().AddHandler(kInputPriority, [this] { Update(); });
}

void FingerGestures::Update() {
  const Input& in = engine_.GetService<Input>();
  const EventSystem& events = engine_.GetService<EventSystem>();
  std::vector<Finger> now;
  for (const Touch& t : in.Touches()) {
    // A finger leaves the list in the frame its touch ends, and what it selected goes with it.
    if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled) continue;
    auto old = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.fingerId; });
    Finger f;
    if (old != fingers_.end()) {
      f = *old;
    } else {
      f.id = t.fingerId;
      // Undoes this frame's movement: a touch now at (110, 50) that moved by (10, 0) started at
      // (100, 50).
      f.startPosition = t.position - t.deltaPosition;
      if (t.phase == Touch::Phase::Began) {
        const RaycastResult hit = events.Raycast(f.startPosition);
        f.startedOverUi = static_cast<bool>(hit);
        if (hit) f.selected = hit.graphic->GetObject()->GetComponentInParent<FingerSelectable>();
      }
    }
    f.position = t.position;
    f.delta = t.deltaPosition;
    now.push_back(f);
  }
  fingers_ = std::move(now);
}

std::optional<std::vector<Finger>> FingerGestures::GetFingers(bool ignoreOverUi, int requiredCount,
                                                              const FingerSelectable* requiredSelectable) const {
  std::vector<Finger> out;
  if (requiredSelectable) {
    // IsSelected also fails for a disabled element, even with a finger still held on it.
    if (!requiredSelectable->IsSelected()) return std::nullopt;
    for (const Finger& f : fingers_)
      if (f.selected.Get() == requiredSelectable) out.push_back(f);
  } else {
    for (const Finger& f : fingers_)
      if (!(ignoreOverUi && f.startedOverUi)) out.push_back(f);
  }
  if (out.empty()) return std::nullopt;
  // A requiredCount of 0 accepts one finger or more; 2 refuses both one and three.
  if (requiredCount > 0 && static_cast<int>(out.size()) != requiredCount) return std::nullopt;
  return out;
}

Vec2 FingerGestures::ScreenDelta(const std::vector<Finger>& fingers) {
  if (fingers.empty()) return {0, 0};
  Vec2 sum(0, 0);
  for (const Finger& f : fingers) sum += f.delta;
  // Two fingers moving by (10, 0) and (0, 0) give (5, 0).
  return sum / static_cast<float>(fingers.size());
}

bool FingerSelectable::IsSelected() const {
  const auto* g = GetEngine().FindService<FingerGestures>();
  if (!g || !IsActiveAndEnabled()) return false;
  for (const Finger& f : g->Fingers())
    if (f.selected.Get() == this) return true;
  return false;
}

// Starts the service along with the element, since a finger that is already down when the service
// begins selects nothing.
void FingerSelectable::OnCreate() { GetEngine().GetService<FingerGestures>(); }

}  // namespace platform
