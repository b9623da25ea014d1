#pragma once
// Animation controllers: state machines of clips, as loaded from the pack's state-machine
// files ("Animations/popup_letter" is Animations/popup_letter.json; the format is
// described in content/Animations/README.md) or built in code. A controller is plain,
// immutable data shared by every Animator that plays it; each Animator keeps its own
// parameters, states and times.
//
//   parameters   named float, int, bool and trigger values that conditions test
//   layers       each a state machine with a weight; layer 0 ("Base Layer" unless named
//                otherwise) always counts fully, higher layers override it by their weight
//   states       named within their layer; the full path "Layer.state" ("Base Layer.walk")
//                and its hash name a state from outside; each plays one clip (or none)
//   transitions  from a state (or from any state) to another, when every condition holds
//                and, if the transition has an exit time, once the state has played to it
//   clips        curves that set properties of the animated object and its descendants
//                over time, and events that call a named operation at a time of the clip

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"  // Value, and the component types it names

namespace platform {

// The hash of a state's name: 32-bit FNV-1a of its UTF-8 bytes, as a signed int. Stable
// across runs and builds, so it may be stored or compared with constants.
constexpr int StringToHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // bools only; triggers start unset
};

// One animated property: the object at `path` below the animated one ("" for itself,
// "Mouth/Upper" for a grandchild), the first of its components whose type is `component`
// or derives from it ("Object" names the object itself), and the `property` of it.
struct AnimatedProperty {
  std::string path, component, property;
  int channels = 1;  // values per key: 1 for a number, 2 to 4 for a vector or colour
};

enum class Interpolation { Linear, Smooth, Step };

// Keys of one property over a clip's time. Smooth curves are cubic Hermite curves with
// automatic tangents: flat at the ends and where the curve turns, elsewhere the slope
// through the neighbouring keys, limited so that the curve never overshoots its keys.
struct AnimationCurve {
  int property = 0;  // index into the controller's properties
  int channels = 1;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;     // seconds, rising
  std::vector<float> values;    // times.size() x channels
  std::vector<float> tangents;  // same layout: slopes per second, for smooth curves

  // Computes the tangents; call after filling times and values.
  void Prepare();
  // The values at time t (held before the first key and after the last). stepped holds
  // each key until the next whatever the interpolation (integers and flags).
  void Evaluate(float t, bool stepped, float* out) const;
};

// Calls the operation `function` (TypeInfo::FindOp) of the components of the animated
// object when playback passes `time`, once per pass.
struct AnimationEvent {
  float time = 0;
  std::string function;
  Value argument;  // monostate when the operation takes none
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; never 0
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  int parameter = 0;  // index into the controller's parameters
  Mode mode = Mode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer, or any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // in passes of the source state's clip: 1 is its end
  bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorState {
  std::string name, fullPath;
  int fullPathHash = 0, shortNameHash = 0;
  int clip = -1;  // index into the controller's clips, or none
  float speed = 1;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  // A state by its short name or its full path; -1 when there is none.
  int FindState(std::string_view name) const;
};

struct AnimatorController {
  std::string name;  // the resource path it was loaded from, or a name given in code
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatedProperty> properties;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  int FindParameter(std::string_view parameterName) const;
  // Seconds of one pass of a state's clip (1 for a state without a clip).
  float ClipLength(const AnimatorState& s) const { return s.clip >= 0 ? clips[static_cast<size_t>(s.clip)].length : 1.0f; }
};

// Reads a state-machine file. On any fault returns nullptr and sets error to what is wrong
// and where ("layers[0].transitions[2]: no state 'walk'").
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view json, std::string name, std::string& error);

}  // namespace platform
