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
// Filters are called behind an exception barrier: a filter that throws is bypassed from
// then on (its input passes through, see AudioFilter.h) and the failure is recorded for
// the main thread, which takes it with TakeFilterFailures.
//
// Threads: Send, SetMasterGain, Report, CommandsDone and TakeFilterFailures on the main
// thread; Render on the device's thread. Render takes no lock and allocates nothing (but
// for what a throwing filter's exception itself takes).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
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

// A filter that threw on the mixing thread, as the main thread learns of it.
struct FilterFailure {
  std::string filter;  // the filter's type ("PitchCorrector"); "" when not recorded
  std::string what;    // what a std::exception said; "" for anything else thrown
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
  // Main thread: the filters that threw since the last call, in the order they did (one
  // entry per filter: a bypassed filter is never called again). Cheap when there are none.
  std::vector<FilterFailure> TakeFilterFailures();

  // The device's thread: carries out the queued commands, then mixes frames of output.
  void Render(float* out, int frames) override;

 private:
  struct Voice;
  struct Published;  // one voice's report behind a sequence lock
  // What the mixing thread keeps of a failure until the main thread takes it.
  struct FailureRecord {
    const char* type = nullptr;  // mangled, of static storage
    std::array<char, 200> what{};
  };
  static constexpr uint32_t kFailureRecords = 16;  // failures beyond are counted, unnamed

  void Execute(const MixerCommand& c);
  void MixVoice(Voice& v, float* out, int frames);
  int Resample(Voice& v, int frames, bool& ended);
  void Publish(const Voice& v, Published& p);
  // The exception barrier around each call of a filter (mixing thread).
  void RunFilter(AudioFilter& f, float* data, int frames, int channels);
  int64_t FilterTail(const Voice& v);
  void Bypass(AudioFilter& f, const char* what);

  SpscQueue<MixerCommand> queue_;
  std::atomic<float> masterGain_{1};
  std::atomic<uint64_t> commandsDone_{0};
  // Filter failures: records written by the mixing thread before it publishes the count.
  std::array<FailureRecord, kFailureRecords> failures_{};
  std::atomic<uint32_t> filterFailures_{0};
  uint32_t failuresTaken_ = 0;  // the main thread's
  // Below: the mixing thread's own.
  uint64_t executed_ = 0;
  float masterCurrent_ = 1;
  std::unique_ptr<Voice[]> voices_;
  std::unique_ptr<Published[]> published_;
  std::vector<float> scratch_;      // one voice's block at its clip's channel count
  std::vector<float> filterInput_;  // the block as a filter was given it, until it returns
};

}  // namespace platform
