#include "story/PitchChange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/engine/Engine.h"

namespace {

// At 24 kHz: how far a grain may move to line up with the output (6.7 ms either way, so
// that two pitch periods of a voice down to 75 Hz are in reach), and the spacing of the
// samples the first, coarse pass of that search compares (it tries every second place
// on that spacing: every 0.33 ms).
constexpr double kSearchAt24k = 160;
constexpr double kCoarseAt24k = 4;
// Among equally good places the nearest to the nominal one wins: a candidate at the end
// of the search must correlate this much better than one in the middle.
constexpr float kNominalBias = 0.05f;

size_t PowerOfTwoAtLeast(double n) {
  size_t p = 1;
  while (static_cast<double>(p) < n) p <<= 1;
  return p;
}

// Eight sums side by side so that the compiler can keep them in vector registers; a
// single running float sum may not be reordered, so it would not vectorise.
float Dot(const float* a, const float* b, int n) {
  float s[8] = {};
  int i = 0;
  for (; i + 8 <= n; i += 8)
    for (int k = 0; k < 8; ++k) s[k] += a[i + k] * b[i + k];
  float tail = 0;
  for (; i < n; ++i) tail += a[i] * b[i];
  return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7])) + tail;
}

}  // namespace

// ---- PitchCorrector ---------------------------------------------------------------------

PitchCorrector::PitchCorrector(int rhop, int hop, int rate, std::shared_ptr<std::atomic<float>> scale)
    : scale_(scale ? std::move(scale) : std::make_shared<std::atomic<float>>(1.0f)) {
  rate_ = rate > 0 ? rate : platform::kAudioOutputRate;
  rhop_ = std::clamp(rhop, 2, 8);
  const double f = static_cast<double>(rate_) / kReferenceRate;
  // A grain shorter than two periods of a low voice cannot carry its pitch.
  const int shortest = (kShortestWindow + rhop_ - 1) / rhop_;
  hop_ = std::max(1, static_cast<int>(std::lround(std::clamp(hop, shortest, 1024) * f)));
  n_ = rhop_ * hop_;
  overlap_ = n_ - hop_;
  coarse_ = 1;
  while (coarse_ * 2 <= std::max(1.0, kCoarseAt24k * f) && coarse_ * 2 <= overlap_ / 8) coarse_ *= 2;
  search_ = std::max(coarse_, static_cast<int>(std::lround(kSearchAt24k * f / coarse_)) * coarse_);
  // A grain's last sample reads the input (n/2 + search) resampled samples after its
  // middle, up to kMaxScale input samples each, plus one for the interpolation; the middle
  // sits n/2 output samples after the grain's first, which is due as the hop is built.
  latency_ = static_cast<int>(std::ceil(n_ / 2.0 + (n_ / 2.0 + search_ + 2) * kMaxScale)) + 2;

  weight_.resize(static_cast<size_t>(n_));
  for (int j = 0; j < n_; ++j)
    weight_[static_cast<size_t>(j)] =
        static_cast<float>(0.5 * (1 - std::cos(2 * std::numbers::pi * j / (n_ - 1))));
  // Grains start every hop, so the weights over each output sample repeat with the hop;
  // dividing by their sum gives unit gain whatever the window (about 2 for the default 4).
  invFull_.resize(static_cast<size_t>(hop_));
  for (int j = 0; j < hop_; ++j) {
    double sum = 0;
    for (int i = 0; j + i * hop_ < n_; ++i) sum += weight_[static_cast<size_t>(j + i * hop_)];
    invFull_[static_cast<size_t>(j)] = static_cast<float>(1 / sum);
  }
  invPartial_.resize(static_cast<size_t>(overlap_));
  for (int j = 0; j < overlap_; ++j) {
    double sum = 0;
    for (int i = 1; j + i * hop_ < n_; ++i) sum += weight_[static_cast<size_t>(j + i * hop_)];
    invPartial_[static_cast<size_t>(j)] = sum > 1e-6 ? static_cast<float>(1 / sum) : 0.0f;
  }

  x_.resize(PowerOfTwoAtLeast(2.0 * hop_ + 8));
  xMask_ = static_cast<int64_t>(x_.size()) - 1;
  // The resampled history reaches from the newest input back past the oldest sample a
  // grain may start at, at the smallest scale (the densest resampling).
  const size_t zSize = PowerOfTwoAtLeast((latency_ - n_ / 2.0 + hop_) / kMinScale + n_ / 2.0 + search_ + 16);
  z_.resize(2 * zSize);
  zPos_.resize(zSize);
  zMask_ = static_cast<int64_t>(zSize) - 1;
  win.resize(static_cast<size_t>(n_));
  red.resize(static_cast<size_t>(hop_));
  target_.resize(static_cast<size_t>(overlap_));
  cand_.resize(static_cast<size_t>(std::max((2 * search_ + overlap_) / coarse_, overlap_ / 2) + 4));
  Clear();
}

void PitchCorrector::Clear() {
  std::fill(x_.begin(), x_.end(), 0.0f);
  std::fill(z_.begin(), z_.end(), 0.0f);
  std::fill(win.begin(), win.end(), 0.0f);
  std::fill(red.begin(), red.end(), 0.0f);
  // Before the first input lies silence, as if resampled at scale 1: resampled sample i
  // of the past sits at input position i.
  const auto size = static_cast<int64_t>(zPos_.size());
  for (int64_t i = -size; i < 0; ++i) zPos_[static_cast<size_t>(i & zMask_)] = i * kOne;
  in_ = 0;
  zCount_ = 0;
  zNext_ = 0;
  current_ = 1;
  r = 0;
}

void PitchCorrector::OnAudioFilterRead(float* data, int frames, int channels) {
  if (resetPending_.load(std::memory_order_acquire) && resetPending_.exchange(false, std::memory_order_acq_rel))
    Clear();
  // A block of the mixer is what a new pitch of the source applies from, so a new scale
  // does too.
  TakeScale();
  if (channels <= 0) return;
  for (int i = 0; i < frames; ++i) {
    float* frame = data + static_cast<ptrdiff_t>(i) * channels;
    const float out = step(frame[0]);
    frame[0] = out;
    if (channels == 2) frame[1] = out;
  }
}

float PitchCorrector::step(float v) {
  x_[static_cast<size_t>(in_ & xMask_)] = v;
  ++in_;
  const float out = red[static_cast<size_t>(r)];
  if (++r < hop_) return out;
  BuildBlock();
  r = 0;
  return out;
}

void PitchCorrector::MakeResampled(float scale) {
  const auto zSize = static_cast<size_t>(zMask_ + 1);
  const auto step = static_cast<int64_t>(std::llround(double{scale} * kOne));
  // Linear interpolation needs the input sample after the position too.
  const int64_t newest = (in_ - 1) * kOne;
  int64_t at = zNext_;
  int64_t count = zCount_;
  // At scale 1 the positions drift back onto whole input samples (1/256 of a sample per
  // step, too little to hear), where resampling is exact and the sound passes unchanged.
  const bool align = scale == 1.0f;
  for (; at < newest; ++count) {
    const int64_t i = at >> kFractionBits;
    const int64_t fraction = at & (kOne - 1);
    const float t = static_cast<float>(fraction) * (1.0f / kOne);
    const float a = x_[static_cast<size_t>(i & xMask_)];
    const float b = x_[static_cast<size_t>((i + 1) & xMask_)];
    const float v = a + (b - a) * t;
    const auto slot = static_cast<size_t>(count & zMask_);
    z_[slot] = v;
    z_[slot + zSize] = v;  // written twice, so that any span of the ring reads straight
    zPos_[slot] = at;
    at += align && fraction != 0 ? kOne + std::min(kOne - fraction, kOne >> 8) : step;
  }
  zNext_ = at;
  zCount_ = count;
}

int64_t PitchCorrector::ResampledIndexAt(double inputPosition) const {
  // Positions grow with the index; where the scale changed they grow by another step, so
  // the place of an input position is searched, not computed from the current scale.
  const auto p = static_cast<int64_t>(std::llround(inputPosition * kOne));
  auto pos = [this](int64_t i) { return zPos_[static_cast<size_t>(i & zMask_)]; };
  int64_t lo = zCount_ - (zMask_ + 1), hi = zCount_ - 1;
  if (p <= pos(lo)) return lo;
  if (p >= pos(hi)) return hi;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    (pos(mid) <= p ? lo : hi) = mid;
  }
  return (p - pos(lo)) * 2 < pos(hi) - pos(lo) ? lo : hi;
}

void PitchCorrector::TakeScale() {
  float s = scale_->load(std::memory_order_relaxed);
  if (!(s == s)) s = 1;  // NaN
  s = std::clamp(s, kMinScale, kMaxScale);
  if (s == current_) return;
  // The input taken so far was played at the pitch the old scale belongs to.
  MakeResampled(current_);
  current_ = s;
}

void PitchCorrector::BuildBlock() {
  TakeScale();
  MakeResampled(current_);

  // The grain's first sample is output sample in_; its middle is then output in_ + n/2,
  // which plays input in_ + n/2 - latency.
  const double middle = static_cast<double>(in_) + n_ / 2.0 - latency_;
  const int64_t nominal = ResampledIndexAt(middle) - n_ / 2;
  const int64_t start = static_cast<int64_t>(Align(nominal)) + nominal;

  const float* g = ResampledSpan(start);
  for (int j = 0; j < n_; ++j) win[static_cast<size_t>(j)] += weight_[static_cast<size_t>(j)] * g[j];
  for (int j = 0; j < hop_; ++j) red[static_cast<size_t>(j)] = win[static_cast<size_t>(j)] * invFull_[static_cast<size_t>(j)];
  std::memmove(win.data(), win.data() + hop_, static_cast<size_t>(overlap_) * sizeof(float));
  std::fill(win.begin() + overlap_, win.end(), 0.0f);
}

// Returns how far from nominal (in resampled samples) the new grain starts so that it
// best continues the output built so far: the normalised cross-correlation over the part
// the earlier grains have written, first at every 2 × coarse_-th place comparing every
// coarse_-th sample, then around the best with the step halved each time and ever finer
// samples compared, down to one sample.
int PitchCorrector::Align(int64_t nominal) {
  const int64_t oldest = zCount_ - (zMask_ + 1) + 1;
  const int64_t latest = zCount_ - n_;
  const int lo = static_cast<int>(std::max<int64_t>(-search_, oldest - nominal));
  const int hi = static_cast<int>(std::min<int64_t>(search_, latest - nominal));
  if (lo > hi) return static_cast<int>(std::clamp(nominal, oldest, latest) - nominal);

  const int L = overlap_;

  // The best of count candidates first, first + step, ... compared on every d-th sample
  // (step is a multiple of d). The coarse pass weighs in the distance from nominal; the
  // finer ones only look nearby, where the plain correlation decides. Every pass compares
  // as many points as the coarse one, the finer ones over the middle of the overlap,
  // where the two grains weigh alike and a misfit would be heard most.
  auto scan = [&](int d, int step, int first, int count, bool biased, int center) {
    const int points = L / coarse_, slide = step / d;
    const int from = (L - points * d) / 2;
    // The output so far at the points compared, divided by the weights of its grains.
    for (int i = 0; i < points; ++i) {
      const auto j = static_cast<size_t>(from + i * d);
      target_[static_cast<size_t>(i)] = win[j] * invPartial_[j];
    }
    const float* y = target_.data();
    const float* c = ResampledSpan(nominal + first + from);  // reads straight on for the whole span
    if (d > 1) {
      for (int i = 0; i < points + (count - 1) * slide; ++i) cand_[static_cast<size_t>(i)] = c[i * d];
      c = cand_.data();
    }
    const float ey = biased ? Dot(y, y, points) : 1.0f;
    float e = Dot(c, c, points);
    int best = first;
    float bestScore = -2, bestNum = 0, bestE = 0;
    for (int k = 0; k < count; ++k) {
      const float* ck = c + k * slide;
      if (k > 0)
        for (int i = 0; i < slide; ++i) e += ck[points - slide + i] * ck[points - slide + i] - ck[i - slide] * ck[i - slide];
      e = std::max(e, 0.0f);
      const float num = Dot(y, ck, points);
      const int offset = first + k * step;
      if (biased) {
        const float score = num / std::sqrt(e * ey + 1e-30f) -
                            kNominalBias * static_cast<float>(std::abs(offset)) / static_cast<float>(search_);
        if (score > bestScore) bestScore = score, best = offset;
      } else if (k == 0 || num * std::abs(num) * bestE > bestNum * std::abs(bestNum) * e ||
                 (offset == center && !(num * std::abs(num) * bestE < bestNum * std::abs(bestNum) * e))) {
        // num / sqrt(e) compared without a root: both sides squared, signs kept. A tie
        // keeps the place the coarser pass found.
        bestNum = num, bestE = e, best = offset;
      }
    }
    return best;
  };

  // The coarse grid holds 0, so that a grain already in place stays there; the finer
  // passes reach every offset between its points.
  const int stride = 2 * coarse_;
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const int kLo = -floorDiv(-lo, stride), kHi = floorDiv(hi, stride);
  int best = std::clamp(0, lo, hi);
  if (kLo <= kHi) best = scan(coarse_, stride, kLo * stride, kHi - kLo + 1, true, 0);
  for (int d = coarse_; d >= 1; d /= 2) {
    const int first = best - d >= lo ? best - d : best;
    const int last = best + d <= hi ? best + d : best;
    best = scan(d, d, first, (last - first) / d + 1, false, best);
  }
  return best;
}

// ---- PitchChange ------------------------------------------------------------------------

void PitchChange::Describe(platform::TypeBuilder<PitchChange>& t) {
  t.Field("rhop", &PitchChange::rhop)
      .Field("hop", &PitchChange::hop)
      .Field("scale", &PitchChange::scale)
      .Field("fixp", &PitchChange::fixp)
      .Field("aso", &PitchChange::aso);
}

float PitchChange::step(float v) { return corrector_ ? corrector_->step(v) : v; }

void PitchChange::OnAudioFilterRead(float* data, int frames, int channels) {
  if (corrector_) corrector_->OnAudioFilterRead(data, frames, channels);
}

void PitchChange::OnStart() {
  aso = GetComponent<platform::AudioSource>();
  if (!aso) GetEngine().GetLog().Error("PitchChange on '" + Name() + "' finds no audio source; it corrects nothing");
  corrector_ = std::make_shared<PitchCorrector>(rhop, hop, platform::kAudioOutputRate, scale.Share());
  OnLateUpdate();
  Install();
}

// After every frame step, so that a pitch set this frame (by the speed slider) and its
// correction reach the mixer together, at the end of the frame.
void PitchChange::OnLateUpdate() {
  platform::AudioSource* source = aso.Get();
  if (!source) return;
  if (fixp && source->pitch > 0) scale = 1 / source->pitch;  // pitch 0 plays nothing: keep the last
  // A stopped source's next play starts afresh, without the tail of the last one.
  if (corrector_ && !source->IsPlaying() && source->Time() == 0) corrector_->RequestReset();
}

void PitchChange::OnEnable() { Install(); }

void PitchChange::OnDisable() { Uninstall(); }

void PitchChange::OnDestroy() { Uninstall(); }

void PitchChange::Install() {
  platform::AudioSource* source = aso.Get();
  if (!corrector_ || !source || installedOn_) return;
  corrector_->RequestReset();
  source->AddFilter(corrector_);
  installedOn_ = source;
}

void PitchChange::Uninstall() {
  if (platform::AudioSource* source = installedOn_.Get()) source->RemoveFilter(corrector_.get());
  installedOn_ = nullptr;
}
