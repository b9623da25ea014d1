#include "platform/ui/EventTrigger.h"

namespace platform {

namespace {
EventTriggerType TypeOfKind(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Enter: return EventTriggerType::PointerEnter;
    case PointerEventKind::Exit: return EventTriggerType::PointerExit;
    case PointerEventKind::Down: return EventTriggerType::PointerDown;
    case PointerEventKind::Up: return EventTriggerType::PointerUp;
    case PointerEventKind::Click: return EventTriggerType::PointerClick;
    case PointerEventKind::InitializePotentialDrag: return EventTriggerType::InitializePotentialDrag;
    case PointerEventKind::BeginDrag: return EventTriggerType::BeginDrag;
    case PointerEventKind::Drag: return EventTriggerType::Drag;
    case PointerEventKind::EndDrag: return EventTriggerType::EndDrag;
  }
  return EventTriggerType::PointerClick;
}
}  // namespace

UIEvent<PointerEventData&>& EventTrigger::AddEntry(EventTriggerType type) {
  triggers.push_back({type, {}});
  return triggers.back().callback;
}

bool EventTrigger::Accepts(PointerEventKind kind) const {
  const EventTriggerType type = TypeOfKind(kind);
  for (const EventTriggerEntry& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
  // Entries added by an action wait for the next event. Adding keeps the entries in place
  // (a deque), so the entry being run is not moved under its own feet.
  const size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace platform
