/*
 * Combines the colour factors afresh on each call and stores no result that could go stale.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

Color Graphic::DrawColor() const {
  const float groupAlpha = CanvasGroup::Of(*GetTransform()).alpha;
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
}

}  // namespace platform
