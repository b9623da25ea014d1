#pragma once
// Saves the store from a worker thread, always with the newest content handed to it. Store.h
// tells the story; this is the threading side of it.
//
// Each save is a job numbered by the change it saves (the store counts its changes). The
// owner hands jobs from its thread without waiting; the worker runs the newest one it holds
// (a job handed while another waits replaces it) and never one older than what is saved
// already. Jobs run one at a time, on the worker or, through RunNow, on the owner's thread.
//
// Pacing: after a save the worker waits kSettle before the next, so that a slider moved
// every frame costs a few writes a second. After a failure it keeps the job and tries again
// after kFirstRetry, then twice as long each time up to kLastRetry; a newer job handed
// meanwhile takes its place and waits out the same delay. A job that finds the file locked
// by another copy of the program blocks the saver: nothing more runs.
//
// Hand, Peek and Failure are for the owner's thread and never wait on a write.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class StoreSaver {
 public:
  static constexpr std::chrono::milliseconds kSettle{200};
  static constexpr std::chrono::milliseconds kFirstRetry{500};
  static constexpr std::chrono::milliseconds kLastRetry{30'000};

  struct Outcome {
    enum Kind { Saved, Failed, Blocked } kind = Saved;
    std::string why;  // for Failed
  };
  using Job = std::function<Outcome()>;

  StoreSaver() = default;
  // Waits for the job in flight, if any, and stops the worker; a job it has not started is
  // dropped (the owner saves its newest content itself).
  ~StoreSaver();
  StoreSaver(const StoreSaver&) = delete;
  StoreSaver& operator=(const StoreSaver&) = delete;

  // Gives the worker `job`, which saves change number `change`; starts the worker the first
  // time. Never waits. A job for a change that is saved already is dropped.
  void Hand(std::uint64_t change, Job job);
  // Waits for the job in flight, drops the waiting one (it is older) and runs `job` on this
  // thread, unless `change` is saved already (then Saved). The worker's pacing starts anew.
  Outcome RunNow(std::uint64_t change, const Job& job);

  struct State {
    std::uint64_t saved = 0;  // the highest change saved so far (0: none)
    bool failing = false;     // the last job that ran failed
    bool blocked = false;     // a job found the file locked by another copy of the program
  };
  State Peek() const;
  // Why the last job that ran failed; "" when it succeeded, none ran, or the saver is blocked.
  std::string Failure() const;

 private:
  struct Pending {
    std::uint64_t change = 0;
    Job job;
  };
  using Clock = std::chrono::steady_clock;

  void Work();
  // Runs one job unless its change is saved already, and keeps its outcome. Called with
  // writing_ held.
  Outcome Run(std::uint64_t change, const Job& job);

  // Held while a job runs: one at a time. Taken before mutex_ when both are held.
  std::mutex writing_;
  // Guards everything below; never held during a job.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Pending> pending_;
  std::uint64_t saved_ = 0;
  std::string failure_;
  bool blocked_ = false;
  bool stop_ = false;
  Clock::time_point nextRun_{};
  std::chrono::milliseconds retry_ = kFirstRetry;
  // Last: started by the first Hand, joined by the destructor.
  std::thread worker_;
};

}  // namespace platform
