#include "platform/audio/Mixer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "platform/audio/AudioFilter.h"

namespace platform {

namespace {
constexpr double kOutRate = kAudioOutputRate;
constexpr float kSilence[AudioClip::kMaxChannels] = {};

// A type's name as written in the source: "PitchCorrector", "story::Echo".
std::string Demangled(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}
}  // namespace

// A voice's read position is kept as a whole clip frame plus a fraction counted in
// 1/kOutRate of a frame. At the usual rates and pitches (44.1 kHz, pitch 1.25) both
// step parts are whole numbers, so a clip ends on exactly the output frame it should.
struct Mixer::Voice {
  VoiceState state = VoiceState::Idle;
  uint64_t playId = 0;
  const float* data = nullptr;
  int64_t frames = 0;
  int channels = 1;
  int frequency = kAudioOutputRate;
  int64_t delay = 0;  // output frames still to wait
  int64_t index = 0;  // clip frame
  double frac = 0;    // 0 <= frac < kOutRate
  int64_t stepWhole = 0;
  double stepFrac = 0;
  float gain = 1, targetGain = 1;
  bool loop = false;
  std::array<AudioFilter*, kMaxSourceFilters> filters{};
  int64_t tail = -1;   // frames of filter tail still to sound after the clip ended; -1: not begun
  bool dirty = false;  // its report is out of date

  void SetPitch(float pitch) {
    const double step = static_cast<double>(frequency) * std::max(0.0f, pitch);  // in 1/kOutRate frames
    stepWhole = static_cast<int64_t>(step / kOutRate);
    stepFrac = step - static_cast<double>(stepWhole) * kOutRate;
  }
  bool Stalled() const { return stepWhole == 0 && stepFrac <= 0; }
  double Seconds() const { return (static_cast<double>(index) + frac / kOutRate) / frequency; }
};

// A sequence lock: the mixer bumps seq to odd, writes, bumps it to even; a reader takes
// the fields only when it saw the same even seq before and after. The writer never waits.
struct alignas(64) Mixer::Published {
  std::atomic<uint32_t> seq{0};
  std::atomic<uint64_t> playId{0};
  std::atomic<uint8_t> state{0};
  std::atomic<double> position{0};
};
static_assert(std::atomic<double>::is_always_lock_free);

Mixer::Mixer()
    : queue_(kQueueCapacity),
      voices_(new Voice[kMixerVoices]),
      published_(new Published[kMixerVoices]),
      scratch_(static_cast<size_t>(kMixerBlockFrames) * AudioClip::kMaxChannels),
      filterInput_(scratch_.size()) {}

Mixer::~Mixer() = default;

VoiceReport Mixer::Report(int voice) const {
  const Published& p = published_[static_cast<size_t>(voice)];
  VoiceReport r;
  for (;;) {
    const uint32_t before = p.seq.load(std::memory_order_acquire);
    if (before & 1u) continue;
    r.playId = p.playId.load(std::memory_order_relaxed);
    r.state = static_cast<VoiceState>(p.state.load(std::memory_order_relaxed));
    r.position = p.position.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (p.seq.load(std::memory_order_relaxed) == before) return r;
  }
}

void Mixer::Publish(const Voice& v, Published& p) {
  const uint32_t s = p.seq.load(std::memory_order_relaxed);
  p.seq.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  p.playId.store(v.playId, std::memory_order_relaxed);
  p.state.store(static_cast<uint8_t>(v.state), std::memory_order_relaxed);
  p.position.store(v.Seconds(), std::memory_order_relaxed);
  p.seq.store(s + 2, std::memory_order_release);
}

void Mixer::Execute(const MixerCommand& c) {
  if (c.voice >= kMixerVoices) return;
  Voice& v = voices_[c.voice];
  if (c.kind != MixerCommand::Kind::Play && c.playId != v.playId) return;  // of a play since replaced
  v.dirty = true;
  switch (c.kind) {
    case MixerCommand::Kind::Play:
      v = Voice{};
      v.playId = c.playId;
      v.data = c.data;
      v.frames = c.frames;
      v.channels = std::clamp(c.channels, 1, AudioClip::kMaxChannels);
      v.frequency = c.frequency > 0 ? c.frequency : kAudioOutputRate;
      v.delay = std::max<int64_t>(0, c.delayFrames);
      v.SetPitch(c.pitch);
      v.gain = v.targetGain = c.gain;
      v.loop = c.loop;
      v.filters = c.filters;
      v.dirty = true;
      // An empty clip ends as soon as it begins, looping or not.
      v.state = v.delay > 0 ? VoiceState::Waiting : (v.frames > 0 ? VoiceState::Playing : VoiceState::Finished);
      break;
    case MixerCommand::Kind::Stop: {
      const uint64_t id = v.playId;
      v = Voice{};
      v.playId = id;
      v.dirty = true;
      break;
    }
    case MixerCommand::Kind::Pause:
      if (v.state == VoiceState::Playing || v.state == VoiceState::Waiting) v.state = VoiceState::Paused;
      break;
    case MixerCommand::Kind::UnPause:
      if (v.state == VoiceState::Paused)
        v.state = v.delay > 0 ? VoiceState::Waiting : (v.frames > 0 ? VoiceState::Playing : VoiceState::Finished);
      break;
    case MixerCommand::Kind::SetParams:
      v.SetPitch(c.pitch);
      v.targetGain = c.gain;
      v.loop = c.loop;
      break;
    case MixerCommand::Kind::SetFilters:
      v.filters = c.filters;
      break;
  }
}

std::vector<FilterFailure> Mixer::TakeFilterFailures() {
  const uint32_t count = filterFailures_.load(std::memory_order_acquire);
  std::vector<FilterFailure> out;
  for (; failuresTaken_ < count; ++failuresTaken_) {
    FilterFailure f;
    if (failuresTaken_ < kFailureRecords) {
      const FailureRecord& r = failures_[failuresTaken_];
      if (r.type) f.filter = Demangled(r.type);
      f.what = r.what.data();
    }
    out.push_back(std::move(f));
  }
  return out;
}

void Mixer::Bypass(AudioFilter& f, const char* what) {
  if (f.bypassed_.exchange(true, std::memory_order_relaxed)) return;  // told already
  const uint32_t n = filterFailures_.load(std::memory_order_relaxed);
  if (n < kFailureRecords) {
    FailureRecord& r = failures_[n];
    r.type = typeid(f).name();
    r.what.fill('\0');
    if (what) std::strncpy(r.what.data(), what, r.what.size() - 1);
  }
  filterFailures_.store(n + 1, std::memory_order_release);
}

// The filter works on data in place; if it throws, data is put back as it was given.
void Mixer::RunFilter(AudioFilter& f, float* data, int frames, int channels) {
  const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  std::copy(data, data + samples, filterInput_.begin());
  try {
    f.OnAudioFilterRead(data, frames, channels);
    return;
  } catch (const std::exception& e) {
    Bypass(f, e.what());
  } catch (...) {
    Bypass(f, nullptr);
  }
  std::copy(filterInput_.begin(), filterInput_.begin() + static_cast<std::ptrdiff_t>(samples), data);
}

// The longest tail of the voice's working filters.
int64_t Mixer::FilterTail(const Voice& v) {
  int64_t t = 0;
  for (AudioFilter* f : v.filters) {
    if (!f) break;
    if (f->Bypassed()) continue;
    try {
      t = std::max<int64_t>(t, f->TailFrames());
    } catch (const std::exception& e) {
      Bypass(*f, e.what());
    } catch (...) {
      Bypass(*f, nullptr);
    }
  }
  return t;
}

// Writes the voice's next frames, at its clip's channel count, into scratch_. Returns how
// many it wrote; ended tells that the clip's end was reached.
int Mixer::Resample(Voice& v, int frames, bool& ended) {
  const int ch = v.channels;
  float* dst = scratch_.data();
  constexpr double inv = 1.0 / kOutRate;
  int k = 0;
  for (; k < frames; ++k) {
    if (v.index >= v.frames) {
      if (!v.loop) break;
      v.index %= v.frames;
    }
    const float* a = v.data + v.index * ch;
    const float* b = v.index + 1 < v.frames ? a + ch : (v.loop ? v.data : kSilence);
    const auto t = static_cast<float>(v.frac * inv);
    if (ch == 1) {
      dst[k] = a[0] + (b[0] - a[0]) * t;
    } else if (ch == 2) {
      dst[2 * k] = a[0] + (b[0] - a[0]) * t;
      dst[2 * k + 1] = a[1] + (b[1] - a[1]) * t;
    } else {
      for (int c = 0; c < ch; ++c) dst[k * ch + c] = a[c] + (b[c] - a[c]) * t;
    }
    v.index += v.stepWhole;
    v.frac += v.stepFrac;
    if (v.frac >= kOutRate) {
      v.frac -= kOutRate;
      ++v.index;
    }
  }
  if (v.loop && v.index >= v.frames) v.index %= v.frames;
  ended = !v.loop && v.index >= v.frames;
  return k;
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  int start = 0;
  if (v.state == VoiceState::Waiting) {
    start = static_cast<int>(std::min<int64_t>(v.delay, frames));
    v.delay -= start;
    if (v.delay > 0) return;
    v.state = v.frames > 0 ? VoiceState::Playing : VoiceState::Finished;
    v.dirty = true;
  }
  if (v.state != VoiceState::Playing || v.Stalled()) return;  // pitch 0: no progress, no sound

  bool ended = false;
  const int room = frames - start;
  int n = v.tail >= 0 ? 0 : Resample(v, room, ended);
  if (ended && v.tail < 0) v.tail = FilterTail(v);
  if (v.tail > 0 && n < room) {
    // After the clip's end the filters are given silence until their tail has sounded.
    const int pad = static_cast<int>(std::min<int64_t>(v.tail, room - n));
    std::fill(scratch_.begin() + n * v.channels, scratch_.begin() + (n + pad) * v.channels, 0.0f);
    n += pad;
    v.tail -= pad;
  }
  ended = v.tail == 0;
  if (n > 0) {
    for (AudioFilter* f : v.filters) {
      if (!f) break;
      if (!f->Bypassed()) RunFilter(*f, scratch_.data(), n, v.channels);
    }
    const float* src = scratch_.data();
    float* o = out + 2 * start;
    const int ch = v.channels;
    const float step = (v.targetGain - v.gain) / static_cast<float>(n);
    float g = v.gain;
    for (int k = 0; k < n; ++k) {
      g += step;
      const float l = src[k * ch];
      const float r = ch == 1 ? l : src[k * ch + 1];
      o[2 * k] += l * g;
      o[2 * k + 1] += r * g;
    }
    v.gain = v.targetGain;
  }
  if (ended) v.state = VoiceState::Finished;
  v.dirty = true;
}

void Mixer::Render(float* out, int frames) {
  MixerCommand c;
  while (queue_.TryPop(c)) {
    Execute(c);
    ++executed_;
  }
  const float master = masterGain_.load(std::memory_order_relaxed);
  for (int done = 0; done < frames;) {
    const int n = std::min(kMixerBlockFrames, frames - done);
    float* o = out + 2 * done;
    std::fill(o, o + 2 * n, 0.0f);
    for (int i = 0; i < kMixerVoices; ++i) {
      Voice& v = voices_[static_cast<size_t>(i)];
      if (v.state == VoiceState::Playing || v.state == VoiceState::Waiting) MixVoice(v, o, n);
    }
    const float step = (master - masterCurrent_) / static_cast<float>(n);
    float g = masterCurrent_;
    for (int k = 0; k < n; ++k) {
      g += step;
      o[2 * k] = std::clamp(o[2 * k] * g, -1.0f, 1.0f);
      o[2 * k + 1] = std::clamp(o[2 * k + 1] * g, -1.0f, 1.0f);
    }
    masterCurrent_ = master;
    done += n;
  }
  for (int i = 0; i < kMixerVoices; ++i) {
    Voice& v = voices_[static_cast<size_t>(i)];
    if (!v.dirty) continue;
    Publish(v, published_[static_cast<size_t>(i)]);
    v.dirty = false;
  }
  commandsDone_.store(executed_, std::memory_order_release);
}

}  // namespace platform
