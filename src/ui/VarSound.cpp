/*
 * Gives a sound some variety by writing a random volume and pitch to its source just before
 * starting it.
 */
#include "ui/VarSound.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

void VarSound::Describe(platform::TypeBuilder<VarSound>& t) {
  t.Field("audio", &VarSound::audio)
      .Field("min_vol", &VarSound::min_vol)
      .Field("max_vol", &VarSound::max_vol)
      .Field("min_pitch", &VarSound::min_pitch)
      .Field("max_pitch", &VarSound::max_pitch)
      .Op("Play", &VarSound::Play);
}

void VarSound::Play() {
  // A source found here is kept for later calls; a failed lookup is tried again at the next Play.
  if (!audio) audio = GetComponent<platform::AudioSource>();
  if (!audio) return;
  platform::Random& random = GetEngine().GetRandom();
  audio->volume = random.Range(min_vol, max_vol);
  audio->pitch = random.Range(min_pitch, max_pitch);
  audio->Play();
}
