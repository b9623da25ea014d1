#include "Workers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace voice {

std::optional<int> JobQueue::Next() {
  int job = 0;
  // A number is one write of fewer than PIPE_BUF bytes, which the pipe keeps whole.
  ssize_t n;
  do n = read(fd_, &job, sizeof job);
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(sizeof job)) return std::nullopt;
  return job;
}

bool RunOnWorkers(int count, int workers, const std::function<bool(JobQueue&)>& work) {
  if (count <= 0) return true;
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("voice: pipe");
    return false;
  }
  // Every number is queued before a worker starts: count ints fit in the pipe's buffer
  // (64 KiB on Linux) for any number of clips this tool makes.
  bool ok = true;
  for (int job = 0; job < count && ok; ++job) ok = write(fds[1], &job, sizeof job) == static_cast<ssize_t>(sizeof job);
  close(fds[1]);
  if (!ok) {
    std::perror("voice: queueing the jobs");
    close(fds[0]);
    return false;
  }
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int w = 0; w < std::clamp(workers, 1, count); ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      JobQueue queue(fds[0]);
      const bool done = work(queue);
      std::fflush(nullptr);
      _exit(done ? 0 : 1);
    }
    if (pid < 0) {
      std::perror("voice: fork");
      ok = false;
      break;
    }
    children.push_back(pid);
  }
  close(fds[0]);
  for (pid_t pid : children) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}

}  // namespace voice
