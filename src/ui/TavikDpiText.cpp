/*
 * Sets a text's font size from the screen's density. SetFontSizeDPI writes the base size and hands
 * the factor from BucketOf to ChangeSizeText, while ChangePosition scales a position separately.
 * Each of the three first looks up references that are not set.
 */
#include "ui/TavikDpiText.h"

#include <string>

#include "platform/base/ShortestText.h"
#include "platform/engine/Engine.h"

void TavikDpiText::Describe(platform::TypeBuilder<TavikDpiText>& t) {
  t.Field("txt", &TavikDpiText::txt)
      .Field("rectTransform", &TavikDpiText::rectTransform)
      .Op("SetFontSizeDPI", &TavikDpiText::SetFontSizeDPI)
      .Op("ChangeSizeText", &TavikDpiText::ChangeSizeText)
      .Op("ChangePosition", &TavikDpiText::ChangePosition);
}

TavikDpiText::DensityBucket TavikDpiText::BucketOf(float dpi) {
  if (dpi <= 120) return {"DPI - LDPI ", 0.75f};
  if (dpi <= 160) return {"DPI - MDPI ", 1};
  if (dpi <= 240) return {"DPI - HDPI ", 1.5f};
  if (dpi <= 320) return {"DPI - XHDPI ", 2};
  if (dpi <= 480) return {"DPI - XXHDPI ", 3};
  if (dpi <= 640) return {"DPI - XXXHDPI ", 4};
  return {"DPI - MORE of XXXHDPI ", 4};
}

void TavikDpiText::FindParts() {
  if (!txt) txt = GetComponent<platform::Text>();
  if (!rectTransform) rectTransform = dynamic_cast<platform::RectTransform*>(GetTransform());
}

// The base size is written before it is scaled, so a repeated call does not compound: s = 14 at
// 320 dpi gives 28 each time.
void TavikDpiText::SetFontSizeDPI(int s) {
  FindParts();
  if (platform::Text* t = txt.Get()) t->fontSize = s;
  const float dpi = GetEngine().GetDevice().Dpi();
  const DensityBucket bucket = BucketOf(dpi);
  GetEngine().GetLog().Info(std::string(bucket.log) + platform::ShortestText(dpi));
  ChangeSizeText(bucket.factor);
}

// Works on the current size, so calls compound, truncation included: 15 at 0.75 gives 11, then 8.
void TavikDpiText::ChangeSizeText(float mult) {
  FindParts();
  if (platform::Text* t = txt.Get()) t->fontSize = static_cast<int>(static_cast<float>(t->fontSize) * mult);
}

void TavikDpiText::ChangePosition(float mult) {
  FindParts();
  if (platform::RectTransform* r = rectTransform.Get())
    r->SetAnchoredPosition({r->LocalPosition().x * mult, r->AnchoredPosition().y * mult});
}
