/*
 * Sizes a page's touch layer and shows it while it is pressed. OnStart fills empty references,
 * remembers where the dragged transform belongs and applies the shared container size. PointerDown
 * and PointerUp then form a pair around a touch, the second undoing the drag.
 */
#include "story/TavikStorySegment.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "ui/UIResize.h"

using namespace platform;

void TavikStorySegment::Describe(TypeBuilder<TavikStorySegment>& b) {
  b.Field("pageNumber", &TavikStorySegment::pageNumber)
      .Field("t", &TavikStorySegment::t)
      .Field("maxFadeDistance", &TavikStorySegment::maxFadeDistance)
      .Field("canvasGroup", &TavikStorySegment::canvasGroup)
      .Field("containerSegment", &TavikStorySegment::containerSegment)
      .Field("c", &TavikStorySegment::c);
}

void TavikStorySegment::OnStart() {
  if (!containerSegment) containerSegment = static_cast<RectTransform*>(GetTransform());
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
  // Taken once, before any drag; each release returns t here and not to startPos.
  if (t) initPos = t->AnchoredPosition();
  ResizeSegment();
}

void TavikStorySegment::ResizeSegment() {
  // The first segment to get a non-zero canvas width fixes the size for all of them. A tablet
  // canvas 1000 wide gives 800 by 960.
  if (wContainer == 0) {
    wContainer = TavikStoriesManager::IsTablet(UIResize::wcanvas) ? UIResize::wcanvas * 80 / 100 : UIResize::wcanvas;
    hContainer = wContainer * 1.2f;
  }
  if (containerSegment) containerSegment->SetSizeDelta({wContainer, hContainer});
}

void TavikStorySegment::PointerDown(Vec2 pointerWorld) {
  GetEngine().GetLog().Info(">> TavikStorySegment - PointerDown");
  if (canvasGroup) canvasGroup->alpha = 1;
  mouseDown = true;
  if (t) startPos = t->AnchoredPosition();
  startMousePos = pointerWorld;
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (manager->readingOptionsCtrl) manager->readingOptionsCtrl->HideReadingOptionsView();
  if (manager->languageOptionsCtrl) manager->languageOptionsCtrl->HideLanguageOptionsView();
}

void TavikStorySegment::PointerUp() {
  GetEngine().GetLog().Info(">> TavikStorySegment - PointerUp");
  mouseDown = false;
  // Without a canvas group the release ends here and t keeps its dragged position.
  if (!canvasGroup) return;
  if (t) t->SetAnchoredPosition(initPos);
  canvasGroup->alpha = 0;
}
