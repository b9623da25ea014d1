#pragma once
// The touch layer of a reader page: its size is the class-wide page container (80 % of
// the canvas's width on tablets, all of it on phones, 1.2 times as tall), a press shows
// it and closes the option windows, a release puts the dragged transform back where it
// was at start and hides the layer again. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"

class TavikStorySegment : public platform::Behaviour,
                          public platform::IPointerDownHandler,
                          public platform::IPointerUpHandler {
 public:
  TAVIK_COMPONENT(TavikStorySegment, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikStorySegment>& t);

  // ---- class-wide: the page container, fixed on first use ----
  static inline float wContainer = 0, hContainer = 0;
  static void ResetClassWideState() { wContainer = hContainer = 0; }

  // ---- set in the scene ----
  int pageNumber = 0;
  platform::Ref<platform::RectTransform> t;  // the transform that is dragged
  float maxFadeDistance = 4;
  platform::Ref<platform::CanvasGroup> canvasGroup;
  platform::Ref<platform::RectTransform> containerSegment;
  platform::Color c{1, 1, 1, 1};

  // not copied: taken at start and by the touches
  platform::Vec2 initPos{0, 0};  // t's position at start
  float absTouchDistance = 0;
  bool mouseDown = false;
  platform::Vec2 startMousePos{0, 0};
  platform::Vec2 startPos{0, 0};

  void ResizeSegment();
  // The press: the layer shows, the reading and language windows close.
  void PointerDown(platform::Vec2 pointerWorld);
  // The release: t back at initPos, the layer hidden.
  void PointerUp();
  void OnSwipe(int /*direction*/, float /*velocity*/) {}

  void OnStart() override;
  void OnPointerDown(platform::PointerEventData& e) override { PointerDown({e.worldPosition.x, e.worldPosition.y}); }
  void OnPointerUp(platform::PointerEventData&) override { PointerUp(); }
};
