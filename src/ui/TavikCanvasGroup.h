#pragma once
// The fade of a user-interface group: its opacity, its touch handling and, at the end of
// a fade-out, its object. Nearly every screen shows and hides its panels with it.
//
// FadeIn and FadeOut return timed sequences that the caller starts (and may await):
//
//   StartSequence(panel->FadeIn(1.0f));
//   co_await panel->FadeOut(0.3f, true);
//
// A sequence runs under the behaviour that started it and stops with it. Its first step
// runs on the frame it is started, then one step every frame by the frame time. `time`
// is the time of a full 0-to-1 change, so a fade that starts half way takes half as
// long; 0 jumps to the end value in the first step. The latest fade wins: starting a
// fade of one kind makes a running fade of the other kind stop at its next step. The
// group's alpha stays within [0, 1], so a step that overshoots lands on the end value.
// Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/CanvasGroup.h"

class TavikCanvasGroup : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikCanvasGroup, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikCanvasGroup>& t);

  // The group driven; the one on this object when the scene leaves it empty.
  platform::Ref<platform::CanvasGroup> cg;
  // Which kind of fade owns the group now.
  bool inFadeIn = false;
  bool inFadeOut = false;

  // Fades the group in. First step: touches and interactable on, the group's object
  // activated if it is inactive. A group already opaque ends there.
  platform::Sequence FadeIn(float time);
  // Fades the group out. First step: touches and interactable off. With disable, the
  // group's object is deactivated in the step that brings the alpha to 0; a group that is
  // already transparent ends in its first step and stays active.
  platform::Sequence FadeOut(float time, bool disable);
  // Looks cg up on this object when it is not set.
  void SetCanvasGroup();

  void OnStart() override { SetCanvasGroup(); }

 private:
  // The steps hold a handle, not `this`: a group destroyed mid-fade ends the fade.
  static platform::Sequence FadeInSteps(platform::Ref<TavikCanvasGroup> self, float time);
  static platform::Sequence FadeOutSteps(platform::Ref<TavikCanvasGroup> self, float time, bool disable);
};
