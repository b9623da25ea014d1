/*
 * Sets the page view's width once, and only when both references are set. The tablet test uses
 * wcanvas but the width comes from `canvas`: 1000 units give 600 or 700.
 */
#include "library/UIChaptersReziseSlider.h"

#include "core/TavikStoriesManager.h"
#include "ui/UIResize.h"

void UIChaptersReziseSlider::Describe(platform::TypeBuilder<UIChaptersReziseSlider>& t) {
  t.Field("canvas", &UIChaptersReziseSlider::canvas).Field("pageView", &UIChaptersReziseSlider::pageView);
}

void UIChaptersReziseSlider::OnStart() {
  if (!canvas || !pageView) return;
  const bool tablet = TavikStoriesManager::IsTablet(UIResize::wcanvas);
  w = canvas->GetRect().width * (tablet ? 60.0f : 70.0f) / 100;
  pageView->SetSizeWithCurrentAnchors(0, w);
}
