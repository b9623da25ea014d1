#pragma once
// A book's chapter list, on its world canvas: it grows and fades in exactly as the camera
// zooms from the book view to the chapter view, and fades out when asked.
//
// Every frame until the zoom is complete, the progress is how far the camera's size has
// come from ZoomingFunctions' bookViewOrthographicSize to chaptersViewOrthographicSize,
// kept within 0..1 (a camera that zooms back out meanwhile shrinks it, never below the
// start): the list's scale is initScale + progress × diffScale (times the template's own
// scale) and its alpha the progress. With equal view sizes the list shows at full size at
// once. Once `hide` is set (it is never cleared) the alpha falls by 2 × frame time a
// frame, half a second from opaque. Main thread only.

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"

class ZoomingFunctions;

class StoryChapters : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoryChapters, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoryChapters>& t);

  // ---- set in the scene ----
  float initScale = 0.6f;
  float diffScale = 0.4f;

  // Not copied: the run.
  bool hide = false;
  platform::Ref<platform::CanvasGroup> cg;
  platform::Ref<platform::RectTransform> rt;
  platform::Ref<platform::Camera> cam;
  platform::Ref<ZoomingFunctions> zoomFnc;
  float diffOrth = 0, orthLerp = 0, scale = 0, a = 0;

  void fadeOutChapters() { hide = true; }
  // The list's alpha: its canvas group's.
  float getCanvasAlpha() const;
  // The chapter list's page-change sound (for its page view's page-change event).
  void PlayChapterChangeSound();

  // The scale at initScale, invisible; finds the canvas group.
  void OnCreate() override;
  // The camera and the two view sizes.
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Apply();
  platform::Vec3 baseScale_{1, 1, 1};  // not copied: the template's own scale
};
