#include "internal/Scheduler.h"

#include <algorithm>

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
  r.stack.Push(child);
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
  while (!r.stack.Empty()) {
    r.stack.Top().destroy();
    r.stack.Pop();
  }
}

SequenceHandle Scheduler::Start(Behaviour& owner, Sequence seq) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  auto r = std::make_unique<Routine>();
  r->id = nextId_++;
  r->owner = &owner;
  r->engine = &engine_;
  r->stack.Push(h);
  h.promise().routine = r.get();
  Routine& routine = *r;
  routines_.push_back(std::move(r));
  byId_.emplace(routine.id, &routine);
  owner.sequences_.push_back(&routine);
  const SequenceHandle handle{routine.id};
  Step(routine);  // runs at once up to its first wait
  return handle;
}

void Scheduler::Step(Routine& r) {
  // The owner's memory outlives this call even if the sequence destroys it at once.
  Engine::Scope scope(engine_);
  r.running = true;
  while (!r.stack.Empty() && !r.stopped) {
    Sequence::Handle top = r.stack.Top();
    r.kind = Routine::Kind::Run;
    top.resume();
    if (top.done()) {
      std::exception_ptr error = top.promise().error;
      top.destroy();
      r.stack.Pop();
      if (error) {
        try {
          std::rethrow_exception(error);
        } catch (...) {
          engine_.ReportCurrentException(r.owner);
        }
        DestroyFrames(r);  // the sequence ends with its error
      }
      continue;  // the awaiting sequence goes on at once
    }
    if (r.kind != Routine::Kind::Run) break;  // waiting
  }
  r.running = false;
  if (r.stopped) DestroyFrames(r);
  if (r.stack.Empty())
    ++ended_;
  else if (r.kind == Routine::Kind::EndOfFrame && !r.atEndOfFrame) {
    r.atEndOfFrame = true;
    endOfFrame_.push_back(&r);
  }
}

void Scheduler::Halt(Routine& r) {
  if (r.stopped) return;
  r.stopped = true;
  ++ended_;
  if (!r.running) DestroyFrames(r);
}

void Scheduler::Stop(SequenceHandle h) {
  if (auto it = byId_.find(h.id); it != byId_.end()) Halt(*it->second);
}

void Scheduler::StopOwnedBy(const Behaviour& owner) {
  // The owner may go now: its routines are no longer reached through it.
  std::vector<Routine*> owned;
  owned.swap(const_cast<Behaviour&>(owner).sequences_);
  for (Routine* r : owned) {
    r->listed = false;
    Halt(*r);
  }
}

void Scheduler::ResumeAfterUpdate() {
  const Time& t = engine_.GetTime();
  // Sequences started while resuming wait for the next resume point.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Routine& r = *routines_[i];
    if (r.stopped || r.stack.Empty()) continue;
    bool due = false;
    switch (r.kind) {
      case Routine::Kind::Seconds: due = t.frameCount > r.frame && t.time + kTimeEpsilon >= r.due; break;
      case Routine::Kind::NextFrame: due = t.frameCount > r.frame; break;
      case Routine::Kind::Until:
        try {
          Engine::Scope scope(engine_);
          due = r.until();
        } catch (...) {
          // A condition that throws ends its sequence, as an error inside the sequence does.
          engine_.ReportCurrentException(r.owner, "in the condition of a timed sequence");
          Halt(r);
          continue;
        }
        break;
      default: break;
    }
    if (due) Step(r);
  }
  Sweep();
}

void Scheduler::ResumeEndOfFrame() {
  // Sequences that wait for the end of the frame again, or start now, wait for the next.
  std::vector<Routine*> due;
  due.swap(endOfFrame_);
  for (Routine* r : due) {
    r->atEndOfFrame = false;
    if (!r->stopped && !r->stack.Empty() && r->kind == Routine::Kind::EndOfFrame) Step(*r);
  }
  Sweep();
}

void Scheduler::Sweep() {
  if (ended_ == 0) return;
  ended_ = 0;
  std::erase_if(routines_, [this](const std::unique_ptr<Routine>& r) {
    if (r->running || r->atEndOfFrame) {
      if (r->stopped || r->stack.Empty()) ++ended_;  // look again at the next sweep
      return false;
    }
    if (r->stopped) DestroyFrames(*r);
    if (!r->stack.Empty()) return false;
    byId_.erase(r->id);
    if (r->listed) std::erase(r->owner->sequences_, r.get());
    return true;
  });
}

}  // namespace platform
