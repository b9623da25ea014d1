/*
 * Turns calls on a source into commands for the mixing thread and takes the mixer's reports back
 * in. Start gets a voice and a new play id, later commands carry both, and EndPlay gives the voice
 * up. Clip samples and filters cross to the mixer as raw pointers, so the source hands its owning
 * pointers to KeepUntilDone after sending the command that ends their use. While the state is not
 * Stopped, voice_ is a valid voice.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioFilter.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Every command to the mixer has one shape: its kind, for a voice and the play it
// belongs to; Play and SetParams add the parameters, Play and SetFilters the filters.
MixerCommand Command(MixerCommand::Kind kind, int voice, uint64_t playId) {
  MixerCommand c;
  c.kind = kind;
  c.voice = static_cast<uint16_t>(voice);
  c.playId = playId;
  return c;
}

// The limit in AddFilter keeps i within the command's slots. The order matters: the mixer runs
// them from the first and stops at a null one.
void PutFilters(MixerCommand& c, const std::vector<std::shared_ptr<AudioFilter>>& filters) {
  for (size_t i = 0; i < filters.size(); ++i) c.filters[i] = filters[i].get();
}

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Op("Play", &AudioSource::Play)
      .Op("PlayDelayed", &AudioSource::PlayDelayed)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

void AudioSource::Play() { Start(0); }

// The comparison also turns a NaN delay into 0.
void AudioSource::PlayDelayed(float delay) { Start(delay > 0 ? delay : 0); }

void AudioSource::Start(float delay) {
  if (!IsActiveAndEnabled()) {
    GetEngine().GetLog().Warning("the audio source on '" + Name() + "' is not active and enabled; it does not play");
    return;
  }
  Audio& audio = GetEngine().GetService<Audio>();
  // A clip without samples still goes to the mixer when it has a delay: the voice waits that long,
  // then finishes.
  const bool empty = !clip || (clip->Samples() == 0 && delay == 0);
  if (empty) {
    Stop();
    return;
  }
  // A restart keeps the voice it has, and the mixer replaces the old play there when it executes
  // the new one.
  if (voice_ < 0) voice_ = audio.AcquireVoice(*this);
  if (voice_ < 0) return;

  // The new id makes TakeReport ignore reports still coming from the replaced play.
  playId_ = audio.NextPlayId();
  MixerCommand c = Command(MixerCommand::Kind::Play, voice_, playId_);
  c.data = clip->Data().data();
  c.frames = clip->Samples();
  c.channels = clip->Channels();
  c.frequency = clip->Frequency();
  // A delay of 0.5 s becomes 24000 output frames.
  c.delayFrames = std::llround(static_cast<double>(delay) * kAudioOutputRate);
  // The sent values are remembered so that SendChanges can tell what has changed since.
  c.pitch = sentPitch_ = CheckedPitch();
  c.gain = sentGain_ = Gain();
  c.loop = sentLoop_ = loop;
  PutFilters(c, filters_);
  audio.Send(c);
  // The voice may still be reading the previous clip until it carries out this play.
  if (playing_ != clip) audio.KeepUntilDone(std::move(playing_));
  // Owns the samples behind the raw pointer just sent, so assigning another clip to the field
  // cannot free them during the play.
  playing_ = clip;
  state_ = State::Playing;
  time_ = 0;
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  Audio* audio = GetEngine().FindService<Audio>();
  if (!audio) return;
  // Must come before EndPlay, which clears voice_ and relies on the command being sent already.
  audio->Send(Command(MixerCommand::Kind::Stop, voice_, playId_));
  EndPlay(*audio);
}

// The voice and play id are kept, so UnPause can address the same play.
void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  GetEngine().GetService<Audio>().Send(Command(MixerCommand::Kind::Pause, voice_, playId_));
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  GetEngine().GetService<Audio>().Send(Command(MixerCommand::Kind::UnPause, voice_, playId_));
  state_ = State::Playing;
}

void AudioSource::EndPlay(Audio& audio) {
  // Until the mixer carries out what was just sent, the voice may still read the clip
  // and call the filters.
  audio.KeepUntilDone(std::move(playing_));
  playing_.reset();
  // Copied, not moved: the filters stay on the source for its next play.
  for (const auto& f : filters_) audio.KeepUntilDone(f);
  audio.ReleaseVoice(voice_);
  voice_ = -1;
  state_ = State::Stopped;
  time_ = 0;
}

// Gain is worked out afresh, so a volume change in the group or one above it is noticed too.
void AudioSource::SendChanges(Audio& audio) {
  const float p = CheckedPitch();
  const float g = Gain();
  if (p == sentPitch_ && g == sentGain_ && loop == sentLoop_) return;
  MixerCommand c = Command(MixerCommand::Kind::SetParams, voice_, playId_);
  c.pitch = sentPitch_ = p;
  c.gain = sentGain_ = g;
  c.loop = sentLoop_ = loop;
  audio.Send(c);
}

void AudioSource::TakeReport(Audio& audio, const VoiceReport& report) {
  if (report.playId != playId_ || state_ == State::Stopped) return;  // news of an earlier play
  time_ = report.position;
  // The mixer has ended the voice by itself, so no Stop command is needed.
  if (report.state == VoiceState::Finished) EndPlay(audio);
}

void AudioSource::AddFilter(std::shared_ptr<AudioFilter> filter) {
  if (!filter) return;
  if (filters_.size() >= static_cast<size_t>(kMaxSourceFilters)) {
    GetEngine().GetLog().Error("the audio source on '" + Name() + "' has " + std::to_string(kMaxSourceFilters) +
                               " filters already; another is not added");
    return;
  }
  filters_.push_back(std::move(filter));
  // A stopped source sends nothing here; its next Play carries the whole list.
  if (state_ != State::Stopped) SendFilters(GetEngine().GetService<Audio>());
}

void AudioSource::RemoveFilter(const AudioFilter* filter) {
  const auto it = std::find_if(filters_.begin(), filters_.end(), [filter](const auto& f) { return f.get() == filter; });
  if (it == filters_.end()) return;
  // Holds the filter past the erase. It may be let go only after the shorter list is sent, since
  // until then the mixer can still call it.
  std::shared_ptr<AudioFilter> removed = std::move(*it);
  filters_.erase(it);
  if (state_ == State::Stopped) return;
  Audio& audio = GetEngine().GetService<Audio>();
  SendFilters(audio);
  audio.KeepUntilDone(std::move(removed));
}

void AudioSource::SendFilters(Audio& audio) {
  MixerCommand c = Command(MixerCommand::Kind::SetFilters, voice_, playId_);
  PutFilters(c, filters_);
  audio.Send(c);
}

// The source's own volume is capped at 1 but the group's is not: volume 1.5 in a group at 2 gives
// a gain of 2.
float AudioSource::Gain() const {
  if (mute) return 0;
  const float group = outputAudioMixerGroup ? outputAudioMixerGroup->EffectiveVolume() : 1.0f;
  return std::clamp(volume, 0.0f, 1.0f) * group;
}

float AudioSource::CheckedPitch() {
  if (pitch < 0) {
    GetEngine().GetLog().Warning("the pitch " + std::to_string(pitch) + " of the audio source on '" + Name() +
                                 "' is below 0; it is set to 0");
    // Writing the field back means one warning for each negative value set, not one at every
    // check.
    pitch = 0;
  }
  return pitch;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// If the source has stopped already, Stop returns at once.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
