/*
 * Turns a screen's pixels and density into canvas units.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace platform {

CanvasScale CanvasScaler::Compute(int widthPx, int heightPx, float dpi) {
  if (!(dpi > 0) || !std::isfinite(dpi)) dpi = kFallbackDpi;
  const float w = static_cast<float>(std::max(widthPx, 0));
  const float h = static_cast<float>(std::max(heightPx, 0));
  CanvasScale s;
  // The larger scale wins: 1920 pixels at 96 dpi give 2.4 and 5.33, so the canvas is 360 wide.
  s.pixelsPerUnit = std::max(dpi / kUnitsPerInch, w / kMaxWidthUnits);
  s.width = w / s.pixelsPerUnit;
  s.height = h / s.pixelsPerUnit;
  return s;
}

}  // namespace platform
