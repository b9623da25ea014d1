#pragma once
// Audio sources: the component that plays a clip, at a volume and a pitch, looping or
// not, now or after a delay, routed to a mixer group, through the filters put on it.
//
// What a source answers never lags behind what it was asked: Play makes IsPlaying true
// at once, Stop and Pause make it false at once, and Time is the position of the current
// play only. The mixer's news (a clip reached its end, the position moved) is taken in at
// the end of each frame and only when it belongs to the current play. In the headless
// backend the mixer renders exactly each frame's time, so a clip of length L at pitch p
// plays for L ÷ p seconds of simulated time, deterministically. Sound follows unscaled
// time, there as on a sound card: the engine's time scale neither stops nor hurries it.
//
// Fields are read at Play and again at the end of every frame, so setting volume, pitch,
// loop, mute or outputAudioMixerGroup while a clip plays takes effect at the end of the
// frame. Main thread only.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Component.h"

namespace platform {

class Audio;
class AudioFilter;
struct VoiceReport;

class AudioSource final : public Behaviour {
 public:
  TAVIK_COMPONENT(AudioSource, Behaviour)
  static void Describe(TypeBuilder<AudioSource>& t);

  // The clip Play plays; changing it does not change a play under way.
  std::shared_ptr<AudioClip> clip;
  // Where the sound goes; none: straight to the listener.
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
  float volume = 1;  // 0 to 1
  // Playback rate: 1 as recorded, above 1 faster and higher (1.25: a 4 s clip takes
  // 3.2 s), 0 holds the position in silence. Negative values are set to 0 with a warning.
  float pitch = 1;
  bool loop = false;
  // Plays the clip each time the source becomes enabled and active, the first time too.
  bool playOnAwake = true;
  // Silent, while time goes on.
  bool mute = false;

  // Plays clip from its start, replacing a play under way. Without a clip, or on a source
  // that is not active and enabled, nothing plays (the latter logs a warning). A clip of
  // no samples ends at once.
  void Play();
  // As Play, with the first sample delay seconds of mixer time later (of simulated time
  // in the headless backend). IsPlaying is true from the call on; Time stays 0 until the
  // delay is over.
  void PlayDelayed(float delay);
  // Ends the play; Time goes back to 0.
  void Stop();
  // Holds the play where it is (IsPlaying becomes false); UnPause goes on from there.
  void Pause();
  void UnPause();

  // A play was asked for and has not ended, been stopped or been paused.
  bool IsPlaying() const { return state_ == State::Playing; }
  // The position in the clip in seconds: at pitch 1.25 it advances 1.25 s per second. 0
  // when nothing plays; a looping play wraps around.
  float Time() const { return state_ == State::Stopped ? 0.0f : static_cast<float>(time_); }

  // Puts a filter on the source's sound (see AudioFilter.h), after those already there,
  // up to four; a fifth is refused with an error. The source keeps it alive while the
  // mixing thread may still call it.
  void AddFilter(std::shared_ptr<AudioFilter> filter);
  void RemoveFilter(const AudioFilter* filter);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Audio;
  enum class State { Stopped, Playing, Paused };

  void Start(float delay);
  // At the audio phase: sends what changed since the last command; takes in the mixer's
  // report of this source's voice.
  void SendChanges(Audio& audio);
  void TakeReport(Audio& audio, const VoiceReport& report);
  void EndPlay(Audio& audio);  // forgets the voice, keeping what it used alive as needed
  void SendFilters(Audio& audio);
  float Gain() const;
  float CheckedPitch();

  // Not copied: the play in progress (a copy starts stopped), and the filters, which their
  // own components put on.
  State state_ = State::Stopped;
  int voice_ = -1;
  uint64_t playId_ = 0;
  double time_ = 0;  // the current play's position as last reported
  std::shared_ptr<const AudioClip> playing_;  // the clip of the current play
  float sentPitch_ = 1, sentGain_ = 1;
  bool sentLoop_ = false;
  std::vector<std::shared_ptr<AudioFilter>> filters_;
};

}  // namespace platform
