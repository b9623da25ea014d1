#pragma once
// Audio filters: work on the sound of one source, on the mixing thread (the pitch
// corrector of the reading options is one). Put one on a source with
// AudioSource::AddFilter; the source keeps it alive while the mixer may still call it.
//
// A filter that throws (from either call, whatever it throws) is bypassed from then on:
// the block it threw on, and every later one, passes through as if it were not there,
// and the main thread logs one error naming it at its next audio phase.

#include <atomic>

namespace platform {

class AudioFilter {
 public:
  virtual ~AudioFilter() = default;

  // Called on the mixing thread with each block of the source's sound while it plays:
  // frames × channels interleaved samples, already resampled to the mixer's output rate
  // (kAudioOutputRate, 48 kHz) by the source's pitch, before its volume and group
  // volumes are applied. channels is the clip's channel count (1 for a mono clip, 2 for
  // stereo). The filter changes data in place.
  //
  // Runs on another thread than the main one: it must not lock, allocate, log or touch
  // the scene, and any value it shares with the main thread must be an atomic. Filters
  // of a source run in the order they were added.
  virtual void OnAudioFilterRead(float* data, int frames, int channels) = 0;

  // How many output frames of sound the filter still holds when its input ends (its
  // latency). After a clip's last frame the mixer goes on calling the filter with
  // silence for that many frames, so a delaying filter's last sound is heard. Called on
  // the mixing thread.
  virtual int TailFrames() const { return 0; }

  // True once a call of this filter threw: the mixer no longer calls it. Any thread.
  bool Bypassed() const { return bypassed_.load(std::memory_order_relaxed); }

 private:
  friend class Mixer;
  std::atomic<bool> bypassed_{false};  // set by the mixing thread only
};

}  // namespace platform
