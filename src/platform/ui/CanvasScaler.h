#pragma once
// How big a unit of a screen canvas is: the one rule that maps screen pixels to the units
// the user interface is laid out in.
//
// Canvas units are physical: 40 units to the inch (one unit is 0.635 mm), so the layout
// and the text keep their size in the hand whatever the density. The storybook tells a
// phone from a tablet by the canvas width (a tablet is wider than 250 units, 6.25 inches);
// with 40 units to the inch that line falls between real landscape devices:
//
//   a 6.1-inch phone, 2340 × 1080 at 420 dpi, 5.57 in wide      223 units   phone
//   a 6.7-inch phone at 20:9, about 6.1 in wide                 244 units   phone
//   an 8-inch 4:3 tablet, 6.4 in wide                           256 units   tablet
//   a 9-inch tablet, 7.2 in (4:3) to 7.6 in (16:10) wide        288-305     tablet
//   a 10.1-inch tablet, 1920 × 1200 at 224 dpi, 8.57 in wide    343 units   tablet
//
// A screen wider than 360 units (9 inches: a little wider than a 10-inch tablet, such as
// a desktop monitor) is laid out 360 units wide, as that tablet, and scaled up to fill it,
// so that the bars and the text do not shrink into a corner of a big screen.

namespace platform {

struct CanvasScale {
  float pixelsPerUnit = 1;    // screen pixels per canvas unit
  float width = 0, height = 0;  // the screen in canvas units
};

class CanvasScaler {
 public:
  static constexpr float kUnitsPerInch = 40;
  static constexpr float kMaxWidthUnits = 360;
  // The density assumed when the device reports none (the usual desktop figure).
  static constexpr float kFallbackDpi = 96;

  // The scale of a screen of widthPx × heightPx pixels at dpi dots per inch. A screen
  // with no pixels is 0 × 0 units at the scale of its density.
  static CanvasScale Compute(int widthPx, int heightPx, float dpi);
};

}  // namespace platform
