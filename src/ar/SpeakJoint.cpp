/*
 * Turns a voice's envelope into an angle on one axis of a joint. The voice comes from PlayVoiceSeq
 * or LoadVoiceSeq, or is built in OnLateUpdate when the source holds a clip that current_voice
 * doesn't match. OnLateUpdate then eases vv and writes the angle from start_angle, so OnStart has
 * to run first.
 */
#include "ar/SpeakJoint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Transform.h"

void SpeakJoint::Describe(platform::TypeBuilder<SpeakJoint>& t) {
  t.Field("audioToSpeak", &SpeakJoint::audioToSpeak)
      .Field("joint", &SpeakJoint::joint)
      .Field("axis_index", &SpeakJoint::axis_index)
      .Field("angle_open", &SpeakJoint::angle_open)
      .Field("angle_closed", &SpeakJoint::angle_closed)
      .Field("always_active", &SpeakJoint::always_active)
      .Field("time_offset", &SpeakJoint::time_offset)
      .Field("mul", &SpeakJoint::mul)
      .Field("blend", &SpeakJoint::blend)
      .Field("inverse", &SpeakJoint::inverse)
      .Op("PlayVoiceSeqLoaded", &SpeakJoint::PlayVoiceSeqLoaded);
}

void SpeakJoint::Route() { SetAudioMixer(audioToSpeak.Get(), "Challenges", "Voice"); }

void SpeakJoint::PlayVoiceSeq(std::shared_ptr<VoiceSeq> vs) {
  if (!vs) return;
  if (platform::AudioSource* source = audioToSpeak.Get()) {
    Route();
    source->clip = vs->clip;
    source->Play();
  }
  current_voice = std::move(vs);
}

void SpeakJoint::LoadVoiceSeq(std::shared_ptr<VoiceSeq> vs) {
  if (!vs) return;
  if (audioToSpeak) audioToSpeak->clip = vs->clip;
  // Voice and source now share a clip, so OnLateUpdate keeps this voice and does no routing;
  // PlayVoiceSeqLoaded routes before it plays.
  current_voice = std::move(vs);
}

void SpeakJoint::PlayVoiceSeqLoaded() {
  if (!audioToSpeak) return;
  Route();
  audioToSpeak->Play();
}

void SpeakJoint::OnStart() {
  if (joint) start_angle = joint->GetTransform()->LocalEulerAngles();
}

void SpeakJoint::OnLateUpdate() {
  platform::AudioSource* source = audioToSpeak.Get();
  if (source && source->clip && (!current_voice || current_voice->clip != source->clip)) {
    current_voice = std::make_shared<VoiceSeq>(source->clip);
    Route();
  }

  float a = 0;
  if (current_voice && source) {
    a = mul * current_voice->GetValue(static_cast<double>(source->Time()) + time_offset);
    if (inverse) a = 1 - a;
    // A NaN let into vv would stay, since each frame starts from the last vv.
    if (!std::isfinite(a)) a = 0;
  }
  const bool playing = source && source->IsPlaying();
  // Comes after the inversion, so a silent source closes the jaw even when inverse is set.
  if (!playing) a = 0;
  vv = std::clamp(vv + (a - vv) * std::clamp(blend, 0.0f, 1.0f), 0.0f, 1.0f);

  // A closed jaw of a silent source is left to the animation unless always_active.
  if (vv <= 0.001f && !playing && !always_active) return;
  if (!joint || axis_index < 0 || axis_index > 2) return;
  // Built from the rest angles, not the current ones, so the turn doesn't add up over frames.
  platform::Vec3 e = start_angle;
  e[axis_index] += angle_open * vv + angle_closed;
  joint->GetTransform()->SetLocalEulerAngles(e);
}
