/*
 * Computes what a camera's screen effects make of a single colour. ApplyScreenEffects walks the
 * object's components and passes the colour through each active effect, the result of one being
 * the input of the next, so their order matters.
 */
#include "platform/render/CameraEffects.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace platform {

namespace {

float Through(const std::vector<Vec2>& curve, float x) {
  if (curve.empty()) return x;
  if (x <= curve.front().x) return curve.front().y;
  for (size_t i = 1; i < curve.size(); ++i) {
    const Vec2 a = curve[i - 1], b = curve[i];
    // The first point at or beyond x ends the segment: between (0, 0) and (0.5, 1), x = 0.25 gives
    // 0.5.
    if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
  }
  return curve.back().y;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

Color ColorCorrectionCurves::Apply(const Color& c) const {
  Color out{Through(redCurve, c.r), Through(greenCurve, c.g), Through(blueCurve, c.b), c.a};
  // This way out returns the curves' output unclamped; the path below clamps it.
  if (saturation == 1) return out;
  // The weights add up to 1, so a grey within 0..1 equals its own luma and keeps its value at any
  // saturation, apart from rounding.
  const float luma = 0.2126f * out.r + 0.7152f * out.g + 0.0722f * out.b;
  out.r = Clamp01(luma + (out.r - luma) * saturation);
  out.g = Clamp01(luma + (out.g - luma) * saturation);
  out.b = Clamp01(luma + (out.b - luma) * saturation);
  return out;
}

Color ScreenOverlay::Apply(const Color& c) const {
  auto mix = [&](float base, float over) {
    switch (blendMode) {
      case BlendMode::Additive: return Clamp01(base + over * intensity);
      // Intensity fades the factor from 1 towards the overlay's channel: base 0.8, over 0.5 and
      // intensity 0.5 give 0.8 × 0.75 = 0.6.
      case BlendMode::Multiply: return Clamp01(base * (1 + (over - 1) * intensity));
      case BlendMode::AlphaBlend: return Clamp01(base + (over - base) * Clamp01(intensity * color.a));
    }
    return base;
  };
  return {mix(c.r, color.r), mix(c.g, color.g), mix(c.b, color.b), c.a};
}

Color ApplyScreenEffects(const Object& camera, Color c) {
  for (const auto& comp : camera.Components()) {
    const auto* b = dynamic_cast<const Behaviour*>(comp.get());
    if (!b || !b->IsActiveAndEnabled()) continue;
    if (const auto* cc = dynamic_cast<const ColorCorrectionCurves*>(b))
      c = cc->Apply(c);
    else if (const auto* ov = dynamic_cast<const ScreenOverlay*>(b))
      c = ov->Apply(c);
  }
  return c;
}

}  // namespace platform
