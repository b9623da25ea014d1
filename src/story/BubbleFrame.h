#pragma once
// Keeps the story's bubbles on their page: after every frame step, each active bubble
// hanging in this object's rectangle (a child with a TavikStoryBubbleFixer, anchored at a
// point) is moved by the least amount that brings it inside the rectangle, below a band
// at its top kept clear (where the page's number stands). A bubble is
// placed beside its speaker by the speaker's offsets, and near the top of a page, or with
// a large font, that place would put it past the page's edge and off a phone's screen.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class BubbleFrame : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(BubbleFrame, platform::Behaviour)
  static void Describe(platform::TypeBuilder<BubbleFrame>& t);

  // The move that brings [lo, hi] inside [min, max]; when it is wider, the move that
  // centres it there.
  static float Shift(float lo, float hi, float min, float max);
  // Moves a bubble anchored at a point of frame inside frame, below the top `clear` part
  // of its height (nothing for other anchors).
  static void KeepInside(const platform::RectTransform& frame, platform::RectTransform& bubble, float clear = 0);

  float clear = 0;  // the part of the rectangle's height, at its top, kept clear of bubbles

  void OnLateUpdate() override;
};
