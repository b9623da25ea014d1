#pragma once
// The engine's runner of timed sequences (internal to the engine).
//
// Each behaviour lists the sequences it owns, so stopping those of a behaviour (when its object is
// deactivated or either is destroyed) costs what it owns, not what runs in the whole engine.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"

namespace platform {

class Behaviour;
class Engine;

// The coroutine frames of one routine, innermost on top. The innermost is held in place:
// most sequences await no other, and resuming them then reads no other memory.
class FrameStack {
 public:
  bool Empty() const { return !top_; }
  Sequence::Handle Top() const { return top_; }
  void Push(Sequence::Handle h) {
    if (top_) below_.push_back(top_);
    top_ = h;
  }
  void Pop() {
    top_ = below_.empty() ? Sequence::Handle() : below_.back();
    if (!below_.empty()) below_.pop_back();
  }

 private:
  Sequence::Handle top_;
  std::vector<Sequence::Handle> below_;
};

struct Routine {
  enum class Kind : uint8_t { Run, Seconds, NextFrame, EndOfFrame, Until };
  // What the resume points look at first, together.
  Kind kind = Kind::Run;
  bool stopped = false;
  bool running = false;
  bool atEndOfFrame = false;  // in the list of those waiting for the end of the frame
  bool listed = true;         // in its owner's list (the owner is then alive)
  uint64_t frame = 0;         // frame in which the wait began
  double due = 0;
  FrameStack stack;  // owned
  Behaviour* owner = nullptr;           // alive while the routine is not stopped
  Engine* engine = nullptr;
  uint64_t id = 0;
  std::function<bool()> until;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  SequenceHandle Start(Behaviour& owner, Sequence seq);
  void Stop(SequenceHandle h);
  // Every sequence of this owner. The engine calls it whenever the owner's object is
  // deactivated or either is destroyed, so no running sequence outlives its owner.
  void StopOwnedBy(const Behaviour& owner);
  // The resume point after the frame step, and the one after drawing.
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();
  size_t Count() const { return routines_.size(); }

 private:
  void Step(Routine& r);
  void Halt(Routine& r);
  void Sweep();
  static void DestroyFrames(Routine& r);
  Engine& engine_;
  std::vector<std::unique_ptr<Routine>> routines_;  // in the order they started
  std::unordered_map<uint64_t, Routine*> byId_;
  std::vector<Routine*> endOfFrame_;  // waiting for the end of the frame, in order
  size_t ended_ = 0;  // routines that ended or stopped since the last sweep
  uint64_t nextId_ = 1;
};

}  // namespace platform
