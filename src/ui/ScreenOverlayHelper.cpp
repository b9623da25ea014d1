/*
 * Fades a full-screen image by a sequence that runs once per frame. Both public fades stop the
 * sequence held in the fade handle and start Fading with a direction; Fading steps the alpha,
 * switches touch blocking with it and raises the matching event at the end. OnCreate has to find
 * the image first, since a fade without one ends at once and raises nothing.
 */
#include "ui/ScreenOverlayHelper.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

using platform::Ref;
using platform::Sequence;

void ScreenOverlayHelper::Describe(platform::TypeBuilder<ScreenOverlayHelper>& t) {
  using S = ScreenOverlayHelper;
  t.Field("overlayImg", &S::overlayImg)
      .Field("rt", &S::rt)
      .Field("animationDurationInMilliseconds", &S::animationDurationInMilliseconds)
      .Field("onFadeInComplete", &S::onFadeInComplete)
      .Field("onFadeOutComplete", &S::onFadeOutComplete)
      .Op("FadeInOverlay", &S::FadeInOverlay)
      .Op("FadeOutOverlay", &S::FadeOutOverlay);
}

void ScreenOverlayHelper::OnCreate() {
  overlayImg = GetComponent<platform::RawImage>();
  if (!rt) rt = dynamic_cast<platform::RectTransform*>(GetTransform());
  if (platform::RawImage* img = overlayImg.Get()) {
    platform::Color c = TavikStoriesGlobalVariables::Instance()->storySceneBGColor;
    c.a = 0;
    img->color = c;
    img->raycastTarget = false;
  }
}

void ScreenOverlayHelper::OnStart() {
  const platform::Device& device = GetEngine().GetDevice();
  if (platform::RectTransform* r = rt.Get())
    r->SetSizeDelta({static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())});
}

void ScreenOverlayHelper::FadeInOverlay() {
  GetEngine().GetLog().Info(">> FadeInOverlay");
  // Two running sequences would each write their own alpha to the image, so the old one goes
  // first.
  StopSequence(fade);
  fade = StartSequence(Fading(this, true));
}

void ScreenOverlayHelper::FadeOutOverlay() {
  GetEngine().GetLog().Info(">> FadeOutOverlay");
  StopSequence(fade);
  fade = StartSequence(Fading(this, false));
}

// Takes a Ref instead of using this, because the object may be destroyed while the sequence waits
// for a frame; the Ref is checked again after each wait.
Sequence ScreenOverlayHelper::Fading(Ref<ScreenOverlayHelper> self, bool in) {
  platform::RawImage* img = self ? self->overlayImg.Get() : nullptr;
  if (!img) co_return;
  // The colour is read once and written back whole at each step, so a tint set elsewhere during a
  // fade is overwritten.
  platform::Color c = img->color;
  for (;;) {
    img = self ? self->overlayImg.Get() : nullptr;  // empty once destroyed: the fade ends
    if (!img) co_return;
    // Tested before the step: an overlay already at its end value raises the event at once,
    // without changing.
    if (in ? img->color.a >= 1 : img->color.a <= 0) {
      (in ? self->onFadeInComplete : self->onFadeOutComplete).Invoke();
      co_return;
    }
    // A duration of 0 (or less) makes the whole change in one step.
    const float ms = self->animationDurationInMilliseconds;
    // With 500 ms and a frame of 0.02 s the step is 0.04, about 25 frames for a full fade.
    const float step = ms > 0 ? self->GetEngine().GetTime().deltaTime * 1000 / ms : 1;
    c.a += in ? step : -step;
    img->color = c;
    // It covers the screen: while it shows at all, touches stop at it.
    img->raycastTarget = c.a > 0;
    co_await platform::NextFrame();
  }
}
