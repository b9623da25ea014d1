#pragma once
// Delivery of one pointer event to the components that take it. Components of inactive
// objects, disabled behaviours and components being destroyed take nothing; an exception
// thrown by a handler is logged with its component and the delivery goes on.

#include "platform/engine/Handle.h"
#include "platform/ui/EventHandlers.h"

namespace platform {

class Component;

// True when the component takes events of this kind.
bool TakesEvent(const Component& c, PointerEventKind kind);
// Sends the event to every component of target that takes it; false when none does.
bool SendEvent(Object& target, PointerEventKind kind, PointerEventData& e);
// The nearest object, start first and then its ancestors, that takes this kind of event;
// nullptr when none does.
Object* FindEventHandler(Object* start, PointerEventKind kind);
// Sends the event to FindEventHandler(start, kind) and returns that object (empty when
// there was none, or when the handler destroyed it at once).
Ref<Object> SendEventUpwards(Object* start, PointerEventKind kind, PointerEventData& e);

}  // namespace platform
