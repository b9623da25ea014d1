#pragma once
// A text whose font size follows the screen's density, for scene events that want a size
// in density-independent terms. Nothing in the storybook calls it by itself.
//
// The density buckets, by the screen's dots per inch d (a boundary belongs to the lower
// bucket), with the line logged and the factor applied:
//
//   d <= 120   "DPI - LDPI "              0.75
//   d <= 160   "DPI - MDPI "              1
//   d <= 240   "DPI - HDPI "              1.5
//   d <= 320   "DPI - XHDPI "             2
//   d <= 480   "DPI - XXHDPI "            3
//   d <= 640   "DPI - XXXHDPI "           4
//   above      "DPI - MORE of XXXHDPI "   4
//
// Main thread only.

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"

class TavikDpiText : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikDpiText, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikDpiText>& t);

  platform::Ref<platform::Text> txt;                     // the text on this object when not set
  platform::Ref<platform::RectTransform> rectTransform;  // this object's rectangle when not set

  struct DensityBucket {
    std::string_view log;  // the log line's text, followed by the density
    float factor;
  };
  // The bucket of a density in dots per inch.
  static DensityBucket BucketOf(float dpi);

  // Font size s, then once multiplied by the factor of the screen's density bucket; logs
  // the bucket's line followed by the density ("DPI - XHDPI 320").
  void SetFontSizeDPI(int s);
  // Multiplies the font size by mult, truncated to a whole size.
  void ChangeSizeText(float mult);
  // Anchored position <- (local x × mult, anchored y × mult).
  void ChangePosition(float mult);

  void OnCreate() override { FindParts(); }

 private:
  void FindParts();
};
