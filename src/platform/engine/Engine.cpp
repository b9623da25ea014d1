#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <typeinfo>

#include "internal/Scheduler.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {
// The one engine of the process; see Engine::Get.
Engine* g_current = nullptr;

// Pre-order walk of an object's hierarchy.
template <class F>
void Walk(Object& o, F&& f) {
  f(o);
  Transform* t = o.GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) Walk(*t->GetChild(i)->GetObject(), f);
}

bool DestroyingUp(const Object& o) {
  for (const Transform* t = o.GetTransform(); t; t = t->Parent())
    if (t->GetObject()->IsDestroying()) return true;
  return false;
}
}  // namespace

Engine::Engine(EngineServices services)
    : services_(std::move(services)), log_(services_.logOutput), random_(services_.seed) {
  assert(!g_current && "one engine per process");
  g_current = this;
  scheduler_ = std::make_unique<Scheduler>(*this);
  auto persistent = std::make_unique<Scene>();
  persistent->name_ = "DontDestroyOnLoad";
  persistent->persistent_ = true;
  scenes_.push_back(std::move(persistent));
  auto first = std::make_unique<Scene>();
  first->name_ = "";
  active_ = first.get();
  scenes_.push_back(std::move(first));
}

Engine::~Engine() {
  // Everything gets its OnDisable and OnDestroy, kept objects included.
  for (auto& s : scenes_)
    for (Transform* root : std::vector<Transform*>(s->roots_)) Destroy(root->GetObject());
  FlushDestroyed();
  if (services_.store) services_.store->Flush();
  scheduler_.reset();
  phases_.clear();
  moduleServices_.clear();  // after every object, whose OnDestroy may still use them
  g_current = nullptr;
}

Engine& Engine::Get() {
  assert(g_current && "no engine is running");
  return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

Log& CurrentLog() {
  static Log fallback;
  return Engine::Exists() ? Engine::Get().GetLog() : fallback;
}

// ---- errors ------------------------------------------------------------------------

void Engine::ReportError(const Component* c, const std::string& what) {
  if (c && c->GetObject())
    log_.Error(what + " (in " + c->GetType().Name() + " on '" + c->GetObject()->Name() + "')");
  else
    log_.Error(what);
}

void Engine::Call(Component& c, void (Component::*entry)()) {
  try {
    (c.*entry)();
  } catch (const std::exception& e) {
    ReportError(&c, e.what());
  } catch (...) {
    ReportError(&c, "unknown error");
  }
}

// ---- items -------------------------------------------------------------------------

void Engine::Register(Item& item) { item.index_ = SlotTable::Instance().Acquire(&item, item.generation_); }

void Engine::Unregister(Item& item) {
  if (item.generation_ == 0) return;
  SlotTable::Instance().Release(item.index_);
  item.generation_ = 0;
}

Object* Engine::CreateObjectWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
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
  active_->roots_.push_back(t);
  std::vector<Object*> woke, slept;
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
  Component* raw = c.get();
  raw->object_ = &o;
  Register(*raw);
  o.components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    b->updateSlot_ = static_cast<int32_t>(frameList_.size());
    frameList_.push_back(b);
  }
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

// ---- life: creation, enabling, activation --------------------------------------------

void Engine::GoLive(Behaviour& b) {
  b.live_ = true;
  if (!b.started_ && !b.queuedStart_) {
    b.queuedStart_ = true;
    pendingStart_.push_back(&b);
  }
  Call(b, &Component::OnEnable);
}

void Engine::GoDormant(Behaviour& b) {
  b.live_ = false;
  Call(b, &Component::OnDisable);
}

// Creates and enables the components of one object that are waiting for it.
void Engine::Wake(Object& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_ || DestroyingUp(o)) return;
    Component* c = o.components_[i].get();
    if (c->destroying_) continue;
    if (!c->created_) {
      c->created_ = true;
      Call(*c, &Component::OnCreate);
      if (!o.activeInHierarchy_ || DestroyingUp(o) || c->destroying_) continue;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->live_) GoLive(*b);
  }
}

void Engine::WakeBuilt() {
  // Objects were recorded as they were made (parents before children).
  while (!built_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(built_);
    for (const Ref<Object>& r : batch)
      if (Object* o = r.Get(); o && o->activeInHierarchy_ && !DestroyingUp(*o)) Wake(*o);
  }
}

void Engine::Build(const std::function<void()>& f) {
  ++buildDepth_;
  try {
    f();
  } catch (...) {
    --buildDepth_;
    throw;
  }
  if (--buildDepth_ == 0) WakeBuilt();
}

void Engine::RefreshActive(Object& o, std::vector<Object*>& woke, std::vector<Object*>& slept) {
  const Transform* p = o.transform_->Parent();
  const bool now = o.activeSelf_ && (!p || p->GetObject()->activeInHierarchy_);
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    (now ? woke : slept).push_back(&o);
  }
  for (int i = 0; i < o.transform_->ChildCount(); ++i)
    RefreshActive(*o.transform_->GetChild(i)->GetObject(), woke, slept);
}

void Engine::Sleep(Object& o) {
  scheduler_->StopInHierarchy(o);
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) GoDormant(*b);
}

void Engine::SetActive(Object& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  std::vector<Object*> woke, slept;
  RefreshActive(o, woke, slept);
  for (Object* s : slept) Sleep(*s);
  for (Object* w : woke) {
    if (buildDepth_ > 0)
      built_.push_back(w);
    else if (w->activeInHierarchy_ && !DestroyingUp(*w))
      Wake(*w);
  }
}

void Object::SetActive(bool active) { engine_->SetActive(*this, active); }

void Engine::SetEnabled(Behaviour& b, bool on) {
  if (b.enabled_ == on) return;
  b.enabled_ = on;
  Object& o = *b.GetObject();
  if (!b.created_ || !o.activeInHierarchy_ || b.destroying_) return;
  if (on && !b.live_)
    GoLive(b);
  else if (!on && b.live_)
    GoDormant(b);
}

void Behaviour::SetEnabled(bool on) { GetEngine().SetEnabled(*this, on); }

SequenceHandle Behaviour::StartSequence(Sequence seq) {
  if (!GetObject()->ActiveInHierarchy()) {
    GetEngine().GetLog().Error("a timed sequence could not start because the object '" + Name() + "' is inactive");
    return {};
  }
  return GetEngine().GetScheduler().Start(*this, std::move(seq));
}

void Behaviour::StopSequence(SequenceHandle handle) { GetEngine().GetScheduler().Stop(handle); }
void Behaviour::StopAllSequences() { GetEngine().GetScheduler().StopOwnedBy(*this); }

void Engine::Reparent(Transform& t, Transform* parent) {
  Object& o = *t.GetObject();
  if (Transform* old = t.parent_)
    std::erase(old->children_, &t);
  else if (o.scene_)
    std::erase(o.scene_->roots_, &t);
  t.parent_ = parent;
  Scene* scene = parent ? parent->GetObject()->scene_ : active_;
  if (parent)
    parent->children_.push_back(&t);
  else
    scene->roots_.push_back(&t);
  Walk(o, [&](Object& x) { x.scene_ = scene; });
  std::vector<Object*> woke, slept;
  RefreshActive(o, woke, slept);
  for (Object* s : slept) Sleep(*s);
  for (Object* w : woke) {
    if (buildDepth_ > 0)
      built_.push_back(w);
    else if (w->activeInHierarchy_ && !DestroyingUp(*w))
      Wake(*w);
  }
}

void Engine::DontDestroyOnLoad(Object* object) {
  if (!object) return;
  Transform* t = object->GetTransform();
  if (t->Parent()) {
    log_.Warning("DontDestroyOnLoad only works for root objects: '" + object->Name() + "'");
    return;
  }
  Scene* kept = scenes_.front().get();
  if (object->scene_ == kept) return;
  std::erase(object->scene_->roots_, t);
  kept->roots_.push_back(t);
  Walk(*object, [&](Object& x) { x.scene_ = kept; });
}

// ---- destruction ---------------------------------------------------------------------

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
  if (!object || !object->Alive()) return;
  object->destroying_ = true;
  DestroyNow({object}, true);
}

void Engine::DestroyComponentNow(Component& c) {
  Object& o = *c.GetObject();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    scheduler_->StopOwnedBy(*b);
    if (b->live_) GoDormant(*b);
    if (b->updateSlot_ >= 0) {
      frameList_[static_cast<size_t>(b->updateSlot_)] = nullptr;
      ++frameListHoles_;
    }
  }
  if (c.created_ && &c != o.transform_) Call(c, &Component::OnDestroy);
  Unregister(c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void Engine::DestroyNow(const std::vector<Object*>& roots, bool immediate) {
  // Objects inside another doomed tree go with that tree, unless destroyed at once.
  std::vector<Object*> tops;
  for (Object* r : roots) {
    const Transform* p = r->GetTransform()->Parent();
    if (immediate || !(p && DestroyingUp(*p->GetObject()))) tops.push_back(r);
  }
  std::vector<Object*> tree;
  for (Object* r : tops) Walk(*r, [&](Object& x) { tree.push_back(&x); });
  for (Object* o : tree) {
    o->destroying_ = true;
    o->freeing_ = true;
    scheduler_->StopInHierarchy(*o);
  }
  for (Object* o : tree)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) GoDormant(*b);
  for (Object* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->created_ && c != o->transform_) Call(*c, &Component::OnDestroy);
    }
  // Detach the roots with one pass over each list they sit in.
  std::vector<std::vector<Transform*>*> lists;
  for (Object* r : tops) {
    Transform* t = r->GetTransform();
    auto* list = t->parent_ ? &t->parent_->children_ : (r->scene_ ? &r->scene_->roots_ : nullptr);
    if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
  }
  for (auto* list : lists) std::erase_if(*list, [](Transform* t) { return t->GetObject()->freeing_; });
  // Free children before parents.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    Object* o = *it;
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->updateSlot_ >= 0) {
        frameList_[static_cast<size_t>(b->updateSlot_)] = nullptr;
        ++frameListHoles_;
      }
      Unregister(*c);
    }
    Unregister(*o);
    const size_t index = o->storeIndex_;
    std::swap(objects_[index], objects_.back());
    objects_[index]->storeIndex_ = index;
    objects_.pop_back();  // frees o and its components
  }
}

void Engine::FlushDestroyed() {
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
  if (frameListHoles_ > 0 && frameListHoles_ * 4 > frameList_.size()) {
    std::erase(frameList_, nullptr);
    for (size_t i = 0; i < frameList_.size(); ++i) frameList_[i]->updateSlot_ = static_cast<int32_t>(i);
    frameListHoles_ = 0;
  }
}

// ---- the frame -----------------------------------------------------------------------

int Engine::AddFramePhase(FramePhase phase, std::function<void()> work) {
  phases_.push_back(std::make_unique<PhaseWork>(PhaseWork{nextPhaseId_, phase, std::move(work)}));
  return nextPhaseId_++;
}

void Engine::RemoveFramePhase(int id) {
  for (auto& w : phases_)
    if (w->id == id) w->removed = true;
  if (runningPhases_ == 0) std::erase_if(phases_, [](const auto& w) { return w->removed; });
}

void Engine::RunPhase(FramePhase phase) {
  // Works added while the phase runs wait for the next frame; removed ones are skipped
  // and dropped once no phase is running.
  ++runningPhases_;
  const size_t n = phases_.size();
  for (size_t i = 0; i < n; ++i) {
    PhaseWork& w = *phases_[i];
    if (w.phase == phase && !w.removed) w.work();
  }
  if (--runningPhases_ == 0) std::erase_if(phases_, [](const auto& w) { return w->removed; });
}

void Engine::RunPendingStarts() {
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(pendingStart_);
    for (const auto& r : batch) {
      Behaviour* b = r.Get();
      if (!b) continue;
      b->queuedStart_ = false;
      if (b->started_) continue;
      if (!b->live_) continue;  // queued again when it goes live
      b->started_ = true;
      Call(*b, &Component::OnStart);
    }
  }
}

void Engine::RunPass(void (Component::*entry)()) {
  const size_t n = frameList_.size();  // behaviours added during the pass wait for the next
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = frameList_[i];
    if (b && b->live_ && b->started_) Call(*b, entry);
  }
}

void Engine::Frame(double dt) {
  time_.deltaTime = static_cast<float>(dt) * time_.timeScale;
  time_.time += dt * time_.timeScale;
  time_.unscaledTime += dt;
  ++time_.frameCount;

  RunPhase(FramePhase::Input);
  RunPendingStarts();
  fixedAccumulator_ += time_.deltaTime;
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    RunPass(&Component::OnFixedUpdate);
    RunPhase(FramePhase::Physics);
  }
  RunPendingStarts();
  RunPass(&Component::OnUpdate);
  scheduler_->ResumeAfterUpdate();
  RunPhase(FramePhase::Animation);
  RunPass(&Component::OnLateUpdate);
  RunPhase(FramePhase::Layout);
  RunPhase(FramePhase::Render);
  scheduler_->ResumeEndOfFrame();
  FlushDestroyed();
  ProcessSceneLoads();
  RunPhase(FramePhase::Audio);
  if (services_.store && services_.store->Dirty()) services_.store->Flush();
}

void Engine::SetApplicationPaused(bool paused) {
  const size_t n = frameList_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = frameList_[i];
    if (!b || !b->live_) continue;
    try {
      b->OnApplicationPause(paused);
    } catch (const std::exception& e) {
      ReportError(b, e.what());
    }
  }
}

// ---- copies and templates --------------------------------------------------------------

Object* Engine::CloneTree(const Object& src, Transform* parent, RefRemap& map) {
  const Transform* st = src.GetTransform();
  auto transform = st->GetType().Create();
  auto* t = dynamic_cast<Transform*>(transform.release());
  Object* copy = CreateObjectWith(src.Name(), nullptr, std::unique_ptr<Transform>(t));
  copy->tag_ = src.tag_;
  copy->layer_ = src.layer_;
  map[&src] = copy;
  map[st] = t;
  st->GetType().ForEachField([&](const FieldInfo& f) { f.Copy(*t, *st); });
  if (parent) Reparent(*t, parent);
  copy->activeSelf_ = src.activeSelf_;
  std::vector<Object*> woke, slept;
  RefreshActive(*copy, woke, slept);
  for (size_t i = 1; i < src.components_.size(); ++i) {
    const Component& sc = *src.components_[i];
    if (sc.destroying_) continue;
    std::unique_ptr<Component> cc = sc.GetType().Create();
    if (!cc || typeid(*cc) != typeid(sc)) {
      log_.Error("cannot copy a component of '" + src.Name() + "': its type does not declare itself");
      continue;
    }
    Component* raw = AddComponent(*copy, std::move(cc));
    sc.GetType().ForEachField([&](const FieldInfo& f) { f.Copy(*raw, sc); });
    map[&sc] = raw;
  }
  for (int i = 0; i < st->ChildCount(); ++i) {
    const Object& child = *st->GetChild(i)->GetObject();
    if (!child.destroying_) CloneTree(child, t, map);
  }
  if (auto* rect = dynamic_cast<RectTransform*>(t)) rect->Layout();
  return copy;
}

Object* Engine::Instantiate(const Object& original, Transform* parent) {
  Object* copy = nullptr;
  Build([&] {
    RefRemap map;
    copy = CloneTree(original, parent, map);
    copy->name_ += "(Clone)";
    for (auto& [from, to] : map)
      if (auto* c = dynamic_cast<Component*>(to)) c->GetType().ForEachField([&](const FieldInfo& f) { f.Remap(*c, map); });
  });
  return copy;
}

Object* Engine::Instantiate(const Template& t, Transform* parent) {
  Object* root = nullptr;
  Build([&] {
    root = t.build(*this, parent);
    if (root) root->name_ += "(Clone)";
  });
  return root;
}

void Engine::RegisterTemplate(std::string path, std::function<Object*(Engine&, Transform*)> build) {
  Template t{path, std::move(build)};
  templates_[std::move(path)] = std::move(t);
}

const Template* Engine::LoadTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

// ---- scenes ----------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder build) { sceneBuilders_[std::move(name)] = std::move(build); }

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, b] : sceneBuilders_) names.push_back(name);
  return names;
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log_.Error("scene '" + name + "' could not be loaded: there is no such scene");
    return;
  }
  pendingLoad_ = name;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName = name;
  if (!HasScene(name)) {
    log_.Error("scene '" + name + "' could not be loaded: there is no such scene");
    load->isDone = true;
    load->progress = 1;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

void Engine::ProcessSceneLoads() {
  if (!pendingLoad_.empty()) {
    std::string name;
    name.swap(pendingLoad_);
    LoadNow(name);
  }
  for (size_t i = 0; i < asyncLoads_.size();) {
    auto load = asyncLoads_[i];
    if (!load->allowSceneActivation) {
      load->progress = 0.9f;
      ++i;
      continue;
    }
    asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
    LoadNow(load->sceneName);
    load->progress = 1;
    load->isDone = true;
  }
}

void Engine::LoadNow(const std::string& name) {
  // Unload every scene but the one of kept objects.
  for (size_t i = 1; i < scenes_.size(); ++i)
    for (Transform* root : std::vector<Transform*>(scenes_[i]->roots_)) Destroy(root->GetObject());
  FlushDestroyed();
  scenes_.resize(1);
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  active_ = scene.get();
  scenes_.push_back(std::move(scene));
  const SceneBuilder& build = sceneBuilders_.at(name);
  Build([&] { build(*this); });
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (size_t i = 1; i < scenes_.size(); ++i) out.push_back(scenes_[i].get());
  if (!scenes_.front()->roots_.empty()) out.push_back(scenes_.front().get());
  return out;
}

// ---- lookups ---------------------------------------------------------------------------

bool Engine::IsActiveComponent(const Component& c) const {
  if (!c.GetObject()->ActiveInHierarchy()) return false;
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->Enabled();
}

void Engine::ForEachObject(bool includeInactive, const std::function<bool(Object&)>& f) const {
  // The active scene first, then the others, the kept objects last.
  std::vector<Scene*> order;
  for (size_t i = scenes_.size(); i-- > 1;) order.push_back(scenes_[i].get());
  order.push_back(scenes_.front().get());
  bool go = true;
  std::function<void(Transform*)> visit = [&](Transform* t) {
    Object& o = *t->GetObject();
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
