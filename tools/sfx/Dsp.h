#pragma once
// The few building blocks the interface sounds are made of: a repeatable noise, a
// resonant filter whose centre may move, envelopes and the final level and edges.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sfx {

inline constexpr int kRate = 48000;  // the mixer's own rate: nothing is resampled
inline constexpr double kTwoPi = 2 * std::numbers::pi;

// White noise in [-1, 1], the same sequence for the same seed on every machine, so the
// pack comes out the same on every build.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t x = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(x >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  uint64_t state_;
};

// A two-pole band-pass (peak gain 1) or low-pass; Set may be called every sample to sweep.
class Filter {
 public:
  enum class Kind { BandPass, LowPass };
  explicit Filter(Kind kind) : kind_(kind) {}

  void Set(double hz, double q) {
    const double w = kTwoPi * hz / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    if (kind_ == Kind::BandPass) {
      b0_ = alpha / a0, b1_ = 0, b2_ = -alpha / a0;
    } else {
      b0_ = (1 - c) / 2 / a0, b1_ = (1 - c) / a0, b2_ = (1 - c) / 2 / a0;
    }
    a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
  }

  double Step(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  Kind kind_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// 0 before the strike, a rise of attack seconds, then an exponential fall of time
// constant tau: the shape of anything knocked or struck.
inline double Strike(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// A smooth swell of rise seconds up to 1 and a smooth fall to 0 at end: the shape of a
// sheet of paper passing by.
inline double Swell(double t, double rise, double end) {
  if (t <= 0 || t >= end) return 0;
  const double u = t < rise ? t / rise : 1 - (t - rise) / (end - rise);
  return std::sin(std::numbers::pi / 2 * u) * std::sin(std::numbers::pi / 2 * u);
}

// Linear move from a to b as t goes from 0 to 1 (held outside).
inline double Glide(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }

// Scales to the given peak and eases the last fade seconds down to silence, so a sound
// neither starts nor stops with a click.
inline std::vector<float> Finish(const std::vector<double>& x, double peak, double fade = 0.005) {
  double top = 0;
  for (double v : x) top = std::max(top, std::abs(v));
  const double gain = top > 0 ? peak / top : 0;
  const auto fadeSamples = static_cast<size_t>(fade * kRate);
  std::vector<float> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double g = gain;
    const size_t left = x.size() - 1 - i;
    if (left < fadeSamples) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(left) / fadeSamples);
    out[i] = static_cast<float>(x[i] * g);
  }
  if (!out.empty()) out.front() = 0;
  return out;
}

}  // namespace sfx
