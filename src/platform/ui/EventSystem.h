#pragma once
// The event system: turns the frame's polled input into pointer events of the user
// interface. It runs at the Input phase, as the first input handler (priority 0; touch
// picking of colliders comes after it and leaves alone the presses it claims).
//
// Each pointer is tracked on its own: the mouse, and every finger (a finger's id is its
// pointer id). For each pointer, every frame:
//
//   press    the topmost element under it (see Raycast) is found; when there is one and
//            this is the primary pointer's press, the press is claimed (Input::ClaimPress).
//            Enter goes to that element and its ancestors (a finger has no hover before);
//            Down goes to the nearest of them that takes it; the object that takes the
//            press is that one, else the nearest that takes Click. The nearest that takes
//            Drag becomes the drag target and gets InitializePotentialDrag.
//   move     Enter and Exit follow the element under the pointer: Exit goes to the objects
//            of the old chain (the element and its ancestors) that are not in the new
//            one, then Enter to those of the new chain not in the old. While pressed, once
//            the pointer is DragThreshold() pixels from the press (at once when a handler
//            cleared useDragThreshold), BeginDrag and then Drag on every frame it moves go
//            to the drag target, and the press can no longer be a click. When the drag
//            target is not the object that took the press (a button inside a scroll
//            view), that object gets Up at once.
//   release  Up goes to the object that took the press; Click follows when the nearest
//            click taker under the pointer now is that same object and the press did not
//            become a drag; EndDrag ends a drag. A finger then leaves: Exit goes to everything it
//            was over. The mouse stays where it is, over what it was over.
//
// Main thread only.

#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Input;

struct RaycastResult {
  Ref<Graphic> graphic;      // empty when nothing was hit
  Ref<Canvas> canvas;        // the root canvas of the graphic
  Vec3 worldPosition{0, 0, 0};  // where the pointer meets it
  explicit operator bool() const { return static_cast<bool>(graphic); }
};

class EventSystem final : public EngineService {
 public:
  static constexpr int kMousePointerId = -1;
  // A press becomes a drag after 10 pixels at 160 dpi, about 1.6 mm, whatever the density.
  static constexpr float kDragThresholdAt160Dpi = 10;

  explicit EventSystem(Engine& engine);
  ~EventSystem() override;

  // The elements under a screen point that take pointer events, topmost first: enabled
  // graphics that are raycast targets on active objects of enabled canvases, whose
  // rectangle holds the point, inside every rect mask above them, and whose canvas groups
  // block touches. Order as drawn (see Canvas.h).
  std::vector<RaycastResult> RaycastAll(Vec2 screen) const;
  // The topmost of them; empty when there is none.
  RaycastResult Raycast(Vec2 screen) const;

  // The state of a pointer: nullptr for a finger that is not down, or for the mouse
  // while the pointer is a finger.
  const PointerEventData* GetPointer(int pointerId) const;
  // True when that pointer is over an element that takes pointer events.
  bool IsPointerOverUI(int pointerId) const;
  // The drag threshold of this screen, in pixels.
  float DragThreshold() const;

 private:
  void Process();
  void ProcessMouse(Input& in);
  void ProcessFingers(Input& in);
  void Press(PointerEventData& p, bool primary);
  void Move(PointerEventData& p);
  void Drag(PointerEventData& p);
  void Release(PointerEventData& p, bool mayClick);
  void Hover(PointerEventData& p, Object* target);
  void Forget(int pointerId);

  Engine& engine_;
  std::map<int, PointerEventData> pointers_;
  bool mouseSeen_ = false;  // the mouse position has been seen once
  Vec2 lastMouse_{0, 0};
};

}  // namespace platform
