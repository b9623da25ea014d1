#pragma once
// Pointer events of the user interface and the interfaces of the components that take
// them. A component takes an event by deriving from its interface:
//
//   class Card : public Behaviour, public IPointerClickHandler, public IPointerExitHandler {
//     void OnPointerClick(PointerEventData& e) override;
//     void OnPointerExit(PointerEventData& e) override;
//   };
//
// See EventSystem.h for which element gets which event, and when. Handlers run on the main
// thread during the Input phase of the frame.

#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace platform {

class Object;
class Graphic;

enum class PointerEventKind {
  Enter,
  Exit,
  Down,
  Up,
  Click,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
};

// One pointer (the mouse, or one finger) as the event system tracks it; handlers get it
// with every event and may change the fields marked so.
struct PointerEventData {
  int pointerId = 0;            // a finger's id, or EventSystem::kMousePointerId
  bool isFinger = false;
  Vec2 position{0, 0};          // screen pixels from the bottom left corner
  Vec2 delta{0, 0};             // movement since the previous frame
  Vec2 pressPosition{0, 0};     // where the press began
  Vec2 dragStartPosition{0, 0}; // where the drag began: where the pointer passed the threshold
  bool pressed = false;         // the pointer is down

  Ref<Object> pointerEnter;     // the element under the pointer that last got Enter
  std::vector<Ref<Object>> hovered;  // that element and its ancestors that got Enter
  Ref<Object> pointerPress;     // the object that took the press (Down, else Click)
  Ref<Object> rawPointerPress;  // the element the press landed on
  Ref<Object> pointerDrag;      // the object that takes this press's drag; a drag handler
                                // may empty it to end the drag itself (no EndDrag follows)
  Ref<Graphic> pointerCurrentRaycast;  // the topmost element under the pointer now
  Ref<Graphic> pointerPressRaycast;    // the topmost element under the press
  Vec3 worldPosition{0, 0, 0};  // where the pointer meets the element under it, in its world
  bool dragging = false;        // BeginDrag was sent
  bool eligibleForClick = false;  // the release may still be a click
  bool useDragThreshold = true;   // a potential-drag handler may clear it to drag at once
  bool used = false;              // set by Use(); for handlers that want to tell others
  void Use() { used = true; }
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// When a press may become a drag of this object (before the drag threshold is passed).
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// Taking Drag is what makes an object the target of the drags that start inside it.
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A component that implements handler interfaces but takes only some kinds of event (an
// event trigger with entries for a few of them): the others pass on to its ancestors.
struct IEventFilter {
  virtual ~IEventFilter() = default;
  virtual bool Accepts(PointerEventKind kind) const = 0;
};

}  // namespace platform
