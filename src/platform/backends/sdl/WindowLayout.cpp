/*
 * Scales a size by one factor for both axes, and carries window points back through the rectangle
 * this gives. WindowToScreen works that rectangle out once, in its constructor, so after a resize
 * a new one has to be made from the new sizes. Map and MapClamped both go through Unclamped and
 * differ only in what they do with a point outside the picture.
 */
#include "platform/backends/sdl/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool Empty(PixelSize s) { return s.width <= 0 || s.height <= 0; }

// Rounds to the nearest pixel; the floor of 1 keeps a very thin side from vanishing.
int Scaled(int side, double factor) { return std::max(1, static_cast<int>(std::lround(side * factor))); }

}  // namespace

PixelSize FitInside(PixelSize wanted, PixelSize room) {
  if (Empty(wanted)) return {1, 1};
  if (Empty(room)) return wanted;
  // The tighter side decides: 2048x1536 in a room of 1152x720 gives min(1, 0.5625, 0.46875), so
  // 960x720.
  const double factor = std::min({1.0, static_cast<double>(room.width) / wanted.width,
                                  static_cast<double>(room.height) / wanted.height});
  return {std::min(room.width, Scaled(wanted.width, factor)), std::min(room.height, Scaled(wanted.height, factor))};
}

PixelRect Letterbox(PixelSize screen, PixelSize drawable) {
  if (Empty(screen) || Empty(drawable)) return {};
  const double factor = std::min(static_cast<double>(drawable.width) / screen.width,
                                 static_cast<double>(drawable.height) / screen.height);
  const int w = std::min(drawable.width, Scaled(screen.width, factor));
  const int h = std::min(drawable.height, Scaled(screen.height, factor));
  // 1280x800 in a drawable of 1920x1080 scales by 1.35 to 1728x1080, with bars of 96 pixels left
  // and right. An odd remainder leaves its extra pixel at the right or top.
  return {(drawable.width - w) / 2, (drawable.height - h) / 2, w, h};
}

WindowToScreen::WindowToScreen(PixelSize screen, PixelSize window, PixelSize drawable)
    : screen_(screen), window_(window), drawable_(drawable), picture_(Letterbox(screen, drawable)) {}

Vec2 WindowToScreen::Unclamped(Vec2 p) const {
  if (Empty(window_) || picture_.width <= 0 || picture_.height <= 0) return {0, 0};
  // Window units to drawable pixels, flipped so that y counts from the bottom.
  const float sx = static_cast<float>(drawable_.width) / static_cast<float>(window_.width);
  const float sy = static_cast<float>(drawable_.height) / static_cast<float>(window_.height);
  const float dx = p.x * sx;
  const float dy = static_cast<float>(drawable_.height) - p.y * sy;
  // Drawable pixels to screen pixels through the picture's rectangle.
  const float kx = static_cast<float>(screen_.width) / static_cast<float>(picture_.width);
  const float ky = static_cast<float>(screen_.height) / static_cast<float>(picture_.height);
  return {(dx - static_cast<float>(picture_.x)) * kx, (dy - static_cast<float>(picture_.y)) * ky};
}

std::optional<Vec2> WindowToScreen::Map(Vec2 windowPoint) const {
  const Vec2 s = Unclamped(windowPoint);
  // Without a picture Unclamped returns the origin, which would otherwise count as a hit. The far
  // edges are exclusive: x equal to the screen's width is already on the bar.
  if (picture_.width <= 0 || s.x < 0 || s.y < 0 || s.x >= static_cast<float>(screen_.width) ||
      s.y >= static_cast<float>(screen_.height))
    return std::nullopt;
  return s;
}

Vec2 WindowToScreen::MapClamped(Vec2 windowPoint) const {
  const Vec2 s = Unclamped(windowPoint);
  // Just inside the last pixel, so that the point still belongs to the picture.
  const float maxX = std::max(0.0f, static_cast<float>(screen_.width) - 0.5f);
  const float maxY = std::max(0.0f, static_cast<float>(screen_.height) - 0.5f);
  return {std::clamp(s.x, 0.0f, maxX), std::clamp(s.y, 0.0f, maxY)};
}

Vec2 WindowToScreen::WindowPointOfFraction(Vec2 f) const {
  return {f.x * static_cast<float>(window_.width), f.y * static_cast<float>(window_.height)};
}

}  // namespace platform
