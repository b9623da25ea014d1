#pragma once
// The full-screen overlay in the story background colour that covers the change from the
// home library to the story view: choosing a chapter fades it in, and its completion
// leads to the story view, which fades it out when it starts.
//
// It sits on a raw image over the whole screen. A fade changes the image's alpha by
// frame time × 1000 / animationDurationInMilliseconds every frame, the first step on the
// frame it is started. The alpha is not kept within [0, 1]: the last step may pass the
// end value by up to one step, and the completion event is raised on the frame after the
// end value was reached or passed. Starting a fade replaces the running one, which then
// raises nothing; the new one goes on from the current alpha. A duration of 0 makes the
// whole change in one step. The overlay takes touches (its image is a raycast target)
// only while its alpha is above 0. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UIEvent.h"

class ScreenOverlayHelper : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ScreenOverlayHelper, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ScreenOverlayHelper>& t);

  platform::Ref<platform::RawImage> overlayImg;  // the raw image on this object
  platform::Ref<platform::RectTransform> rt;     // its rectangle
  float animationDurationInMilliseconds = 500;   // time of a full fade
  // Raised once when a fade ends; the scenes bind their handlers.
  platform::UIEvent<> onFadeInComplete;
  platform::UIEvent<> onFadeOutComplete;
  // The fade started last (it may have ended). Not copied: a run of this object.
  platform::SequenceHandle fade;

  // Logs ">> FadeInOverlay" and fades the overlay to opaque.
  void FadeInOverlay();
  // Logs ">> FadeOutOverlay" and fades the overlay to transparent.
  void FadeOutOverlay();

  // Takes the raw image and sets it to the story background colour, transparent, taking
  // no touches.
  void OnCreate() override;
  // Sizes the overlay to the screen's width and height in pixels.
  void OnStart() override;

 private:
  static platform::Sequence Fading(platform::Ref<ScreenOverlayHelper> self, bool in);
};
