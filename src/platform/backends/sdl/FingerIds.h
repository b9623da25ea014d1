#pragma once
// Small finger numbers for the engine's touches: SDL names a finger by a large 64-bit id
// (per touch device); the engine counts fingers from 0, and a number is free again once
// its finger lifts, as on a phone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class FingerIds {
 public:
  // The number of a finger that touched down: the lowest free one.
  int Down(int64_t device, int64_t finger);
  // The number of a finger on the screen; nullopt for one never seen down.
  std::optional<int> Find(int64_t device, int64_t finger) const;
  // Frees a finger's number and returns it; nullopt for one never seen down.
  std::optional<int> Up(int64_t device, int64_t finger);
  size_t Count() const { return fingers_.size(); }

 private:
  struct Entry {
    int64_t device, finger;
    int number;
  };
  std::vector<Entry> fingers_;
};

}  // namespace platform
