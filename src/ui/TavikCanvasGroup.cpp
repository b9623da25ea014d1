#include "ui/TavikCanvasGroup.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

using platform::CanvasGroup;
using platform::NextFrame;
using platform::Ref;
using platform::Sequence;

namespace {

// The change of alpha in one step of a fade whose full change takes `time` seconds. A
// time of 0 (or less) is the whole change at once, also on a frame of no time, where the
// quotient would not be a number.
float StepOf(float time, float deltaTime) { return time > 0 ? deltaTime / time : 1.0f; }

float Clamp01(float a) { return std::clamp(a, 0.0f, 1.0f); }

}  // namespace

void TavikCanvasGroup::Describe(platform::TypeBuilder<TavikCanvasGroup>& t) {
  t.Field("cg", &TavikCanvasGroup::cg)
      .Field("inFadeIn", &TavikCanvasGroup::inFadeIn)
      .Field("inFadeOut", &TavikCanvasGroup::inFadeOut)
      .Op("SetCanvasGroup", &TavikCanvasGroup::SetCanvasGroup);
}

void TavikCanvasGroup::SetCanvasGroup() {
  if (!cg) cg = GetComponent<CanvasGroup>();
}

Sequence TavikCanvasGroup::FadeIn(float time) { return FadeInSteps(this, time); }

Sequence TavikCanvasGroup::FadeOut(float time, bool disable) { return FadeOutSteps(this, time, disable); }

Sequence TavikCanvasGroup::FadeInSteps(Ref<TavikCanvasGroup> self, float time) {
  if (!self) co_return;
  self->SetCanvasGroup();
  if (CanvasGroup* group = self->cg.Get()) {
    group->blocksRaycasts = true;
    group->interactable = true;
    platform::Object* o = group->GetObject();
    if (!o->ActiveSelf()) o->SetActive(true);
  }
  self->inFadeOut = false;
  self->inFadeIn = true;
  for (;;) {
    CanvasGroup* group = self ? self->cg.Get() : nullptr;
    if (!group || group->alpha >= 1 || !self->inFadeIn) co_return;
    group->alpha = Clamp01(group->alpha + StepOf(time, self->GetEngine().GetTime().deltaTime));
    co_await NextFrame();
  }
}

Sequence TavikCanvasGroup::FadeOutSteps(Ref<TavikCanvasGroup> self, float time, bool disable) {
  if (!self) co_return;
  self->SetCanvasGroup();
  if (CanvasGroup* group = self->cg.Get()) {
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  self->inFadeOut = true;
  self->inFadeIn = false;
  for (;;) {
    CanvasGroup* group = self ? self->cg.Get() : nullptr;
    if (!group || group->alpha <= 0 || !self->inFadeOut) co_return;
    group->alpha = Clamp01(group->alpha - StepOf(time, self->GetEngine().GetTime().deltaTime));
    // Deactivating may stop this very sequence (when it runs under that object); it then
    // ends at the wait below.
    if (group->alpha == 0 && disable) group->GetObject()->SetActive(false);
    co_await NextFrame();
  }
}
