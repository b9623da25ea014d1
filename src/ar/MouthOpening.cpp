/*
 * Eases a mouth's opening toward a target chosen anew on each call; it keeps no state, so callers
 * pass the last result back in.
 */
#include "ar/MouthOpening.h"

#include <algorithm>

float MouthOpening(float vv, const platform::AudioSource* source, VoiceSeq* voice, float mul, bool inverse,
                   float default_value, float blend) {
  float d = 0;
  if (voice && source) {
    const float v = 100 * mul * voice->GetValue(source->Time());
    d = inverse ? 100 - v : v;
  }
  if (!source || !source->IsPlaying()) d = default_value;
  return vv + (d - vv) * std::clamp(blend, 0.0f, 1.0f);
}
