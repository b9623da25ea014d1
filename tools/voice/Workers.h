#pragma once
// Runs jobs on worker processes: libespeak-ng keeps its state in globals, so parallel
// synthesis needs processes, not threads. Each worker takes the next job number from a
// pipe as it frees up, so long and short clips spread evenly.

#include <functional>
#include <optional>

namespace voice {

// The job numbers a worker takes, one at a time, until none are left.
class JobQueue {
 public:
  explicit JobQueue(int readEnd) : fd_(readEnd) {}
  std::optional<int> Next();

 private:
  int fd_;
};

// Forks min(workers, count) processes; each runs work on the queue of jobs 0 to count - 1
// (each job goes to one worker), and its return value is the worker's success. Returns
// true when every worker succeeded. Nothing is forked when count is 0. The caller's
// stdio buffers are flushed first, so no output is written twice.
bool RunOnWorkers(int count, int workers, const std::function<bool(JobQueue&)>& work);

}  // namespace voice
