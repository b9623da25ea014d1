// The animation controllers of the pack ("Animations/<name>", the format of
// content/Animations/README.md). Animators index a controller's data without checking it,
// so beyond "no crash" a controller that loads must hold together: every index in range,
// key times rising, values and tangents sized to the keys, lengths above 0, and every
// number finite (a number a float cannot hold is refused, not turned into infinity). Every
// curve is then evaluated at and between its keys, before and after them, as an Animator
// would, and never leaves the span of the two keys around the time (no overshoot).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Require.h"
#include "platform/anim/AnimatorController.h"

using namespace platform;

namespace {

bool Index(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

bool Finite(float x) { return std::isfinite(x); }

// The value of channel c at time t lies between the keys around t, give or take rounding.
bool WithinKeys(const AnimationCurve& curve, float t, size_t c, float value) {
  const size_t n = curve.times.size(), ch = static_cast<size_t>(curve.channels);
  size_t hi = static_cast<size_t>(std::upper_bound(curve.times.begin(), curve.times.end(), t) - curve.times.begin());
  size_t lo = hi == 0 ? 0 : hi - 1;
  hi = std::min(hi, n - 1);
  const float a = curve.values[lo * ch + c], b = curve.values[hi * ch + c];
  const float slack = 1e-5f * std::max(std::fabs(a), std::fabs(b)) + 1e-6f;
  return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
}

void CheckCurve(const AnimatorController& c, const AnimationClip& clip, const AnimationCurve& curve) {
  Require(Index(curve.property, c.properties.size()), "a curve animates no property");
  Require(curve.channels >= 1 && curve.channels <= 4 &&
              c.properties[static_cast<size_t>(curve.property)].channels == curve.channels,
          "a curve's channels do not fit its property");
  const size_t n = curve.times.size(), ch = static_cast<size_t>(curve.channels);
  Require(n > 0 && curve.values.size() == n * ch && curve.tangents.size() == n * ch,
          "a curve's values or tangents do not fit its keys");
  for (size_t k = 1; k < n; ++k) Require(curve.times[k - 1] < curve.times[k], "key times do not rise");
  Require(curve.times.front() >= 0, "a key time is negative");
  Require(std::all_of(curve.times.begin(), curve.times.end(), Finite) &&
              std::all_of(curve.values.begin(), curve.values.end(), Finite),
          "a key's time or value is not finite");

  float out[4];
  auto at = [&](float t) {
    for (bool stepped : {false, true}) {
      curve.Evaluate(t, stepped, out);
      for (size_t i = 0; i < ch; ++i) Require(WithinKeys(curve, t, i, out[i]), "a curve overshoots its keys");
    }
  };
  at(-1);
  at(clip.length);
  at(clip.length * 2);
  for (size_t k = 0; k < n; ++k) {
    at(curve.times[k]);
    if (k + 1 < n) at(curve.times[k] + (curve.times[k + 1] - curve.times[k]) / 2);
  }
}

void Check(const AnimatorController& c) {
  for (const AnimationClip& clip : c.clips) {
    Require(clip.length > 0 && Finite(clip.length), "a clip's length is not a finite number above 0");
    for (const AnimationCurve& curve : clip.curves) CheckCurve(c, clip, curve);
    for (const AnimationEvent& e : clip.events) {
      Require(e.time >= 0 && Finite(e.time) && !e.function.empty(), "an event is malformed");
      if (const float* f = std::get_if<float>(&e.argument)) Require(Finite(*f), "an event's argument is not finite");
    }
  }
  for (const AnimatorParameter& p : c.parameters) Require(Finite(p.defaultFloat), "a parameter's default is not finite");
  Require(!c.layers.empty(), "a controller without layers");
  for (const AnimatorLayer& layer : c.layers) {
    Require(!layer.states.empty() && Index(layer.defaultState, layer.states.size()), "a layer's default state is missing");
    Require(layer.weight >= 0 && layer.weight <= 1, "a layer's weight is out of 0..1");
    for (const AnimatorState& s : layer.states) {
      Require(s.clip == -1 || Index(s.clip, c.clips.size()), "a state plays a missing clip");
      Require(s.speed >= 0 && Finite(s.speed) && c.ClipLength(s) > 0, "a state's speed or length is out of range");
      Require(layer.FindState(s.fullPath) >= 0 && s.fullPathHash == StringToHash(s.fullPath),
              "a state is not found by its full path");
    }
    for (const AnimatorTransition& t : layer.transitions) {
      Require(t.from == AnimatorTransition::kAnyState || Index(t.from, layer.states.size()),
              "a transition leaves a missing state");
      Require(Index(t.to, layer.states.size()), "a transition enters a missing state");
      Require(!t.conditions.empty() || t.hasExitTime, "a transition that can never fire");
      Require(t.exitTime >= 0 && Finite(t.exitTime), "a transition's exit time is out of range");
      for (const AnimatorCondition& cond : t.conditions)
        Require(Index(cond.parameter, c.parameters.size()) && Finite(cond.threshold),
                "a condition tests a missing parameter or against a number that is not finite");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::shared_ptr<const AnimatorController> c =
      ParseAnimatorController(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
  if (c)
    Check(*c);
  else
    Require(!error.empty(), "a controller was refused without a reason");
  return 0;
}
