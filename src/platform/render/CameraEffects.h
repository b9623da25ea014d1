#pragma once
// Screen effects of a camera, held as values on components beside its Camera (night mode
// switches them): a colour correction by curves and a tinting overlay over the whole
// picture. The drawing backend applies the enabled ones, in the order of the components on
// the camera's object, to the camera's finished picture; ApplyScreenEffects gives the same
// result for one colour, so what a pixel becomes can be checked without drawing.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class Object;

// Each channel goes through its curve, then the saturation is scaled about the pixel's
// luminance. A curve is a list of (input, output) points in 0..1, sorted by input, joined
// by straight lines and flat beyond its ends; an empty curve leaves the channel as it is.
class ColorCorrectionCurves : public Behaviour {
 public:
  TAVIK_COMPONENT(ColorCorrectionCurves, Behaviour)
  static void Describe(TypeBuilder<ColorCorrectionCurves>& t) {
    t.Field("saturation", &ColorCorrectionCurves::saturation)
        .Field("redCurve", &ColorCorrectionCurves::redCurve)
        .Field("greenCurve", &ColorCorrectionCurves::greenCurve)
        .Field("blueCurve", &ColorCorrectionCurves::blueCurve);
  }

  float saturation = 1;  // 0 grey, 1 unchanged, above 1 more vivid
  std::vector<Vec2> redCurve, greenCurve, blueCurve;

  // The corrected colour; alpha is kept.
  Color Apply(const Color& c) const;
};

// Blends a colour over the picture. Additive adds color × intensity (a negative intensity
// darkens: night mode uses -0.25), Multiply multiplies by the colour faded in by
// intensity, AlphaBlend covers the picture by intensity × the colour's alpha.
class ScreenOverlay : public Behaviour {
 public:
  enum class BlendMode { Additive, Multiply, AlphaBlend };
  TAVIK_COMPONENT(ScreenOverlay, Behaviour)
  static void Describe(TypeBuilder<ScreenOverlay>& t) {
    t.Field("color", &ScreenOverlay::color).Field("intensity", &ScreenOverlay::intensity).Field("blendMode", &ScreenOverlay::blendMode);
  }

  Color color{1, 1, 1, 1};
  float intensity = 0;
  BlendMode blendMode = BlendMode::Additive;

  // The colour with the overlay blended in, each channel kept within 0..1; alpha is kept.
  Color Apply(const Color& c) const;
};

// A colour of the picture of the camera on this object after its enabled effects.
Color ApplyScreenEffects(const Object& camera, Color c);

}  // namespace platform
