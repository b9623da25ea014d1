#include "internal/Scheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;
Routine& RoutineOf(Sequence::Handle h) { return *h.promise().routine; }
}  // namespace

// ---- awaitables --------------------------------------------------------------------

void Sequence::await_suspend(Handle parent) {
  Routine& r = RoutineOf(parent);
  Handle child = Release();
  child.promise().routine = &r;
  r.stack.push_back(child);
  r.kind = Routine::Kind::Run;
}

void Wait::await_suspend(Sequence::Handle h) const {
  Routine& r = RoutineOf(h);
  const Time& t = r.engine->GetTime();
  r.kind = Routine::Kind::Seconds;
  r.due = t.time + seconds;
  r.frame = t.frameCount;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  Routine& r = RoutineOf(h);
  r.kind = Routine::Kind::NextFrame;
  r.frame = r.engine->GetTime().frameCount;
}

void EndOfFrame::await_suspend(Sequence::Handle h) const { RoutineOf(h).kind = Routine::Kind::EndOfFrame; }

void Until::await_suspend(Sequence::Handle h) {
  Routine& r = RoutineOf(h);
  r.kind = Routine::Kind::Until;
  r.until = condition;
}

// ---- scheduler ---------------------------------------------------------------------

Scheduler::~Scheduler() {
  for (auto& r : routines_) DestroyFrames(*r);
}

void Scheduler::DestroyFrames(Routine& r) {
  while (!r.stack.empty()) {
    r.stack.back().destroy();
    r.stack.pop_back();
  }
}

SequenceHandle Scheduler::Start(Behaviour& owner, Sequence seq) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  auto r = std::make_unique<Routine>();
  r->id = nextId_++;
  r->owner = &owner;
  r->ownerAddress = &owner;
  r->engine = &engine_;
  r->stack.push_back(h);
  h.promise().routine = r.get();
  Routine& routine = *r;
  routines_.push_back(std::move(r));
  const SequenceHandle handle{routine.id};
  Step(routine);  // runs at once up to its first wait
  return handle;
}

void Scheduler::Step(Routine& r) {
  r.running = true;
  while (!r.stack.empty() && !r.stopped) {
    Sequence::Handle top = r.stack.back();
    r.kind = Routine::Kind::Run;
    top.resume();
    if (top.done()) {
      std::exception_ptr error = top.promise().error;
      top.destroy();
      r.stack.pop_back();
      if (error) {
        std::string what = "unknown error";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        engine_.ReportError(r.owner.Get(), what);
        DestroyFrames(r);  // the sequence ends with its error
      }
      continue;  // the awaiting sequence goes on at once
    }
    if (r.kind != Routine::Kind::Run) break;  // waiting
  }
  r.running = false;
  if (r.stopped) DestroyFrames(r);
}

void Scheduler::Stop(SequenceHandle h) {
  for (auto& r : routines_)
    if (r->id == h.id) {
      r->stopped = true;
      if (!r->running) DestroyFrames(*r);
    }
}

void Scheduler::StopOwnedBy(const Behaviour& owner) {
  for (auto& r : routines_)
    if (r->ownerAddress == &owner) {
      r->stopped = true;
      if (!r->running) DestroyFrames(*r);
    }
}

void Scheduler::StopInHierarchy(const Object& root) {
  const Transform* top = root.GetTransform();
  for (auto& r : routines_) {
    const Behaviour* b = r->owner.Get();
    if (b && b->GetTransform()->IsChildOf(top)) {
      r->stopped = true;
      if (!r->running) DestroyFrames(*r);
    }
  }
}

void Scheduler::ResumeAfterUpdate() {
  const Time& t = engine_.GetTime();
  // Sequences started while resuming wait for the next resume point.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine& r = *routines_[i];
    if (r.stopped || r.stack.empty() || !r.owner) continue;
    bool due = false;
    switch (r.kind) {
      case Routine::Kind::Seconds: due = t.frameCount > r.frame && t.time + kTimeEpsilon >= r.due; break;
      case Routine::Kind::NextFrame: due = t.frameCount > r.frame; break;
      case Routine::Kind::Until: due = r.until(); break;
      default: break;
    }
    if (due) Step(r);
  }
  Sweep();
}

void Scheduler::ResumeEndOfFrame() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine& r = *routines_[i];
    if (!r.stopped && !r.stack.empty() && r.owner && r.kind == Routine::Kind::EndOfFrame) Step(r);
  }
  Sweep();
}

void Scheduler::Sweep() {
  std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) {
    if (r->running) return false;
    if (!r->owner) r->stopped = true;
    if (r->stopped) DestroyFrames(*r);
    return r->stack.empty();
  });
}

}  // namespace platform
