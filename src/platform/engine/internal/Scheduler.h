#pragma once
// The engine's runner of timed sequences (internal to the engine).

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"

namespace platform {

class Behaviour;
class Engine;
class Object;

struct Routine {
  enum class Kind { Run, Seconds, NextFrame, EndOfFrame, Until };
  uint64_t id = 0;
  Ref<Behaviour> owner;
  const Behaviour* ownerAddress = nullptr;  // for stopping by owner while it is being destroyed
  std::vector<Sequence::Handle> stack;      // innermost last; owned
  Kind kind = Kind::Run;
  double due = 0;
  uint64_t frame = 0;  // frame in which the wait began
  std::function<bool()> until;
  bool stopped = false;
  bool running = false;
  Engine* engine = nullptr;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  SequenceHandle Start(Behaviour& owner, Sequence seq);
  void Stop(SequenceHandle h);
  void StopOwnedBy(const Behaviour& owner);
  // Every sequence whose owner sits in this object's hierarchy.
  void StopInHierarchy(const Object& root);
  // The resume point after the frame step, and the one after drawing.
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();
  size_t Count() const { return routines_.size(); }

 private:
  void Step(Routine& r);
  void Sweep();
  static void DestroyFrames(Routine& r);
  Engine& engine_;
  std::vector<std::unique_ptr<Routine>> routines_;
  uint64_t nextId_ = 1;
};

}  // namespace platform
