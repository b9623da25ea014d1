// Destruction: deferred to the end of the frame, or at once. Either way the entry points
// run first (OnDisable, then OnDestroy), then every handle empties; the memory itself goes
// at the next safe point, when no loop of the engine or of component code can hold it.

#include <algorithm>

#include "internal/Scheduler.h"
#include "internal/Walk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

void Engine::Destroy(Object* object) {
  if (!object || object->destroying_ || !object->Alive()) return;
  object->destroying_ = true;
  destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroying_ || !component->Alive()) return;
  if (component == component->GetObject()->GetTransform()) {
    log_.Error("a transform cannot be destroyed apart from its object '" + component->Name() + "'");
    return;
  }
  component->destroying_ = true;
  destroyComponentQueue_.push_back(component);
}

void Engine::DestroyImmediate(Object* object) {
  // An object in a destruction under way is going already.
  if (!object || !object->Alive() || object->freeing_) return;
  object->destroying_ = true;
  DestroyNow({object}, true);
}

void Engine::DestroyComponentNow(Component& c) {
  Scope scope(*this);
  Object& o = *c.GetObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    scheduler_->StopOwnedBy(*b);
    if (b->live_) GoDormant(*b);
  }
  if (c.created_ && !c.destroyed_ && &c != o.transform_) {
    c.destroyed_ = true;
    Call(c, &Component::OnDestroy);
  }
  if (!c.Alive()) return;  // its object went meanwhile
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    scheduler_->StopOwnedBy(*b);  // one its OnDestroy started
    Delist(*b);
  }
  Unregister(c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) {
    graveyard_.push_back(std::move(*it));
    o.components_.erase(it);
  }
}

void Engine::DestroyNow(const std::vector<Object*>& roots, bool immediate) {
  Scope scope(*this);
  // Objects inside another doomed tree go with that tree, unless destroyed at once; those
  // of a destruction under way are going already.
  std::vector<Object*> tops;
  for (Object* r : roots) {
    if (r->freeing_) continue;
    const Transform* p = r->GetTransform()->Parent();
    if (immediate || !(p && DestroyingUp(*p->GetObject()))) tops.push_back(r);
  }
  // From here the trees keep their shape (see Reparent and CreateObjectWith), so this list
  // is the whole of what goes, and the memory of every entry outlives this function.
  std::vector<Object*> tree;
  for (Object* r : tops)
    Walk(*r, [&](Object& x) {
      x.destroying_ = true;
      x.freeing_ = true;
      tree.push_back(&x);
    });
  for (Object* o : tree)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_->StopOwnedBy(*b);
  for (Object* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get()); b && b->live_) GoDormant(*b);
  for (Object* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->created_ && !c->destroyed_ && c != o->transform_) {
        c->destroyed_ = true;
        Call(*c, &Component::OnDestroy);
      }
    }
  // Detach the trees, with one pass over each list they sit in.
  std::vector<std::vector<Transform*>*> lists;
  for (Object* o : tree) {
    Transform* t = o->GetTransform();
    std::vector<Transform*>* list = nullptr;
    if (!t->parent_)
      list = o->scene_ ? &o->scene_->roots_ : nullptr;
    else if (!t->parent_->GetObject()->freeing_)
      list = &t->parent_->children_;
    if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
  }
  for (auto* list : lists) std::erase_if(*list, [](Transform* t) { return t->GetObject()->freeing_; });
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) Free(**it);
}

void Engine::Free(Object& o) {
  for (auto& c : o.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      scheduler_->StopOwnedBy(*b);  // one an OnDisable or OnDestroy started
      Delist(*b);
    }
    Unregister(*c);
  }
  Unregister(o);
  const size_t index = o.storeIndex_;
  std::swap(objects_[index], objects_.back());
  objects_[index]->storeIndex_ = index;
  graveyard_.push_back(std::move(objects_.back()));
  objects_.pop_back();
}

void Engine::FlushDestroyed() {
  Scope scope(*this);
  // OnDestroy may destroy more; go on until nothing is left (bounded against loops).
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++round) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponentQueue_);
    for (const auto& r : comps)
      if (Component* c = r.Get()) DestroyComponentNow(*c);
    std::vector<Ref<Object>> queued;
    queued.swap(destroyQueue_);
    std::vector<Object*> objs;
    for (const auto& r : queued)
      if (Object* o = r.Get()) objs.push_back(o);
    if (!objs.empty()) DestroyNow(objs, false);
  }
}

}  // namespace platform
