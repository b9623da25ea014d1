// The engine's own life, its guarded calls into component code and the frame.

#include "platform/engine/Engine.h"

#include <cassert>
#include <exception>

#include "internal/Scheduler.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {
// The one engine of the process; see Engine::Get.
Engine* g_current = nullptr;

const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input: return "input";
    case FramePhase::Physics: return "physics";
    case FramePhase::Animation: return "animation";
    case FramePhase::Layout: return "layout";
    case FramePhase::Render: return "drawing";
    case FramePhase::Audio: return "audio";
  }
  return "frame";
}
}  // namespace

bool Engine::OpenWebPage(const std::string& url) {
  std::string error;
  if (services_.device->OpenWebPage(url, error)) return true;
  log_.Error("the web page " + url + " cannot be opened: " + error);
  return false;
}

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
  {
    // Everything gets its OnDisable and OnDestroy, kept objects included. An OnDestroy
    // may make new objects; they go too, a few rounds at most.
    Scope scope(*this);
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
      for (auto& s : scenes_)
        for (Transform* root : std::vector<Transform*>(s->roots_)) Destroy(root->GetObject());
      FlushDestroyed();
    }
  }
  // Whatever is left (made by OnDestroy beyond the last round) is freed without entry
  // points; its handles empty all the same, so class-wide ones never reach freed memory.
  for (auto& o : objects_) {
    for (auto& c : o->components_) Unregister(*c);
    Unregister(*o);
  }
  objects_.clear();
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

// ---- errors and guarded calls ----------------------------------------------------------

void Engine::ReportError(const Component* c, const std::string& what) {
  if (c && c->GetObject())
    log_.Error(what + " (in " + c->GetType().Name() + " on '" + c->GetObject()->Name() + "')");
  else
    log_.Error(what);
}

std::string Engine::CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

void Engine::ReportCurrentException(const Component* c, const std::string& where) {
  const std::string what = CurrentExceptionText();
  if (c || where.empty())
    ReportError(c, what);
  else
    log_.Error(what + " (" + where + ")");
}

void Engine::GuardedCall(const Component* c, void (*call)(void*), void* fn) {
  // The scope keeps c's memory while it runs, even if it destroys itself at once, so the
  // error below can still name it.
  Scope scope(*this);
  try {
    call(fn);
  } catch (...) {
    ReportCurrentException(c);
  }
}

void Engine::Call(Component& c, void (Component::*entry)()) {
  Dispatch(&c, [&] { (c.*entry)(); });
}

void Engine::SafePoint() {
  // Nothing runs now: no loop holds a pointer into what was destroyed.
  while (!graveyard_.empty()) {
    std::vector<std::unique_ptr<Item>> dead;
    dead.swap(graveyard_);
    dead.clear();
  }
  CompactPasses();
}

size_t Engine::SequenceCount() const { return scheduler_->Count(); }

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
    if (w.phase != phase || w.removed) continue;
    Scope scope(*this);
    try {
      w.work();
    } catch (...) {
      ReportCurrentException(nullptr, std::string("in the ") + PhaseName(phase) + " step of the frame");
    }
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

void Engine::RunPass(Pass pass, void (Component::*entry)()) {
  // Behaviours added during the pass wait for the next; the list is compacted only at a
  // safe point, so indices stay valid while the pass runs.
  const std::vector<Behaviour*>& list = passes_[pass].list;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (b && b->live_ && b->started_) Call(*b, entry);
  }
}

void Engine::Enlist(Behaviour& b) {
  const uint8_t entries = b.GetType().Entries(typeid(b));
  for (int p = 0; p < kPassCount; ++p)
    if (entries & (1 << p)) {
      b.passSlot_[static_cast<size_t>(p)] = static_cast<int32_t>(passes_[static_cast<size_t>(p)].list.size());
      passes_[static_cast<size_t>(p)].list.push_back(&b);
    }
}

void Engine::Delist(Behaviour& b) {
  for (size_t p = 0; p < kPassCount; ++p)
    if (int32_t& slot = b.passSlot_[p]; slot >= 0) {
      passes_[p].list[static_cast<size_t>(slot)] = nullptr;
      ++passes_[p].holes;
      slot = -1;
    }
}

void Engine::CompactPasses() {
  for (size_t p = 0; p < kPassCount; ++p) {
    PassList& pl = passes_[p];
    if (pl.holes == 0 || pl.holes * 4 <= pl.list.size()) continue;
    std::erase(pl.list, nullptr);
    for (size_t i = 0; i < pl.list.size(); ++i) pl.list[i]->passSlot_[p] = static_cast<int32_t>(i);
    pl.holes = 0;
  }
}

void Engine::Frame(double dt) {
  Scope scope(*this);
  time_.deltaTime = static_cast<float>(dt) * time_.timeScale;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.time += dt * time_.timeScale;
  time_.unscaledTime += dt;
  ++time_.frameCount;

  RunPhase(FramePhase::Input);
  RunPendingStarts();
  fixedAccumulator_ += time_.deltaTime;
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    RunPass(kPassFixed, &Component::OnFixedUpdate);
    RunPhase(FramePhase::Physics);
  }
  RunPendingStarts();
  RunPass(kPassUpdate, &Component::OnUpdate);
  scheduler_->ResumeAfterUpdate();
  RunPhase(FramePhase::Animation);
  RunPass(kPassLate, &Component::OnLateUpdate);
  RunPhase(FramePhase::Layout);
  RunPhase(FramePhase::Render);
  scheduler_->ResumeEndOfFrame();
  FlushDestroyed();
  ProcessSceneLoads();
  RunPhase(FramePhase::Audio);
  if (services_.store) services_.store->SaveInBackground();
}

void Engine::SetApplicationPaused(bool paused) {
  Scope scope(*this);
  std::vector<Ref<Behaviour>> live;
  for (Behaviour* b : passes_[kPassPause].list)
    if (b && b->live_) live.emplace_back(b);
  for (const auto& r : live)
    if (Behaviour* b = r.Get(); b && b->live_) Dispatch(b, [&] { b->OnApplicationPause(paused); });
  // Written now, after the pause handlers: a paused application may be killed unasked.
  if (paused && services_.store) services_.store->Flush();
}

}  // namespace platform
