/*
 * Finds which components take a pointer event and calls the matching handler on them. One test,
 * TakesEvent, decides this both for the search up the hierarchy and for the delivery, so an object
 * found by the search is one that had a taker at that moment. An event sent upwards goes to the
 * nearest such object alone and does not travel on to its ancestors.
 */
#include "platform/ui/EventDispatch.h"

#include <exception>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace platform {

namespace {

bool Implements(const Component& c, PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Enter: return dynamic_cast<const IPointerEnterHandler*>(&c);
    case PointerEventKind::Exit: return dynamic_cast<const IPointerExitHandler*>(&c);
    case PointerEventKind::Down: return dynamic_cast<const IPointerDownHandler*>(&c);
    case PointerEventKind::Up: return dynamic_cast<const IPointerUpHandler*>(&c);
    case PointerEventKind::Click: return dynamic_cast<const IPointerClickHandler*>(&c);
    case PointerEventKind::InitializePotentialDrag: return dynamic_cast<const IInitializePotentialDragHandler*>(&c);
    case PointerEventKind::BeginDrag: return dynamic_cast<const IBeginDragHandler*>(&c);
    case PointerEventKind::Drag: return dynamic_cast<const IDragHandler*>(&c);
    case PointerEventKind::EndDrag: return dynamic_cast<const IEndDragHandler*>(&c);
  }
  return false;
}

// The casts are to references and throw when the interface is missing, so call this only for a
// component that has passed TakesEvent for the same kind.
void Deliver(Component& c, PointerEventKind kind, PointerEventData& e) {
  switch (kind) {
    case PointerEventKind::Enter: dynamic_cast<IPointerEnterHandler&>(c).OnPointerEnter(e); break;
    case PointerEventKind::Exit: dynamic_cast<IPointerExitHandler&>(c).OnPointerExit(e); break;
    case PointerEventKind::Down: dynamic_cast<IPointerDownHandler&>(c).OnPointerDown(e); break;
    case PointerEventKind::Up: dynamic_cast<IPointerUpHandler&>(c).OnPointerUp(e); break;
    case PointerEventKind::Click: dynamic_cast<IPointerClickHandler&>(c).OnPointerClick(e); break;
    case PointerEventKind::InitializePotentialDrag:
      dynamic_cast<IInitializePotentialDragHandler&>(c).OnInitializePotentialDrag(e);
      break;
    case PointerEventKind::BeginDrag: dynamic_cast<IBeginDragHandler&>(c).OnBeginDrag(e); break;
    case PointerEventKind::Drag: dynamic_cast<IDragHandler&>(c).OnDrag(e); break;
    case PointerEventKind::EndDrag: dynamic_cast<IEndDragHandler&>(c).OnEndDrag(e); break;
  }
}

}  // namespace

bool TakesEvent(const Component& c, PointerEventKind kind) {
  if (!c.GetObject()->ActiveInHierarchy()) return false;
  // Only behaviours are asked whether they are enabled; any other component needs just an active
  // object.
  if (const auto* b = dynamic_cast<const Behaviour*>(&c); b && !b->IsActiveAndEnabled()) return false;
  if (!Implements(c, kind)) return false;
  // A filter can turn down a kind its component implements, but cannot add one it does not.
  if (const auto* f = dynamic_cast<const IEventFilter*>(&c)) return f->Accepts(kind);
  return true;
}

bool SendEvent(Object& target, PointerEventKind kind, PointerEventData& e) {
  // The takers are gathered before any handler runs, and held by Ref, because a handler may
  // destroy or switch off components of this very object.
  std::vector<Ref<Component>> takers;
  for (Component* c : target.GetComponents<Component>())
    if (TakesEvent(*c, kind)) takers.emplace_back(c);
  for (const Ref<Component>& r : takers) {
    Component* c = r.Get();
    if (!c || !TakesEvent(*c, kind)) continue;  // an earlier handler switched it off
    c->GetEngine().Dispatch(c, [&] { Deliver(*c, kind, e); });
  }
  // True means somebody took the event when it was sent, even if an earlier handler then kept a
  // later taker from getting it.
  return !takers.empty();
}

Object* FindEventHandler(Object* start, PointerEventKind kind) {
  for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent())
    for (Component* c : t->GetObject()->GetComponents<Component>())
      if (TakesEvent(*c, kind)) return t->GetObject();
  return nullptr;
}

Ref<Object> SendEventUpwards(Object* start, PointerEventKind kind, PointerEventData& e) {
  // Held by Ref because the handlers may destroy the object; the caller should check the result,
  // which is also empty when nothing takes the event.
  Ref<Object> handler = FindEventHandler(start, kind);
  if (Object* h = handler.Get()) SendEvent(*h, kind, e);
  return handler;
}

}  // namespace platform
