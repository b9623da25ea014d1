/*
 * Ties a chapter list's scale and alpha to the camera's orthographic size, and to time once it is
 * hidden. OnCreate makes it transparent, OnStart measures the distance between the two view sizes,
 * and OnUpdate follows the camera until the progress reaches 1.
 */
#include "library/StoryChapters.h"

#include <algorithm>

#include "core/TavikStoriesManager.h"
#include "library/ZoomingFunctions.h"
#include "platform/engine/Engine.h"
#include "ui/GlobalSoundsManager.h"

void StoryChapters::Describe(platform::TypeBuilder<StoryChapters>& t) {
  using T = StoryChapters;
  t.Field("initScale", &T::initScale)
      .Field("diffScale", &T::diffScale)
      .Op("fadeOutChapters", &T::fadeOutChapters)
      .Op("PlayChapterChangeSound", &T::PlayChapterChangeSound);
}

void StoryChapters::OnCreate() {
  rt = dynamic_cast<platform::RectTransform*>(GetTransform());
  baseScale_ = GetTransform()->LocalScale();
  cg = GetComponent<platform::CanvasGroup>();
  scale = initScale;
  a = 0;
  Apply();
}

void StoryChapters::OnStart() {
  cam = platform::Camera::Main();
  zoomFnc = cam ? cam->GetComponent<ZoomingFunctions>() : nullptr;
  if (zoomFnc) diffOrth = zoomFnc->bookViewOrthographicSize - zoomFnc->chaptersViewOrthographicSize;
}

void StoryChapters::OnUpdate() {
  if (hide) {
    if (getCanvasAlpha() > 0) {
      // The floor makes the alpha land exactly on 0, which ReadBookButton's CloseList waits for.
      a = std::max(0.0f, getCanvasAlpha() - 2 * GetEngine().GetTime().deltaTime);
      if (cg) cg->alpha = a;
    }
    return;
  }
  if (orthLerp >= 1 || !cam || !zoomFnc) return;
  // With view sizes 5 and 3, diffOrth is 2; a camera at size 4 gives (2 - 1) / 2 = 0.5, so scale
  // 0.6 + 0.5 × 0.4 = 0.8 and alpha 0.5.
  float progress = 1;
  if (diffOrth != 0)
    progress = (diffOrth - (cam->orthographicSize - zoomFnc->chaptersViewOrthographicSize)) / diffOrth;
  progress = std::clamp(progress, 0.0f, 1.0f);
  scale = initScale + progress * diffScale;
  orthLerp = progress;
  a = progress;
  Apply();
}

void StoryChapters::Apply() {
  GetTransform()->SetLocalScale(baseScale_ * scale);
  if (cg) cg->alpha = a;
}

// Falls back to `a`, so the fade still runs to 0 without a canvas group.
float StoryChapters::getCanvasAlpha() const { return cg ? cg->alpha : a; }

void StoryChapters::PlayChapterChangeSound() {
  if (GlobalSoundsManager* s = TavikStoriesManager::Instance()->globalSoundsManager.Get())
    s->PlayBookChapterChangedSound();
}
