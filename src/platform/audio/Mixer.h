#pragma once
// The software mixer: the mixing thread's half of the sound. It owns a fixed set of
// voices (one for each source that plays), carries out the commands the main thread
// sends through a lock-free queue, resamples every playing voice to the output rate by
// its clip's frequency and its pitch (linear interpolation), runs its filters, applies
// its gain, mixes, applies the master gain and publishes each voice's playback state.
//
// Audio (Audio.h) is the main thread's half and the only sender; features use
// AudioSource. The output format is that of AudioDevice.h: float stereo at 48 kHz, each
// sample limited to -1..1. A mono clip sounds equally in both channels; of a clip with
// more than two channels the first two are heard.
//
// Threads: Send, SetMasterGain, Report and CommandsDone on the main thread; Render on the
// device's thread. Render takes no lock and allocates nothing.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SpscQueue.h"

namespace platform {

class AudioFilter;

inline constexpr int kMixerVoices = 256;       // sources that can play at once
inline constexpr int kMaxSourceFilters = 4;    // filters on one source
inline constexpr int kMixerBlockFrames = 512;  // the longest block a filter is given

struct MixerCommand {
  enum class Kind : uint8_t {
    Play,        // the voice starts the clip of data/frames/channels/frequency after delayFrames
    Stop,        // the voice falls silent and forgets its clip and filters
    Pause,       // the voice holds its position
    UnPause,     // and goes on from it
    SetParams,   // pitch, gain, loop
    SetFilters,  // filters
  };
  Kind kind = Kind::Stop;
  uint16_t voice = 0;
  // The play the voice belongs to from a Play on; other commands are ignored unless the
  // voice still belongs to their play.
  uint64_t playId = 0;
  // Play: the clip's samples, which the sender keeps alive until the voice lets go.
  const float* data = nullptr;
  int64_t frames = 0;
  int channels = 1;
  int frequency = kAudioOutputRate;
  int64_t delayFrames = 0;  // output frames to wait before the first sample
  // Play and SetParams.
  float pitch = 1;  // playback rate, 0 or more
  float gain = 1;   // the voice's volume with its groups' and mute
  bool loop = false;
  // Play and SetFilters; null entries end the list.
  std::array<AudioFilter*, kMaxSourceFilters> filters{};
};

enum class VoiceState : uint8_t {
  Idle,      // no play
  Waiting,   // the delay of a play runs
  Playing,
  Paused,
  Finished,  // the clip reached its end (never for a looping play)
};

// The published state of one voice.
struct VoiceReport {
  uint64_t playId = 0;    // the play this state belongs to
  VoiceState state = VoiceState::Idle;
  double position = 0;    // seconds into the clip
};

class Mixer final : public AudioRenderer {
 public:
  // Room for this many commands between two renders; Send refuses beyond.
  static constexpr size_t kQueueCapacity = 4096;

  Mixer();
  ~Mixer() override;

  // Main thread: queues a command for the next Render. False when the queue is full.
  bool Send(const MixerCommand& command) { return queue_.TryPush(command); }
  // Main thread: the gain of the whole mix (the listener's volume), from the next Render
  // on; changes are spread over one block so that they do not click.
  void SetMasterGain(float gain) { masterGain_.store(gain, std::memory_order_relaxed); }
  // Main thread: the state of a voice as the latest Render left it.
  VoiceReport Report(int voice) const;
  // Main thread: how many commands the mixer has carried out, published after the
  // Render that carried them out has finished mixing; from then on the mixer no longer
  // reads the clips and filters that those commands made it drop.
  uint64_t CommandsDone() const { return commandsDone_.load(std::memory_order_acquire); }

  // The device's thread: carries out the queued commands, then mixes frames of output.
  void Render(float* out, int frames) override;

 private:
  struct Voice;
  struct Published;  // one voice's report behind a sequence lock

  void Execute(const MixerCommand& c);
  void MixVoice(Voice& v, float* out, int frames);
  int Resample(Voice& v, int frames, bool& ended);
  void Publish(const Voice& v, Published& p);

  SpscQueue<MixerCommand> queue_;
  std::atomic<float> masterGain_{1};
  std::atomic<uint64_t> commandsDone_{0};
  // Below: the mixing thread's own.
  uint64_t executed_ = 0;
  float masterCurrent_ = 1;
  std::unique_ptr<Voice[]> voices_;
  std::unique_ptr<Published[]> published_;
  std::vector<float> scratch_;  // one voice's block at its clip's channel count
};

}  // namespace platform
