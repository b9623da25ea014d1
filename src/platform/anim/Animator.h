#pragma once
// The animation controller component: plays a state machine (AnimatorController.h) on its
// object. Every frame, at the engine's animation point (after OnUpdate and the timed
// sequences, before OnLateUpdate, so that late steps can override the pose), each layer's
// state advances by the frame's game time × speed, at most one transition per layer is
// taken, and the clips of the current states set their properties.
//
//   auto* anim = o->AddComponent<Animator>();
//   anim->LoadController("Animations/popup_letter");
//   anim->SetBool("play", true);
//   if (anim->GetCurrentAnimatorStateInfo(0).fullPathHash == Animator::StringToHash("Base Layer.letter_popup_standby")) ...
//
// Timing. A state entered in a frame shows in GetCurrentAnimatorStateInfo from then on,
// so a component that samples layer 0 every frame sees every state entered, even one left
// again in the next frame. A transition with an exit time is taken when the state's
// normalised time reaches it (for a looping state and an exit time below 1, in every
// pass); the time past that point carries into the new state. Triggers stay set until a
// transition that tests them is taken, which resets them.
//
// Speed 0 freezes the pose, the states and the times (parameters may still be set and
// take effect on resuming); speed 1 resumes. Negative speeds count as 0. Enabling the
// component (again) restarts every layer at its default state; parameters are kept.
//
// Layers. Layer 0 always has weight 1 (setting its weight does nothing); a higher layer
// blends its values over those below by its weight, starting from the values the
// properties had when the controller first touched them.
//
// Clip events call the named operation (TypeInfo::FindOp) of every enabled component of
// this object that has one, once each time playback passes the event's time; an event
// that finds no receiver is logged once as a warning. Properties whose object or
// component is not there are skipped until they appear.
//
// A controller that cannot be loaded leaves the component without one: one error names
// the file, and from then on it answers as a controller at rest: no state (hash 0,
// normalised time 0, length 0), no layers, parameters ignored and read as 0 or false.
//
// Main thread only.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/PropertyBinding.h"
#include "platform/engine/Component.h"

namespace platform {

// The state of one layer.
struct AnimatorStateInfo {
  int fullPathHash = 0;       // of "Layer.state"
  int shortNameHash = 0;      // of "state"
  float normalizedTime = 0;   // passes of the clip played: whole passes plus the fraction of this one
  float length = 0;           // seconds one pass takes at the state's speed
  float speed = 0;            // the state's speed × the animator's speed
  bool loop = false;
  // True when name is the state's full path or its short name.
  bool IsName(std::string_view name) const {
    return fullPathHash != 0 && (StringToHash(name) == fullPathHash || StringToHash(name) == shortNameHash);
  }
};

class Animator : public Behaviour {
 public:
  TAVIK_COMPONENT(Animator, Behaviour)
  static void Describe(TypeBuilder<Animator>& t);

  static constexpr int StringToHash(std::string_view name) { return platform::StringToHash(name); }

  // Playback speed: 1 normal, 0 frozen.
  float speed = 1;

  // ---- the controller ----
  // Loads the state machine at a resource path of the pack ("Animations/popup_letter"),
  // replacing the current one; false (one error logged) when it is missing or malformed.
  bool LoadController(std::string_view path);
  // Plays a controller made in code, or none (nullptr).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  bool HasController() const { return controller_ != nullptr; }
  const AnimatorController* Controller() const { return controller_.get(); }
  const std::string& ControllerPath() const { return controllerPath_; }

  // ---- parameters ----
  // Unknown names and values of the wrong kind are ignored (logged once per name).
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // a trigger reads true while set
  bool HasParameter(std::string_view name) const;

  // ---- layers ----
  int LayerCount() const;
  std::string_view GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;  // -1 when there is none
  float GetLayerWeight(int layer) const;           // 0 for a layer that does not exist
  void SetLayerWeight(int layer, float weight);    // clamped to 0..1; layer 0 stays 1

  // ---- states ----
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool HasState(int layer, int fullPathHash) const;
  // Enters a state at once, by full path or short name, at a normalised time. A layer of
  // -1 takes the layer the full path names, or layer 0. False when there is no such state.
  bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

  // Advances by dt seconds of game time (before speed): the animation point of the frame
  // calls it for every live animator.
  void Step(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRuntime {
    int state = -1;
    double time = 0;       // seconds of the state's clip played (passes x length + offset)
    bool entered = false;  // time 0 of this state still to be passed (events there fire)
    float weight = 1;
  };
  struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct PendingEvent {
    const AnimationEvent* event;
    const AnimationClip* clip;
  };

  void Restart();
  void Enter(int layer, int state, double time);
  int FindTransition(int layer, double before, double after, bool entered, double& at) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void CollectEvents(int layer, double from, double to, bool inclusive, std::vector<PendingEvent>& out) const;
  void ApplyPose();
  void FireEvents(const std::vector<PendingEvent>& events);
  ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* what);
  const ParamValue* Param(std::string_view name) const;
  void WarnOnce(const std::string& key, const std::string& text);

  std::string controllerPath_;
  std::shared_ptr<const AnimatorController> controller_;
  // Not copied: what playing the controller made of it (states, parameters, bindings),
  // made again when the copy's controller is set.
  std::vector<LayerRuntime> layers_;
  std::vector<ParamValue> params_;
  std::vector<PropertyBinding> bindings_;
  std::vector<bool> unusable_;  // properties that can never take their curves
  std::vector<float> values_;   // scratch: 4 per property
  std::vector<bool> has_;
  std::set<std::string> warned_;
};

}  // namespace platform
