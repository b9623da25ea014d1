// Creation, components, activation, enabling and the hierarchy: how objects come to life
// and go to sleep.

#include <algorithm>

#include "internal/Scheduler.h"
#include "internal/Walk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

// Climbs to the root, so an object counts as going as soon as an ancestor is marked, even while
// its own flag is unset.
bool Engine::DestroyingUp(const Object& o) {
  for (const Transform* t = o.GetTransform(); t; t = t->Parent())
    if (t->GetObject()->destroying_) return true;
  return false;
}

// The same climb over freeing_, which belongs to the batch being carried out: an object whose
// destruction was only requested does not count here.
bool Engine::BeingFreed(const Object& o) {
  for (const Transform* t = o.GetTransform(); t; t = t->Parent())
    if (t->GetObject()->freeing_) return true;
  return false;
}

// ---- items -------------------------------------------------------------------------

void Engine::Register(Item& item) { item.index_ = SlotTable::Instance().Acquire(&item, item.generation_); }

void Engine::Unregister(Item& item) {
  // Generation 0 means the slot was already given back; releasing it twice could empty a slot that
  // another item has since taken.
  if (item.generation_ == 0) return;
  SlotTable::Instance().Release(item.index_);
  item.generation_ = 0;
}

Object* Engine::CreateObjectWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
  Scope scope(*this);
  auto owned = std::unique_ptr<Object>(new Object());
  Object* o = owned.get();
  o->engine_ = this;
  o->name_ = std::move(name);
  o->storeIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  Register(*o);
  Transform* t = transform.get();
  t->object_ = o;
  o->transform_ = t;
  Register(*t);
  t->created_ = true;  // transforms have no entry points worth calling
  o->components_.push_back(std::move(transform));
  o->scene_ = active_;
  // Every object starts as a root of the active scene; with a parent, Reparent takes it out of
  // this list again and sets its scene.
  active_->roots_.push_back(t);
  // Tested before Reparent, which would refuse the move and leave the object inactive; clearing
  // parent sends it through the root branch, which sets the flag.
  if (parent && BeingFreed(*parent->GetObject())) {
    ReportError(parent, "'" + o->name_ + "' was made at the root of the scene: its parent is being destroyed");
    parent = nullptr;
  }
  if (parent) {
    Reparent(*t, parent);
    if (auto* rect = dynamic_cast<RectTransform*>(t)) rect->Layout();
  } else {
    o->activeInHierarchy_ = true;
  }
  if (buildDepth_ > 0) built_.push_back(o);
  return o;
}

Component* Engine::AddComponent(Object& o, std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  Scope scope(*this);
  Component* raw = c.get();
  raw->object_ = &o;
  Register(*raw);
  o.components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) Enlist(*b);
  // An object may enter built_ several times in one build. That does no harm, as created_ and
  // live_ keep a second Wake from repeating its calls.
  if (buildDepth_ > 0)
    built_.push_back(&o);
  else if (o.activeInHierarchy_ && !DestroyingUp(o))
    Wake(o);
  return raw;
}

Component* Object::AddComponent(std::unique_ptr<Component> c) { return engine_->AddComponent(*this, std::move(c)); }

Scene* Object::GetScene() const { return scene_; }

Transform* Component::GetTransform() const { return object_->GetTransform(); }
Engine& Component::GetEngine() const { return object_->GetEngine(); }
const std::string& Component::Name() const { return object_->Name(); }

// ---- coming to life and going to sleep ------------------------------------------------

void Engine::GoLive(Behaviour& b) {
  // Set before OnEnable, so a handler that disables its own behaviour finds it live and gets the
  // matching OnDisable.
  b.live_ = true;
  // Enabling, disabling and enabling again before the start leaves one entry in pendingStart_, not
  // two.
  if (!b.started_ && !b.queuedStart_) {
    b.queuedStart_ = true;
    pendingStart_.push_back(&b);
  }
  Call(b, &Component::OnEnable);
}

void Engine::GoDormant(Behaviour& b) {
  // Cleared first, so disabling again from within OnDisable does not call the handler a second
  // time.
  b.live_ = false;
  Call(b, &Component::OnDisable);
}

// Creates and enables the components of one object that are waiting for it. The object's
// memory outlives this loop (the caller holds a scope), whatever its components do.
void Engine::Wake(Object& o) {
  // Goes by index and reads the size each time, because a handler may add components and make the
  // vector move its storage.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_ || DestroyingUp(o)) return;
    Component* c = o.components_[i].get();
    if (c->destroying_) continue;
    if (!c->created_) {
      // Set before the call: if OnCreate adds a component, AddComponent wakes this same object
      // again and must not create this one twice.
      c->created_ = true;
      Call(*c, &Component::OnCreate);
      // OnCreate may have changed all of this. If the object is the cause, the test at the top of
      // the loop ends it; if only this component is going, the rest still get their turn.
      if (!o.activeInHierarchy_ || DestroyingUp(o) || c->destroying_) continue;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->live_) GoLive(*b);
  }
}

void Engine::WakeBuilt() {
  // Objects were recorded as they were made (parents before children).
  while (!built_.empty()) {
    // Handlers may fill built_ again, so it is emptied before the loop; handles let an object
    // destroyed by an earlier one be skipped.
    std::vector<Ref<Object>> batch;
    batch.swap(built_);
    for (const Ref<Object>& r : batch)
      if (Object* o = r.Get(); o && o->activeInHierarchy_ && !DestroyingUp(*o)) Wake(*o);
  }
}

// Builds nest, and only the outermost wakes the objects: an inner one ending takes the depth from
// 2 to 1 and leaves built_ alone.
void Engine::Build(const std::function<void()>& f) {
  Scope scope(*this);
  ++buildDepth_;
  try {
    f();
  } catch (...) {
    // A failed build wakes nothing itself and leaves its entries in built_; LoadNow sorts them out
    // after a failed scene builder.
    --buildDepth_;
    throw;
  }
  if (--buildDepth_ == 0) WakeBuilt();
}

void Engine::ApplyActivation(Object& root) {
  Scope scope(*this);
  // First every flag, then the entry points: a handler sees the hierarchy as it now is.
  std::vector<Ref<Object>> woke, slept;
  // Needs parents visited before children, since each flag is worked out from the parent's new
  // one. A child with activeSelf_ true under a parent just switched off also lands in slept.
  Walk(root, [&](Object& o) {
    const Transform* p = o.transform_->Parent();
    const bool now = o.activeSelf_ && (!p || p->GetObject()->activeInHierarchy_);
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    (now ? woke : slept).emplace_back(&o);
  });
  // A handler may destroy or reactivate what comes later in the lists: go by handle and
  // look again at each one.
  for (const auto& r : slept)
    if (Object* o = r.Get(); o && !o->activeInHierarchy_) Sleep(*o);
  for (const auto& r : woke) {
    Object* o = r.Get();
    if (!o || !o->activeInHierarchy_ || DestroyingUp(*o)) continue;
    if (buildDepth_ > 0)
      built_.push_back(o);
    else
      Wake(*o);
  }
}

void Engine::Sleep(Object& o) {
  // Stops the sequences of disabled behaviours too, before any OnDisable runs; StartSequence
  // refuses new ones while the object stays inactive.
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_->StopOwnedBy(*b);
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get()); b && b->live_) GoDormant(*b);
}

void Engine::SetActive(Object& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  // Under an inactive parent only activeSelf_ has changed: the computed flags come out as before
  // and no handler runs.
  ApplyActivation(o);
}

void Object::SetActive(bool active) { engine_->SetActive(*this, active); }

void Engine::SetEnabled(Behaviour& b, bool on) {
  if (b.enabled_ == on) return;
  Scope scope(*this);
  b.enabled_ = on;
  Object& o = *b.GetObject();
  // The new value is already stored, so a component not yet created or on an inactive object needs
  // nothing more: Wake reads enabled_ when its time comes.
  if (!b.created_ || !o.activeInHierarchy_ || b.destroying_) return;
  if (on && !b.live_)
    GoLive(b);
  else if (!on && b.live_)
    GoDormant(b);
}

void Behaviour::SetEnabled(bool on) { GetEngine().SetEnabled(*this, on); }

SequenceHandle Behaviour::StartSequence(Sequence seq) {
  // Only the object's state counts: a disabled behaviour on an active object passes this test.
  if (!GetObject()->ActiveInHierarchy()) {
    GetEngine().GetLog().Error("a timed sequence could not start because the object '" + Name() + "' is inactive");
    return {};
  }
  return GetEngine().GetScheduler().Start(*this, std::move(seq));
}

void Behaviour::StopSequence(SequenceHandle handle) { GetEngine().GetScheduler().Stop(handle); }
void Behaviour::StopAllSequences() { GetEngine().GetScheduler().StopOwnedBy(*this); }

// ---- the hierarchy -------------------------------------------------------------------

bool Engine::Reparent(Transform& t, Transform* parent) {
  Object& o = *t.GetObject();
  // A tree being destroyed at this moment keeps its shape: nothing leaves it (it would
  // keep a parent about to be freed) and nothing joins it.
  if (BeingFreed(o)) {
    ReportError(&t, "'" + o.Name() + "' cannot move: it is being destroyed");
    return false;
  }
  if (parent && BeingFreed(*parent->GetObject())) {
    ReportError(&t, "'" + o.Name() + "' cannot move under '" + parent->GetObject()->Name() + "': it is being destroyed");
    return false;
  }
  Scope scope(*this);
  // A transform is listed either under its parent or among its scene's roots, so it leaves the old
  // list before joining the new. Moving to the same parent puts it last among the children.
  if (Transform* old = t.parent_)
    std::erase(old->children_, &t);
  else if (o.scene_)
    std::erase(o.scene_->roots_, &t);
  t.parent_ = parent;
  // A tree without a parent goes to the active scene, even if it came from the kept one.
  Scene* scene = parent ? parent->GetObject()->scene_ : active_;
  if (parent)
    parent->children_.push_back(&t);
  else
    scene->roots_.push_back(&t);
  Walk(o, [&](Object& x) { x.scene_ = scene; });
  // Comes last, because the handlers it runs must find parent, children and scene in agreement.
  ApplyActivation(o);
  return true;
}

void Engine::DontDestroyOnLoad(Object* object) {
  if (!object) return;
  Transform* t = object->GetTransform();
  if (t->Parent()) {
    log_.Warning("DontDestroyOnLoad only works for root objects: '" + object->Name() + "'");
    return;
  }
  if (object->IsDestroying()) {
    log_.Warning("DontDestroyOnLoad cannot keep '" + object->Name() + "': it is being destroyed");
    return;
  }
  // The first scene holds the kept objects; LoadNow tears down only those from index 1 on.
  Scene* kept = scenes_.front().get();
  if (object->scene_ == kept) return;
  std::erase(object->scene_->roots_, t);
  kept->roots_.push_back(t);
  Walk(*object, [&](Object& x) { x.scene_ = kept; });
}

}  // namespace platform
