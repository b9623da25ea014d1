#pragma once
// The narrator's face on the main canvas: its mood through the face's animation (the
// integer "mod": 0 normal, 1 sad, 2 terrible, 3 pensive) and, when asked, one mouth
// picture held over what the animation shows. Main thread only.

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "ui/RawImageSelect.h"

class Storyteller : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Storyteller, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Storyteller>& t);

  platform::Ref<platform::Animator> anim;   // the face's controller
  platform::Ref<RawImageSelect> ims;        // the mouth's picture selector
  int mouth = -1;  // chosen by selectMouth, or -1: the animation's (not copied: a choice of this run)

  void SetMoodFaceCompanion(int m);
  void SetNormal() { SetMoodFaceCompanion(0); }
  void SetSad() { SetMoodFaceCompanion(1); }
  void SetTerrible() { SetMoodFaceCompanion(2); }
  void SetPensative() { SetMoodFaceCompanion(3); }
  // Shows mouth picture i until the next mood. The face's animation writes the mouth's
  // index every frame, so the choice is applied after animation, every frame.
  void selectMouth(int i) { mouth = i; }

  void OnLateUpdate() override;
};
