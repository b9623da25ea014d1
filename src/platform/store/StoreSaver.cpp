/*
 * Runs the saving jobs, on a worker thread or on the caller's, through one shared Run. Hand leaves
 * a job in the single pending slot and wakes Work, which takes it out once nextRun_ has passed;
 * RunNow goes round both the slot and the delay. writing_ spans a whole job, while mutex_ covers
 * only short looks at the state, so Hand and Peek go on during a slow write.
 */
#include "platform/store/StoreSaver.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace platform {

StoreSaver::~StoreSaver() {
  {
    std::lock_guard lock(mutex_);
    // Set under mutex_, so that the worker cannot miss it between testing stop_ and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void StoreSaver::Hand(std::uint64_t change, Job job) {
  {
    std::lock_guard lock(mutex_);
    if (blocked_ || change <= saved_) return;
    pending_ = Pending{change, std::move(job)};
    if (!worker_.joinable()) {
      try {
        worker_ = std::thread(&StoreSaver::Work, this);
      } catch (const std::system_error& e) {
        // The job stays: the next Hand tries again, and RunNow saves without the worker.
        failure_ = std::string("cannot start the thread that saves: ") + e.what();
      }
    }
  }
  wake_.notify_one();
}

StoreSaver::Outcome StoreSaver::RunNow(std::uint64_t change, const Job& job) {
  std::lock_guard write(writing_);
  {
    std::lock_guard lock(mutex_);
    // With change 5, a pending 5 is dropped but a pending 6 stays for the worker.
    if (pending_ && pending_->change <= change) pending_.reset();
  }
  return Run(change, job);
}

void StoreSaver::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!pending_) {
      wake_.wait(lock);
      continue;
    }
    if (Clock::now() < nextRun_) {
      wake_.wait_until(lock, nextRun_);
      continue;
    }
    Pending p = std::move(*pending_);
    pending_.reset();
    // Released before writing_ is taken: holding it would reverse the order RunNow uses and could
    // deadlock.
    lock.unlock();
    {
      std::lock_guard write(writing_);
      if (Run(p.change, p.job).kind == Outcome::Failed) {
        std::lock_guard relock(mutex_);
        if (!pending_) pending_ = std::move(p);  // tried again after the delay
      }
    }
    lock.lock();
  }
}

StoreSaver::Outcome StoreSaver::Run(std::uint64_t change, const Job& job) {
  {
    std::lock_guard lock(mutex_);
    if (blocked_) return {Outcome::Blocked, {}};
    // The other thread may have saved this change since it was handed over; the default Outcome
    // means Saved.
    if (change <= saved_) return {};
  }
  Outcome outcome;
  try {
    outcome = job();
  } catch (const std::exception& e) {
    outcome = {Outcome::Failed, e.what()};
  } catch (...) {
    outcome = {Outcome::Failed, "an unknown error"};
  }
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  switch (outcome.kind) {
    case Outcome::Saved:
      saved_ = std::max(saved_, change);
      failure_.clear();
      retry_ = kFirstRetry;
      nextRun_ = now + kSettle;
      break;
    case Outcome::Failed:
      if (outcome.why.empty()) outcome.why = "an unknown error";
      failure_ = outcome.why;
      nextRun_ = now + retry_;
      // Doubled after use: the waits are 500 ms, 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s.
      retry_ = std::min(retry_ * 2, kLastRetry);
      break;
    case Outcome::Blocked:
      blocked_ = true;
      failure_.clear();
      pending_.reset();
      break;
  }
  return outcome;
}

StoreSaver::State StoreSaver::Peek() const {
  std::lock_guard lock(mutex_);
  return {saved_, !failure_.empty(), blocked_};
}

std::string StoreSaver::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace platform
