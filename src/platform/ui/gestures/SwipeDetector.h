#pragma once
// A swipe detector: a component that watches the input service's primary pointer and
// reports each swipe, with its direction and velocity, to the actions of onSwipe.
//
// A swipe is a press and its release at most kMaxSeconds apart and at least kMinInches
// apart in a straight line (the screen's density turns inches into pixels: 168 px on the
// phone preset, 90 on the tablet). Its direction is the 45-degree sector, around an axis
// or a diagonal, that the line from press to release falls in (y up); its velocity the
// distance over the duration, in pixels per second. A press that the user interface
// claimed (a button, a slider, a scroll view under the finger) is no swipe.
//
// Disabling the component switches detection off: a press under way is forgotten, and
// presses while it is off are never reported. Main thread only.

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UIEvent.h"

namespace platform {

// Numbered as the reader's page turning expects them.
enum class SwipeDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6,
                            DownLeft = 7, DownRight = 8 };

struct Swipe {
  SwipeDirection direction = SwipeDirection::None;
  float velocity = 0;  // pixels per second
};

class SwipeDetector : public Behaviour {
 public:
  TAVIK_COMPONENT(SwipeDetector, Behaviour)
  static void Describe(TypeBuilder<SwipeDetector>& t);

  static constexpr float kMaxSeconds = 0.5f;
  static constexpr float kMinInches = 0.4f;

  // Raised once per swipe, on the frame of the release.
  UIEvent<SwipeDirection, float> onSwipe;

  // The swipe a press and release `movement` pixels apart (y up) and `seconds` apart make
  // on a screen of `dpi` dots per inch; nullopt when they make none.
  static std::optional<Swipe> Classify(Vec2 movement, float seconds, float dpi);
  // The sector of a movement (None for no movement).
  static SwipeDirection DirectionOf(Vec2 movement);

  void OnUpdate() override;
  void OnDisable() override;

 private:
  bool pressing_ = false;  // not copied: a press under way
  Vec2 pressPosition_{0, 0};  // not copied: a press under way
  double pressTime_ = 0;  // not copied: a press under way
};

}  // namespace platform
