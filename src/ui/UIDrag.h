#pragma once
// Drags a zoomed element (the drawing's picture) with the fingers, within the screen:
// every frame the element moves by the fingers' combined movement, then its centre is
// kept where its edges stay beyond the screen's edges. An element at scale 1 thus stays
// in the middle of the screen; one zoomed to scale s can move (s − 1) half-screens either
// way. While fingers drag it, the stroke in progress of the drawing is withdrawn
// (DDrawer::cancel_stroke), so that the drag does not paint. Main thread only.

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/ui/gestures/FingerGestures.h"

class UIDrag : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIDrag, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIDrag>& t);

  // ---- set in the scene ----
  bool IgnoreGuiFingers = true;  // fingers that went down on the user interface do not drag
  int RequiredFingerCount = 0;   // drag only with exactly this many fingers (0: any number)
  // Drag only while it is selected, with the fingers that selected it; the one on this
  // object when not set.
  platform::Ref<platform::FingerSelectable> RequiredSelectable;
  platform::Ref<platform::Camera> Camera;  // the main camera when not set

  void OnCreate() override;
  void OnStart() override;
  // With RequiredSelectable set and not selected, nothing. Otherwise the fingers that
  // pass the filter (FingerGestures::GetFingers): when there are any, cancel_stroke is
  // set; the element is translated by their combined movement (none without fingers).
  void OnUpdate() override;

  // Moves the element by (dx, dy) screen pixels and keeps it in bounds: x within
  // W/2 ± (sx − 1)·W/2 and y within H/2 ± (sy − 1)·H/2, with W/2 and H/2 the whole-number
  // halves of the screen in pixels and sx, sy the element's local scale. Nothing happens
  // without a camera (Camera or the main camera).
  void Translate(platform::Vec2 d);
};
