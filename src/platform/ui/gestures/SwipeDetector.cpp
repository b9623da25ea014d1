/*
 * Remembers where and when an unclaimed press began; at the release, Classify turns the movement
 * and duration into a swipe or rejects it, and a swipe goes to the listeners.
 */
#include "platform/ui/gestures/SwipeDetector.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace platform {

void SwipeDetector::Describe(TypeBuilder<SwipeDetector>& t) { t.Field("onSwipe", &SwipeDetector::onSwipe); }

SwipeDirection SwipeDetector::DirectionOf(Vec2 movement) {
  if (movement.x == 0 && movement.y == 0) return SwipeDirection::None;
  // Eight sectors of 45 degrees, the first centred on +x, counter-clockwise.
  constexpr SwipeDirection kSectors[8] = {SwipeDirection::Right, SwipeDirection::UpRight,  SwipeDirection::Up,
                                          SwipeDirection::UpLeft, SwipeDirection::Left,     SwipeDirection::DownLeft,
                                          SwipeDirection::Down,  SwipeDirection::DownRight};
  const double degrees = std::atan2(movement.y, movement.x) * 180 / std::numbers::pi;
  // The added half sector centres each sector on its axis or diagonal, and & 7 wraps negative
  // numbers: -90 degrees gives floor(-1.5) = -2, which becomes 6, Down.
  const int sector = static_cast<int>(std::floor((degrees + 22.5) / 45)) & 7;
  return kSectors[sector];
}

std::optional<Swipe> SwipeDetector::Classify(Vec2 movement, float seconds, float dpi) {
  const float distance = std::hypot(movement.x, movement.y);
  // The test for 0 matters when dpi is 0: the minimum is then 0 as well and would let a motionless
  // press through.
  if (seconds > kMaxSeconds || distance < kMinInches * dpi || distance == 0) return std::nullopt;
  // A press and release in one frame has no duration to divide by: one frame's worth.
  const float duration = seconds > 0 ? seconds : 1.0f / 60;
  return Swipe{DirectionOf(movement), distance / duration};
}

void SwipeDetector::OnUpdate() {
  Engine& e = GetEngine();
  const Input& input = e.GetService<Input>();
  if (input.PointerDownThisFrame()) {
    // A claimed press also clears the flag, so its release reports nothing.
    pressing_ = !input.PressClaimed();
    pressPosition_ = input.PointerPosition();
    pressTime_ = e.GetTime().unscaledTime;
  }
  // A press set just above gets here too, so a press and release in one frame are still
  // classified.
  if (!input.PointerUpThisFrame() || !pressing_) return;
  pressing_ = false;
  const auto swipe = Classify(input.PointerPosition() - pressPosition_,
                              static_cast<float>(e.GetTime().unscaledTime - pressTime_), e.GetDevice().Dpi());
  if (swipe) onSwipe.Invoke(swipe->direction, swipe->velocity);
}

void SwipeDetector::OnDisable() { pressing_ = false; }

}  // namespace platform
