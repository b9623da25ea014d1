#pragma once
// Event triggers: lists of actions run when a pointer event reaches an element, entry by
// entry in the order they were added (several entries may share one kind: each runs). An
// event trigger takes only the kinds it has entries for; the others go on to its
// ancestors, so a trigger with a pointer-down entry inside a scroll view does not stop
// the view from being dragged.

#include <deque>

#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace platform {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  InitializePotentialDrag = 5,
  BeginDrag = 6,
  Drag = 7,
  EndDrag = 8,
};

struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  UIEvent<PointerEventData&> callback;
};

// The entries; copies of the object keep their persistent actions, pointed into the copy.
// Adding an entry leaves the others where they are.
struct EventTriggerEntries : std::deque<EventTriggerEntry> {
  void RemapRefs(const RefRemap& map) {
    for (EventTriggerEntry& e : *this) e.callback.RemapRefs(map);
  }
};

class EventTrigger : public Behaviour,
                     public IEventFilter,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  TAVIK_COMPONENT(EventTrigger, Behaviour)
  static void Describe(TypeBuilder<EventTrigger>& t) { t.Field("triggers", &EventTrigger::triggers); }

  EventTriggerEntries triggers;

  // Adds an entry of that kind and returns its actions, to add to.
  UIEvent<PointerEventData&>& AddEntry(EventTriggerType type);

  bool Accepts(PointerEventKind kind) const override;
  void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

 private:
  void Run(EventTriggerType type, PointerEventData& e);
};

}  // namespace platform
