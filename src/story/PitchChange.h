#pragma once
// The narrator's pitch corrector of the reading options. When the audio-speed slider
// sets the narration source's pitch (playback rate) to p, the voice comes out p times
// faster and p times higher; this filter on that source shifts it back down by
// scale = 1 / p while keeping its new speed, so the child hears the narrator at the
// natural pitch at any reading speed.
//
// How (PitchCorrector): granular overlap-add. Every hop a grain of rhop × hop samples is
// read from the input resampled by scale (so it sounds at the corrected pitch), weighted
// by a Hann window and added to the output one hop after the previous grain (so the
// output keeps the input's duration: one sample out for each sample in). Where each new
// grain is taken from is searched, within a few milliseconds of its nominal place, by
// cross-correlation with the output already built: coarsely on a decimated grid, then
// refined level by level down to one sample, so the waveforms of neighbouring grains line
// up and speech stays smooth. The output is divided by the sum of the window weights that
// overlap at each position, so the voice keeps its loudness and never grows louder.
//
// Sizes are set for 24 kHz and scale with the rate the filter runs at: the mixer's output
// rate, kAudioOutputRate (48 kHz), where the defaults (rhop 4, hop 128) give a hop of 256
// samples (5.3 ms), grains of 1024 samples (21.3 ms), a search of ±320 samples and a
// latency of 1765 samples (36.8 ms): the output is the input, shifted, that much later.
// Scales are corrected from kMinScale to kMaxScale (source pitches 0.67 to 2); beyond
// them the nearest is used.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

// The DSP of PitchChange, usable on its own (the benchmark runs it without an engine).
// Made on the main thread with every buffer it will use; after that only the mixing
// thread touches it, except for the shared scale and RequestReset.
class PitchCorrector final : public platform::AudioFilter {
 public:
  static constexpr int kReferenceRate = 24000;  // the rate hop is counted at
  static constexpr int kShortestWindow = 256;   // at 24 kHz: 10.7 ms
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.5f;

  // rhop windows overlap at each output sample (2 to 8) and a new one starts every hop
  // samples at 24 kHz (up to 1024, and at least so many that a window holds
  // kShortestWindow), at the given rate. scale is shared with whoever sets it; without
  // one the corrector makes its own, at 1.
  PitchCorrector(int rhop, int hop, int rate = platform::kAudioOutputRate,
                 std::shared_ptr<std::atomic<float>> scale = nullptr);

  // The time-stretch factor: the pitch is multiplied by it. Any thread; the filter takes
  // it at the start of each block and of each hop.
  std::atomic<float>& Scale() { return *scale_; }
  // Forget the sound heard so far (the next play must not begin with the tail of the
  // last). Any thread; takes effect at the next block.
  void RequestReset() { resetPending_.store(true, std::memory_order_release); }

  // Mixing thread. Each frame's first channel goes through step and the result is
  // written back; a 2-channel block gets it in both channels; channels beyond the first
  // of any other block are left as they are.
  void OnAudioFilterRead(float* data, int frames, int channels) override;
  // Mixing thread. Takes one input sample, returns the output sample due now.
  float step(float v);

  // Output samples between an input sample and its corrected copy.
  int Latency() const { return latency_; }
  // The mixer plays that much silence through the corrector after a clip ends, so the
  // last words of a narration are heard.
  int TailFrames() const override { return latency_; }
  int Rate() const { return rate_; }
  int HopSamples() const { return hop_; }     // at this rate
  int WindowSamples() const { return n_; }    // rhop × HopSamples
  int SearchSamples() const { return search_; }  // each grain moves at most this far

 private:
  void BuildBlock();
  void TakeScale();
  void Clear();
  void MakeResampled(float scale);
  int64_t ResampledIndexAt(double inputPosition) const;
  int Align(int64_t nominal);
  const float* ResampledSpan(int64_t i) const { return z_.data() + (i & zMask_); }

  // Input positions are counted in 1/2^24 of a sample: whole samples stay exact (at
  // scale 1 the sound passes unchanged) and the count lasts 2^39 samples (four months).
  static constexpr int kFractionBits = 24;
  static constexpr int64_t kOne = int64_t{1} << kFractionBits;

  // Fixed at construction.
  int rate_, rhop_, hop_, n_, overlap_, search_, coarse_, latency_;
  std::shared_ptr<std::atomic<float>> scale_;
  std::atomic<bool> resetPending_{false};
  std::vector<float> weight_;      // the Hann window, n_ samples
  std::vector<float> invFull_;     // 1 / the weights overlapping each output sample of a hop
  std::vector<float> invPartial_;  // 1 / those of earlier grains, over the next grain's overlap

  // Mixing thread only. Positions are absolute sample counts since the last reset.
  std::vector<float> x_;         // input history, a ring
  int64_t xMask_ = 0;
  int64_t in_ = 0;               // input samples taken
  std::vector<float> z_;         // the input resampled by scale, a ring written twice over
  std::vector<int64_t> zPos_;    // the input position of each resampled sample, a ring
  int64_t zMask_ = 0;
  int64_t zCount_ = 0;           // resampled samples made
  int64_t zNext_ = 0;            // the input position of the next one
  float current_ = 1;            // the scale in use
  std::vector<float> win;        // the overlap-add of the grains in flight, one window long
  std::vector<float> red;        // the hop of output being played
  int r = 0;                     // position in red
  std::vector<float> target_, cand_;  // scratch of the correlation search
};

// The component on the narration's audio source. At start it takes the audio source on
// its own object (aso) and puts a PitchCorrector on it; every frame, with fixp, scale
// follows the source's pitch. Disabling or destroying it takes the filter off again.
// Main thread, except step and OnAudioFilterRead.
class PitchChange final : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(PitchChange, platform::Behaviour)
  static void Describe(platform::TypeBuilder<PitchChange>& t);

  // A float the main thread writes and the mixing thread reads, without a lock: an
  // atomic that the corrector shares, so it stays valid while the mixer may still run the
  // filter of a destroyed component. Copying copies the value only.
  class SharedFloat {
   public:
    explicit SharedFloat(float v) : v_(std::make_shared<std::atomic<float>>(v)) {}
    SharedFloat(const SharedFloat& other) : SharedFloat(other.load()) {}
    SharedFloat& operator=(const SharedFloat& other) { return store(other.load()), *this; }
    SharedFloat& operator=(float v) { return store(v), *this; }
    float load() const { return v_->load(std::memory_order_relaxed); }
    void store(float v) { v_->store(v, std::memory_order_relaxed); }
    const std::shared_ptr<std::atomic<float>>& Share() const { return v_; }

   private:
    std::shared_ptr<std::atomic<float>> v_;
  };

  int rhop = 4;    // windows overlapping at each sample; read at start
  int hop = 128;   // samples between windows at 24 kHz; read at start
  SharedFloat scale{1};  // the pitch is multiplied by it; the mixing thread reads it
  bool fixp = true;      // scale = 1 / the source's pitch, every frame
  platform::Ref<platform::AudioSource> aso;  // the audio source on this object, from start

  // Mixing thread (or any one thread while the corrector is not on a source): the
  // corrector's step; returns v unchanged before start.
  float step(float v);
  // Mixing thread: the filter entry, as PitchCorrector's; leaves data as it is before start.
  void OnAudioFilterRead(float* data, int frames, int channels);

  // The corrector made at start, or nullptr before.
  const std::shared_ptr<PitchCorrector>& Corrector() const { return corrector_; }

  void OnStart() override;
  void OnLateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Install();
  void Uninstall();

  // Not copied: made at start and put on the source while enabled.
  std::shared_ptr<PitchCorrector> corrector_;
  platform::Ref<platform::AudioSource> installedOn_;  // the source the corrector is on
};
