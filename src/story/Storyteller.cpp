/*
 * Passes moods to the animator as an integer and reapplies a chosen mouth in the late update.
 */
#include "story/Storyteller.h"

void Storyteller::Describe(platform::TypeBuilder<Storyteller>& t) {
  t.Field("anim", &Storyteller::anim)
      .Field("ims", &Storyteller::ims)
      .Op("SetNormal", &Storyteller::SetNormal)
      .Op("SetSad", &Storyteller::SetSad)
      .Op("SetTerrible", &Storyteller::SetTerrible)
      .Op("SetPensative", &Storyteller::SetPensative);
}

void Storyteller::SetMoodFaceCompanion(int m) {
  // Hands the mouth back to the animation, even when no animator is set.
  mouth = -1;
  if (anim) anim->SetInteger("mod", m);
}

void Storyteller::OnLateUpdate() {
  if (mouth >= 0 && ims) ims->tex_index = mouth;
}
