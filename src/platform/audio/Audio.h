#pragma once
// The sound of one engine: the software mixer, the device that plays it and the main
// thread's side of the conversation with the mixing thread. Features use AudioSource;
// backends install their device here. Reach it with engine.GetService<Audio>().
//
// How the two threads meet. The main thread never waits for the mixer and the mixer
// never waits for anything:
// - Requests (play, stop, pause, a new pitch) go to the mixer as commands through a
//   lock-free queue; commands that do not fit wait on the main thread until the queue
//   has room again (checked at the audio phase), in order.
// - The mixer publishes each voice's state (the play it belongs to, playing or finished,
//   the position) after each block; the main thread takes it in once a frame, at the
//   audio phase (the last of the frame), after the headless device has rendered.
// - A source answers "is playing" and "time" from what it asked for itself, and takes in
//   the mixer's state only when it belongs to its current play (plays are numbered), so
//   a report of an earlier play never makes a newly started one look finished.
// - Clips and filters a voice uses are kept alive until the mixer has carried out the
//   command that made it drop them.
//
// At the audio phase, in order: changes of volume, pitch, loop, mute and group volumes
// since the last frame are sent; the listener volume (Engine::ListenerVolume) becomes the
// master gain; the device advances by the frame's unscaled time (the headless device
// renders that much: sound follows real time, whatever the time scale, as on a sound
// card); filters that threw on the mixing thread are logged, one error each; the voices'
// states are taken in.
//
// Up to kMixerVoices (256) sources play, wait for a delay or are paused at once; a source
// beyond that stays silent and logs one error. Main thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

namespace platform {

class AudioSource;

class Audio final : public EngineService {
 public:
  // Starts with a HeadlessAudioDevice.
  explicit Audio(Engine& engine);
  ~Audio() override;

  // Plays the mix through device from now on, closing the previous device. When the
  // device cannot be opened, logs one error and goes on silent with a HeadlessAudioDevice,
  // so that every source still keeps time. Returns whether device opened. Main thread.
  bool SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& Device() { return *device_; }

  // Voices in use by sources.
  int VoicesInUse() const { return voicesInUse_; }

 private:
  friend class AudioSource;

  // A free voice for source, or -1 (with an error logged) when all are taken.
  int AcquireVoice(AudioSource& source);
  void ReleaseVoice(int voice);
  uint64_t NextPlayId() { return ++lastPlayId_; }
  // Sends a command now, or at the next frame when the queue is full; order is kept.
  void Send(const MixerCommand& command);
  // Keeps thing alive until the mixer has carried out every command sent so far.
  void KeepUntilDone(std::shared_ptr<const void> thing);

  void OnAudioPhase();
  void FlushBacklog();

  Engine& engine_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  int phaseId_ = 0;
  std::vector<AudioSource*> owners_;  // by voice; null when free
  int voicesInUse_ = 0;
  bool reportedNoVoice_ = false;
  uint64_t lastPlayId_ = 0;
  uint64_t sent_ = 0;                     // commands sent, queued or waiting
  std::vector<MixerCommand> backlog_;     // sent but not yet in the queue
  std::vector<std::pair<uint64_t, std::shared_ptr<const void>>> kept_;  // until CommandsDone reaches the count
};

}  // namespace platform
