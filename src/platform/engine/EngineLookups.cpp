// Lookups over all loaded scenes.

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

bool Engine::IsActiveComponent(const Component& c) const {
  if (!c.GetObject()->ActiveInHierarchy()) return false;
  // A component that is not a Behaviour has no enabled flag, so its object's state alone decides.
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->Enabled();
}

void Engine::ForEachObject(bool includeInactive, const std::function<bool(Object&)>& f) const {
  // The active scene first, then the others, the kept objects last.
  std::vector<Scene*> order;
  // Runs from the back and stops before index 0: with three scenes it takes 2, then 1, and the
  // line below adds 0.
  for (size_t i = scenes_.size(); i-- > 1;) order.push_back(scenes_[i].get());
  order.push_back(scenes_.front().get());
  bool go = true;
  std::function<void(Transform*)> visit = [&](Transform* t) {
    Object& o = *t->GetObject();
    // Returning here skips the whole subtree, so children of an object marked for destruction are
    // not reported even if their own flag is unset.
    if (!go || o.destroying_) return;
    if (!includeInactive && !o.activeInHierarchy_) return;
    if (!f(o)) {
      go = false;
      return;
    }
    for (int i = 0; i < t->ChildCount() && go; ++i) visit(t->GetChild(i));
  };
  for (Scene* s : order)
    for (Transform* root : std::vector<Transform*>(s->roots_))
      if (go) visit(root);
}

Object* Engine::Find(std::string_view name) const {
  Object* found = nullptr;
  // On a match the comma expression stores the object and yields false, which ends the walk at the
  // first hit.
  ForEachObject(false, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
  return found;
}

Object* Engine::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject(false, [&](Object& o) { return o.CompareTag(tag) ? (found = &o, false) : true; });
  return found;
}

std::vector<Object*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  ForEachObject(false, [&](Object& o) {
    if (o.CompareTag(tag)) out.push_back(&o);
    return true;
  });
  return out;
}

}  // namespace platform
