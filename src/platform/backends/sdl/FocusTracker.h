#pragma once
// Whether the application is in the foreground, from the window's focus and its being
// minimised (or hidden): the application is paused while the window is unfocused or
// minimised, and each change is told once (a minimised window usually loses its focus
// too).

#include <optional>

namespace platform {

class FocusTracker {
 public:
  // Each returns the new paused state when it changed, else nullopt.
  std::optional<bool> SetFocused(bool focused) { return Set(focused, minimised_); }
  std::optional<bool> SetMinimised(bool minimised) { return Set(focused_, minimised); }
  bool Paused() const { return !focused_ || minimised_; }

 private:
  std::optional<bool> Set(bool focused, bool minimised) {
    const bool before = Paused();
    focused_ = focused;
    minimised_ = minimised;
    if (Paused() == before) return std::nullopt;
    return Paused();
  }
  // A window opens focused: the first loss of focus is a change.
  bool focused_ = true;
  bool minimised_ = false;
};

}  // namespace platform
