/*
 * Drives one blend shape weight from the voice handed to PlayVoiceSeq. OnLateUpdate eases vv
 * through MouthOpening and writes it to the renderer, while StopVoiceSeq only silences the source,
 * after which vv drifts to default_value.
 */
#include "ar/Speak_Companion_3D.h"

#include <algorithm>
#include <utility>

#include "ar/MouthOpening.h"

void Speak_Companion_3D::Describe(platform::TypeBuilder<Speak_Companion_3D>& t) {
  t.Field("audioToSpeak", &Speak_Companion_3D::audioToSpeak)
      .Field("rendererCompanion", &Speak_Companion_3D::rendererCompanion)
      .Field("blend_shape_id", &Speak_Companion_3D::blend_shape_id)
      .Field("mul", &Speak_Companion_3D::mul)
      .Field("blend", &Speak_Companion_3D::blend)
      .Field("inverse", &Speak_Companion_3D::inverse)
      .Field("default_value", &Speak_Companion_3D::default_value)
      .Op("StopVoiceSeq", &Speak_Companion_3D::StopVoiceSeq);
}

void Speak_Companion_3D::PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs) {
  if (!vs) return;
  if (platform::AudioSource* source = audioToSpeak.Get()) {
    SetAudioMixer(source, "Challenges", "Voice");
    source->clip = vs->clip;
    source->Play();
  }
  current_voice = std::move(vs);
}

void Speak_Companion_3D::StopVoiceSeq() {
  if (audioToSpeak) audioToSpeak->Stop();
}

void Speak_Companion_3D::OnLateUpdate() {
  vv = MouthOpening(vv, audioToSpeak.Get(), current_voice.get(), mul, inverse, default_value, blend);
  // Only the written weight is clamped, as mul can push vv past 100: an envelope of 0.8 with mul 2
  // gives a target of 160.
  if (rendererCompanion) rendererCompanion->SetBlendShapeWeight(blend_shape_id, std::clamp(vv, 0.0f, 100.0f));
}
