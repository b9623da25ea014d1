#pragma once
// Pins an element of a screen canvas to the left or right edge of the screen, xOffset
// pixels in, at the height where it is. It places the element when it is created, when
// it is enabled and after every frame's updates; once placed, isPositionated() is true.
// The start-up watcher waits, before it shows the home view, for the elements whose
// disableOnPositionated is set to be placed; the flag has no other effect.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

// The screen edges an element may name; only LEFT and RIGHT move it.
enum class ScreenEdge {
  LEFT = 0,
  LEFT_ONLY = 1,
  RIGHT = 2,
  RIGHT_ONLY = 3,
  TOP = 4,
  BOTTOM = 5,
  TOP_RIGHT = 6,
  BOTTOM_RIGHT = 7,
  TOP_LEFT = 8,
  BOTTOM_LEFT = 9,
};

class UIScreenRelativePosition : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIScreenRelativePosition, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIScreenRelativePosition>& t);

  ScreenEdge screenEdge = ScreenEdge::LEFT;
  float xOffset = 0;            // screen pixels from the edge
  bool disableOnPositionated = false;  // start-up waits for this element to be placed
  bool positionFixed = false;   // placed at least once after a frame's updates
  platform::Ref<platform::RectTransform> rt;  // its rectangle; its own when not set

  void OnCreate() override;
  void OnEnable() override;
  // UpdatePosition, then positionFixed.
  void OnLateUpdate() override;

  // With p the element's world position (screen pixels on a screen canvas):
  //   LEFT   position (xOffset, p.y), then both anchors (0, 1)
  //   RIGHT  position (screen width − xOffset, p.y), then both anchors (1, 1)
  //   other  position p, then both anchors (0.5, 0.5)
  // The position is set first, at depth 0, so a change of anchors moves the element
  // until the next placement puts it back: give the element the anchors of its edge.
  void UpdatePosition();
  bool isPositionated() const { return positionFixed; }

 private:
  void Place();
};
