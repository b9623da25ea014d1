#pragma once
// The median and the 99th percentile of a run's frame times, in the units they were taken.

#include <algorithm>
#include <vector>

namespace story_bench {

struct FrameSpread {
  double median = 0, p99 = 0;
};

// Zeros for an empty run.
inline FrameSpread SpreadOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

}  // namespace story_bench
