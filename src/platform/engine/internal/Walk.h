#pragma once
// Walks of a hierarchy, for the engine's own files.

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

// Pre-order walk of an object's hierarchy. f must not change the hierarchy.
template <class F>
void Walk(Object& o, F&& f) {
  f(o);
  Transform* t = o.GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) Walk(*t->GetChild(i)->GetObject(), f);
}

}  // namespace platform
