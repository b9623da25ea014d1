#pragma once
// The geometry between the window and the screen the engine sees, without SDL: how big a
// window opens, where the picture sits in a window of another shape (letterbox), and how
// a point of the window maps back to screen pixels.
//
// The engine's screen is measured once, at start, as on a device. Its frames are drawn
// at that size and scaled into the window without distortion, centred, with bars on the
// two sides the picture does not fill.

#include <optional>

#include "platform/engine/Math.h"

namespace platform {

struct PixelSize {
  int width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A rectangle of the window's drawable, in pixels from its bottom left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The largest size of the shape of wanted that fits in room (both scaled by the same
// factor, never above 1: a window is never bigger than asked). Sides are at least 1.
PixelSize FitInside(PixelSize wanted, PixelSize room);

// Where a picture of size screen is drawn in a drawable of size drawable: as large as
// fits, proportions kept, centred. Empty when either size is empty.
PixelRect Letterbox(PixelSize screen, PixelSize drawable);

// Maps points of the window to screen pixels. The window's coordinates (SDL's) are in
// window units from its top left corner, the drawable may have more pixels than the
// window has units (high-density displays), and screen pixels count from the bottom left
// corner of the picture.
class WindowToScreen {
 public:
  WindowToScreen() = default;
  WindowToScreen(PixelSize screen, PixelSize window, PixelSize drawable);

  // The screen point under a window point; nullopt when it falls on a bar.
  std::optional<Vec2> Map(Vec2 windowPoint) const;
  // The same, moved onto the picture's nearest edge when it falls on a bar: for a drag
  // that leaves the picture, so that it goes on and ends.
  Vec2 MapClamped(Vec2 windowPoint) const;
  // A point given as fractions of the window (touch events), 0..1 from the top left.
  Vec2 WindowPointOfFraction(Vec2 fraction) const;

  PixelRect Picture() const { return picture_; }

 private:
  Vec2 Unclamped(Vec2 windowPoint) const;
  PixelSize screen_, window_, drawable_;
  PixelRect picture_;
};

}  // namespace platform
