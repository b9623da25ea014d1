#pragma once
// Timed sequences: C++20 coroutines started on a behaviour.
//
//   Sequence Door::Swing() {
//     co_await Wait(1.0f);                 // one second of game time
//     co_await NextFrame();                // the next frame step
//     co_await Until([&] { return open; }); // a condition, tested after each frame step
//     co_await EndOfFrame();               // after the frame is drawn
//     co_await Settle();                   // another Sequence, run to its end
//   }
//   StartSequence(Swing());
//
// Waits resume after the frame step (OnUpdate) of the first frame in which they are due;
// EndOfFrame resumes after drawing. A sequence stops with its owner (deactivated or
// destroyed) and can be stopped by its handle. An exception thrown inside ends it and is
// logged with the owner's name.
//
// GCC 12 destroys a condition built inside the co_await expression twice: one that
// captures by value something with a destructor (a shared_ptr) must be named first,
//   Until loaded([load] { return load->isDone; });
//   co_await loaded;
// (captures by reference, as above, are not hurt).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace platform {

class Scheduler;
struct Routine;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    Routine* routine = nullptr;
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Sequence& operator=(Sequence&&) = delete;
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence inside another runs it to its end before going on.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

  // Hands the coroutine frame over to the scheduler.
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

// Names a started sequence; empty when nothing was started.
struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Game seconds; resumes no earlier than the next frame, even for 0.
struct Wait {
  float seconds;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds, else after the first frame step in
// which it holds.
struct Until {
  std::function<bool()> condition;
  explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace platform
