/*
 * Computes animated values from keyframes and finds states and parameters by name for Animator.
 * Prepare must run once a Smooth curve's keys are set and before Evaluate, which reads the
 * tangents it stores. Values lie key by key, so channel c of key k is at k * channels + c. The
 * times must rise strictly, because both methods divide by their differences.
 */
#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorController.h"

namespace platform {

void AnimationCurve::Prepare() {
  const size_t n = times.size(), ch = static_cast<size_t>(channels);
  tangents.assign(values.size(), 0.0f);
  if (interpolation != Interpolation::Smooth || n < 3) return;
  auto v = [&](size_t k, size_t c) { return values[k * ch + c]; };
  for (size_t c = 0; c < ch; ++c) {
    // Monotone cubic tangents (Fritsch and Carlson): the mean of the neighbouring slopes,
    // flat at turning points and at the ends, then limited per segment.
    std::vector<float> d(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) d[k] = (v(k + 1, c) - v(k, c)) / (times[k + 1] - times[k]);
    std::vector<float> m(n, 0.0f);
    for (size_t k = 1; k + 1 < n; ++k) m[k] = d[k - 1] * d[k] > 0 ? (d[k - 1] + d[k]) / 2 : 0.0f;
    for (size_t k = 0; k + 1 < n; ++k) {
      if (d[k] == 0) {
        m[k] = m[k + 1] = 0;
        continue;
      }
      const float a = m[k] / d[k], b = m[k + 1] / d[k];
      const float s = a * a + b * b;
      if (s > 9) {
        // Keys 0, 1, 11 at times 0, 1, 2 have slopes 1 and 10 and a middle tangent of 5.5, which
        // the first segment cuts to 3.
        const float tau = 3 / std::sqrt(s);
        m[k] = tau * a * d[k];
        m[k + 1] = tau * b * d[k];
      }
    }
    for (size_t k = 0; k < n; ++k) tangents[k * ch + c] = m[k];
  }
}

void AnimationCurve::Evaluate(float t, bool stepped, float* out) const {
  const size_t n = times.size(), ch = static_cast<size_t>(channels);
  if (n == 0) return;
  auto copy = [&](size_t k) { std::copy_n(values.begin() + static_cast<long>(k * ch), ch, out); };
  if (n == 1 || t <= times.front()) return copy(0);
  if (t >= times.back()) return copy(n - 1);
  // The last key not later than t; the returns above keep k + 1 in range. A t exactly on a key
  // uses the segment that begins there.
  const size_t k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  if (stepped || interpolation == Interpolation::Step) return copy(k);
  const float dt = times[k + 1] - times[k];
  const float u = (t - times[k]) / dt;
  for (size_t c = 0; c < ch; ++c) {
    const float p0 = values[k * ch + c], p1 = values[(k + 1) * ch + c];
    if (interpolation == Interpolation::Linear) {
      out[c] = p0 + (p1 - p0) * u;
    } else {
      const float u2 = u * u, u3 = u2 * u;
      // Tangents are slopes per unit of time, so dt scales them to the segment, where u runs from
      // 0 to 1.
      out[c] = (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * dt * tangents[k * ch + c] + (-2 * u3 + 3 * u2) * p1 +
               (u3 - u2) * dt * tangents[(k + 1) * ch + c];
    }
  }
}

int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName || states[i].fullPath == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

}  // namespace platform
