// The animation controllers of the pack ("Animations/<name>", the format of
// content/Animations/README.md). Animators index a controller's data without checking it,
// so beyond "no crash" a controller that loads must hold together: every index in range,
// key times rising, values and tangents sized to the keys, lengths above 0. Every curve is
// then evaluated at and between its keys, before and after them, as an Animator would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Require.h"
#include "platform/anim/AnimatorController.h"

using namespace platform;

namespace {

bool Index(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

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

  float out[4];
  auto at = [&](float t) {
    curve.Evaluate(t, false, out);
    curve.Evaluate(t, true, out);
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
    Require(clip.length > 0, "a clip's length is not above 0");
    for (const AnimationCurve& curve : clip.curves) CheckCurve(c, clip, curve);
    for (const AnimationEvent& e : clip.events) Require(e.time >= 0 && !e.function.empty(), "an event is malformed");
  }
  Require(!c.layers.empty(), "a controller without layers");
  for (const AnimatorLayer& layer : c.layers) {
    Require(!layer.states.empty() && Index(layer.defaultState, layer.states.size()), "a layer's default state is missing");
    Require(layer.weight >= 0 && layer.weight <= 1, "a layer's weight is out of 0..1");
    for (const AnimatorState& s : layer.states) {
      Require(s.clip == -1 || Index(s.clip, c.clips.size()), "a state plays a missing clip");
      Require(s.speed >= 0 && c.ClipLength(s) > 0, "a state's speed or length is out of range");
      Require(layer.FindState(s.fullPath) >= 0 && s.fullPathHash == StringToHash(s.fullPath),
              "a state is not found by its full path");
    }
    for (const AnimatorTransition& t : layer.transitions) {
      Require(t.from == AnimatorTransition::kAnyState || Index(t.from, layer.states.size()),
              "a transition leaves a missing state");
      Require(Index(t.to, layer.states.size()), "a transition enters a missing state");
      Require(!t.conditions.empty() || t.hasExitTime, "a transition that can never fire");
      for (const AnimatorCondition& cond : t.conditions)
        Require(Index(cond.parameter, c.parameters.size()), "a condition tests a missing parameter");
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
