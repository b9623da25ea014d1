/*
 * A line passes through Wins, then Take, and once its sound has been started this player becomes
 * the context's current one, which is what the next line from another player is measured against.
 * Each step relies on the one before: Take uses the source without a check, so both entry points
 * return early when there is none.
 */
#include "activities/forest/PAudioPlay.h"

#include <stdexcept>

#include "ar/SpeakJoint.h"
#include "platform/engine/Engine.h"

void PAudioPlay::Describe(platform::TypeBuilder<PAudioPlay>& t) {
  t.Field("aso", &PAudioPlay::aso)
      .Field("start_volume", &PAudioPlay::start_volume)
      .Field("ctx", &PAudioPlay::ctx)
      .Field("current_priority", &PAudioPlay::current_priority);
}

bool PAudioPlay::IsPlaying() const { return aso && aso->IsPlaying(); }

bool PAudioPlay::Wins(float priority) const {
  // current_priority stays set after a clip ends, so it counts only together with IsPlaying: once
  // a line of 2 has finished, one of 0.2 can start.
  if (IsPlaying() && priority <= current_priority) return false;
  if (ctx) {
    const PAudioPlay* other = ctx->current.Get();
    if (other && other->IsPlaying() && priority <= other->current_priority) return false;
  }
  return true;
}

void PAudioPlay::StopOthers() {
  if (ctx) {
    PAudioPlay* other = ctx->current.Get();
    // IsPlaying is true only with a source set, so other->aso needs no check of its own.
    if (other && other->IsPlaying()) other->aso->Stop();
  }
  aso->Stop();
}

void PAudioPlay::Take(std::shared_ptr<platform::AudioClip> clip, float priority) {
  StopOthers();
  aso->clip = std::move(clip);
  current_priority = priority;
}

void PAudioPlay::PlayClip(std::shared_ptr<platform::AudioClip> clip, float priority) {
  if (!clip) throw std::runtime_error("Null Clip");
  GetEngine().GetLog().Warning(">> PlayClip " + clip->Name());
  if (!aso || !Wins(priority)) return;  // a character without a voice says nothing
  Take(std::move(clip), priority);
  aso->Play();
  if (ctx) ctx->current = this;
}

void PAudioPlay::PlayClipForestWolf(std::shared_ptr<platform::AudioClip> clip, float priority, SpeakJoint* spj) {
  GetEngine().GetLog().Warning(">> PlayClipForestWolf");
  if (!clip) throw std::runtime_error("Null Clip");
  if (!aso || !spj || !Wins(priority)) return;
  Take(std::move(clip), priority);
  GetEngine().GetLog().Info("HEY");
  spj->PlayVoiceSeqLoaded();
  if (ctx) ctx->current = this;
}

void PAudioPlay::OnUpdate() {
  if (!ctx || !ctx->hidder || !aso) return;
  // Worked out from start_volume each time, so ducking doesn't build up: 0.8 with a factor of 0.5
  // stays at 0.4, then returns to 0.8.
  aso->volume = ctx->hidder->IsPlaying() ? start_volume * ctx->hidder_factor : start_volume;
}
