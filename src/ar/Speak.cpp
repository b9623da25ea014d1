/*
 * Scales a flat mouth by an opening eased once a frame: the play and stop methods choose the
 * voice, and OnLateUpdate passes vv through MouthOpening and applies it to base_scale, which
 * OnStart must have taken first.
 */
#include "ar/Speak.h"

#include <utility>

#include "ar/MouthOpening.h"

void Speak::Describe(platform::TypeBuilder<Speak>& t) {
  t.Field("audioToSpeak", &Speak::audioToSpeak)
      .Field("mul", &Speak::mul)
      .Field("blend", &Speak::blend)
      .Field("inverse", &Speak::inverse)
      .Field("default_value", &Speak::default_value)
      .Field("mouth", &Speak::mouth)
      .Field("minv", &Speak::minv)
      .Op("StopVoiceSeq", &Speak::StopVoiceSeq);
}

void Speak::PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs) {
  if (!vs) return;
  if (platform::AudioSource* source = audioToSpeak.Get()) {
    source->clip = vs->clip;
    source->Play();
  }
  current_voice = std::move(vs);
}

void Speak::StopVoiceSeq() {
  if (audioToSpeak) audioToSpeak->Stop();
  current_voice.reset();
}

void Speak::OnStart() {
  if (mouth) {
    const platform::Vec3& s = mouth->LocalScale();
    base_scale = {s.x, s.y};
  }
}

void Speak::OnLateUpdate() {
  vv = MouthOpening(vv, audioToSpeak.Get(), current_voice.get(), mul, inverse, default_value, blend);
  if (!mouth) return;
  // At vv 20 with minv.y 0.5, s is 0.2 and the height is 0.2 + 0.8 × 0.5 = 0.6 of its start value.
  const float s = vv / 100;
  mouth->SetLocalScale({base_scale.x * (s + (1 - s) * minv.x), base_scale.y * (s + (1 - s) * minv.y), 0});
}
