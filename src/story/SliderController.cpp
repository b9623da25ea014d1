/*
 * Each drag event logs one line, or two when e.dragging is set.
 */
#include "story/SliderController.h"

#include "platform/engine/Engine.h"

void SliderController::OnDrag(platform::PointerEventData& e) {
  platform::Log& log = GetEngine().GetLog();
  log.Info("ondrag");
  if (e.dragging) log.Info("Dragging");
}
