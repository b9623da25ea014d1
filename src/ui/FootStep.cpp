/*
 * Keeps one flag between frames and compares two world heights, so a long stay below the line
 * sounds once.
 */
#include "ui/FootStep.h"

#include "platform/engine/Transform.h"

void FootStep::Describe(platform::TypeBuilder<FootStep>& t) {
  t.Field("ground", &FootStep::ground).Field("audio", &FootStep::audio).Field("upp", &FootStep::upp);
}

void FootStep::OnUpdate() {
  if (!ground) return;  // no ground line to step on
  if (!audio) audio = GetComponent<VarSound>();
  const float height = GetTransform()->Position().y;
  const float line = ground->GetTransform()->Position().y;
  if (height < line) {
    // With upp still false, a foot that begins below the line stays silent until it has come up.
    if (upp) {
      if (audio) audio->Play();
      upp = false;
    }
  } else {
    upp = true;
  }
}
