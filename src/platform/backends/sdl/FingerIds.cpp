/*
 * Keeps one entry per finger now down, matched by device and finger together; a number is taken
 * exactly as long as its entry is in the list.
 */
#include "platform/backends/sdl/FingerIds.h"

#include <algorithm>

namespace platform {

int FingerIds::Down(int64_t device, int64_t finger) {
  if (auto known = Find(device, finger)) return *known;  // a repeated down keeps its number
  // Counts up past the numbers in use: with 0 and 2 taken, the new finger gets 1.
  int number = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [number](const Entry& e) { return e.number == number; }))
    ++number;
  fingers_.push_back({device, finger, number});
  return number;
}

std::optional<int> FingerIds::Find(int64_t device, int64_t finger) const {
  for (const Entry& e : fingers_)
    if (e.device == device && e.finger == finger) return e.number;
  return std::nullopt;
}

std::optional<int> FingerIds::Up(int64_t device, int64_t finger) {
  for (auto it = fingers_.begin(); it != fingers_.end(); ++it)
    if (it->device == device && it->finger == finger) {
      const int number = it->number;
      fingers_.erase(it);
      return number;
    }
  return std::nullopt;
}

}  // namespace platform
