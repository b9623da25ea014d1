/*
 * Plays a shared, read-only animator controller on its object: it keeps the current state and clip
 * time of the layers and the parameter values, and turns them into property values and events.
 * SetController sizes the runtime lists after the controller's, so the same indices serve both.
 * Setters and Play merely store what is wanted; the next Step advances the layers, takes
 * transitions, writes the pose and then fires the events passed on the way. Names that a setter or
 * Play cannot resolve are logged once and otherwise ignored.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/anim/AnimatorService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

void Animator::Describe(TypeBuilder<Animator>& t) {
  // The loaded controller is copied with the component, so copies play it without a file.
  t.Field("controller", &Animator::controllerPath_).Field("controllerData", &Animator::controller_).Field("speed", &Animator::speed);
}

// ---- life ------------------------------------------------------------------------------

void Animator::OnCreate() {
  // A controller that came with a copied component wins over the path.
  if (controller_)
    SetController(controller_);
  else if (!controllerPath_.empty())
    LoadController(controllerPath_);
}

void Animator::OnEnable() {
  GetEngine().GetService<AnimatorService>().Add(*this);
  // Enabling starts again at the default states, while parameters keep their values, a set trigger
  // included.
  Restart();
}

void Animator::OnDisable() {
  // FindService may yield nothing, so disabling does not depend on the service still being there.
  if (auto* s = GetEngine().FindService<AnimatorService>()) s->Remove(*this);
}

// ---- the controller --------------------------------------------------------------------

bool Animator::LoadController(std::string_view path) {
  // A copy: path may be controllerPath_ itself, which SetController overwrites.
  const std::string wanted(path);
  std::string error;
  auto c = GetEngine().GetService<AnimatorService>().Load(wanted, error);
  // Also called with null after a failed load, which drops the old controller. It overwrites
  // controllerPath_ with the controller's name or an empty string, so the wanted path has to be
  // stored after it.
  SetController(c);
  controllerPath_ = wanted;
  if (!c) GetEngine().ReportError(this, error);
  return c != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  controllerPath_ = controller_ ? controller_->name : std::string();
  // These lists are indexed by the old controller's layers, parameters and properties, so none may
  // outlive it. Without a controller layers_ stays empty and LayerCount is 0, so the range checks
  // of the layer queries also guard their use of controller_.
  layers_.clear();
  params_.clear();
  bindings_.clear();
  unusable_.clear();
  warned_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  // State -1 means none yet; Restart below enters the default ones.
  for (const AnimatorLayer& l : controller_->layers) layers_.push_back({-1, 0, false, l.weight});
  const size_t n = controller_->properties.size();
  bindings_.resize(n);
  unusable_.assign(n, false);
  // Four floats for each property, matching the buffer of four that ApplyPose evaluates a curve
  // into; property p starts at p * 4.
  values_.assign(n * 4, 0.0f);
  has_.assign(n, false);
  Restart();
}

void Animator::Restart() {
  if (!controller_) return;
  for (size_t i = 0; i < layers_.size(); ++i) Enter(static_cast<int>(i), controller_->layers[i].defaultState, 0);
}

void Animator::Enter(int layer, int state, double time) {
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  l.state = state;
  l.time = time;
  // Marks the start time as not yet played: the next Step includes it in its window, so an event
  // at exactly 0 is not lost.
  l.entered = true;
}

// ---- parameters ------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) {
  // insert reports whether the key was new. The callers' prefixes, such as p: and s:, keep equal
  // names of different kinds apart, and SetController empties the set.
  if (warned_.insert(key).second) GetEngine().GetLog().Warning("<anim> " + text + " ('" + Name() + "', " + controllerPath_ + ")");
}

// Lookup for the setters: an unknown name or a parameter of another kind gives null after one
// warning, and the setter then changes nothing.
Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type, const char* what) {
  if (!controller_) return nullptr;
  const int i = controller_->FindParameter(name);
  if (i < 0) {
    WarnOnce("p:" + std::string(name), "no parameter \"" + std::string(name) + "\"");
    return nullptr;
  }
  const AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(i)].type;
  if (actual != type) {
    WarnOnce("t:" + std::string(name), std::string(what) + " on the parameter \"" + std::string(name) + "\" of another kind");
    return nullptr;
  }
  return &params_[static_cast<size_t>(i)];
}

// Lookup for the getters, silent and without a check of the kind: GetFloat on an Int parameter
// returns its separate float field, not the integer.
const Animator::ParamValue* Animator::Param(std::string_view name) const {
  if (!controller_) return nullptr;
  const int i = controller_->FindParameter(name);
  return i < 0 ? nullptr : &params_[static_cast<size_t>(i)];
}

void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = Param(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = Param(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = Param(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
void Animator::SetTrigger(std::string_view name) {
  // A trigger shares the field b with bools, but a transition that has it as a condition clears it
  // when taken.
  if (auto* p = Param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = Param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
float Animator::GetFloat(std::string_view name) const {
  const ParamValue* p = Param(name);
  return p ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const ParamValue* p = Param(name);
  return p ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const ParamValue* p = Param(name);
  return p && p->b;
}
bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

// ---- layers and states -----------------------------------------------------------------

int Animator::LayerCount() const { return static_cast<int>(layers_.size()); }

std::string_view Animator::GetLayerName(int layer) const {
  return layer >= 0 && layer < LayerCount() ? std::string_view(controller_->layers[static_cast<size_t>(layer)].name) : std::string_view();
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < LayerCount(); ++i)
    if (GetLayerName(i) == name) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= LayerCount()) return;  // the base layer always counts fully
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= LayerCount()) return info;
  const LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  if (l.state < 0) return info;
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
  const float len = controller_->ClipLength(s);
  info.fullPathHash = s.fullPathHash;
  info.shortNameHash = s.shortNameHash;
  // The time is not wrapped for loops, so the whole part counts finished passes: 3 s into a clip
  // of 2 s gives 1.5.
  info.normalizedTime = static_cast<float>(l.time / len);
  // Length at the state's own speed: a clip of 2 s at speed 2 lasts 1 s. The animator's speed
  // enters the speed field alone.
  info.length = s.speed > 0 ? len / s.speed : len;
  info.speed = s.speed * std::max(0.0f, speed);
  info.loop = s.clip >= 0 && controller_->clips[static_cast<size_t>(s.clip)].loop;
  return info;
}

bool Animator::HasState(int layer, int fullPathHash) const {
  if (layer < 0 || layer >= LayerCount()) return false;
  const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
  return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.fullPathHash == fullPathHash; });
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  if (!controller_) return false;
  int found = -1, state = -1;
  // First round: a full path in the given layer or, with a negative layer, in the first layer that
  // has it.
  for (int i = 0; i < LayerCount() && found < 0; ++i) {
    if (layer >= 0 && i != layer) continue;
    const auto& states = controller_->layers[static_cast<size_t>(i)].states;
    for (size_t s = 0; s < states.size(); ++s)
      if (states[s].fullPath == stateName) found = i, state = static_cast<int>(s);
  }
  if (found < 0) {
    // Second round: FindState also accepts a short name, but with a negative layer it looks in
    // layer 0 alone.
    found = layer >= 0 ? layer : 0;
    state = found < LayerCount() ? controller_->layers[static_cast<size_t>(found)].FindState(stateName) : -1;
  }
  if (state < 0) {
    WarnOnce("s:" + std::string(stateName), "no state \"" + std::string(stateName) + "\" to play");
    return false;
  }
  const AnimatorState& s = controller_->layers[static_cast<size_t>(found)].states[static_cast<size_t>(state)];
  // normalizedTime counts clip lengths: 0.5 in a clip of 2 s starts at 1 s, and a negative value
  // starts at 0. Playing the current state restarts it.
  Enter(found, state, static_cast<double>(std::max(0.0f, normalizedTime)) * controller_->ClipLength(s));
  return true;
}

// ---- stepping --------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  using M = AnimatorCondition::Mode;
  // The first failing condition decides; a transition without conditions passes.
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[static_cast<size_t>(c.parameter)];
    const bool isFloat = controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Float;
    const float x = isFloat ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case M::If: ok = v.b; break;
      case M::IfNot: ok = !v.b; break;
      case M::Greater: ok = x > c.threshold; break;
      case M::Less: ok = x < c.threshold; break;
      case M::Equals: ok = v.i == static_cast<int>(c.threshold); break;
      case M::NotEqual: ok = v.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first transition to take after the state's clip time went from before to after;
// at is the clip time at which it is taken.
int Animator::FindTransition(int layer, double before, double after, bool entered, double& at) const {
  const AnimatorLayer& L = controller_->layers[static_cast<size_t>(layer)];
  const int current = layers_[static_cast<size_t>(layer)].state;
  const AnimatorState& s = L.states[static_cast<size_t>(current)];
  const double len = controller_->ClipLength(s);
  const bool loop = s.clip >= 0 && controller_->clips[static_cast<size_t>(s.clip)].loop;
  auto reached = [&](const AnimatorTransition& t, double& when) {
    // Without an exit time the transition is taken at the end of the step, so no played time is
    // left over for the next state.
    when = after;
    if (!t.hasExitTime) return true;
    const double exit = static_cast<double>(t.exitTime) * len;
    if (loop && t.exitTime < 1) {
      // The exit point comes round once per pass: the first one in this step.
      double n = std::max(0.0, std::ceil((before - exit) / len));
      // An exit point exactly at the step's start belonged to the previous step, whose window
      // included its end; a freshly entered state has had no such step and may still use it.
      if (exit + n * len < before || (exit + n * len == before && !entered)) n += 1;
      when = exit + n * len;
      return when <= after;
    }
    // Clips that do not loop, and exit times of 1 or more, have a single exit point. Once passed
    // it stays open: conditions that come true later let the transition be taken at the end of
    // that step.
    if (after < exit) return false;
    if (before < exit || (entered && before <= exit)) when = exit;
    return true;
  };
  for (int pass = 0; pass < 2; ++pass)  // transitions from any state come first
    for (size_t i = 0; i < L.transitions.size(); ++i) {
      const AnimatorTransition& t = L.transitions[i];
      // Within a round the order of the list decides, not which exit point comes first.
      if (pass == 0 ? t.from != AnimatorTransition::kAnyState : t.from != current) continue;
      if (pass == 0 && t.to == current && !t.canTransitionToSelf) continue;
      double when;
      if (reached(t, when) && ConditionsHold(t)) {
        at = when;
        return static_cast<int>(i);
      }
    }
  return -1;
}

void Animator::CollectEvents(int layer, double from, double to, bool inclusive, std::vector<PendingEvent>& out) const {
  // The window takes in its end but its start only when inclusive, so steps that follow each other
  // neither repeat nor lose an event on their border.
  const LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
  if (s.clip < 0) return;
  const AnimationClip& clip = controller_->clips[static_cast<size_t>(s.clip)];
  const double len = clip.length;
  for (const AnimationEvent& e : clip.events) {
    const double t = e.time;
    if (!clip.loop) {
      if ((t > from || (inclusive && t == from)) && t <= to) out.push_back({&e, &clip});
      continue;
    }
    // Once for each pass whose copy of the event's time lies in the window.
    double k = std::max(0.0, std::ceil((from - t) / len));
    for (; t + k * len <= to; k += 1) {
      const double x = t + k * len;
      if (x > from || (inclusive && x == from)) out.push_back({&e, &clip});
    }
  }
}

void Animator::Step(float dt) {
  // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
  if (!controller_ || !(dt > 0)) return;
  const float k = std::max(0.0f, speed);
  // A speed of 0 or less freezes everything: no transitions, no pose, no events.
  if (k == 0) return;
  std::vector<PendingEvent> events;
  for (int li = 0; li < LayerCount(); ++li) {
    LayerRuntime& l = layers_[static_cast<size_t>(li)];
    if (l.state < 0) continue;
    const AnimatorLayer& L = controller_->layers[static_cast<size_t>(li)];
    const AnimatorState& s = L.states[static_cast<size_t>(l.state)];
    const double before = l.time;
    const bool entered = l.entered;
    l.entered = false;
    // The time grows past the clip's length without wrapping; FindTransition and CollectEvents
    // count passes from it, and ApplyPose wraps it for the curves.
    l.time += static_cast<double>(dt) * k * s.speed;
    // An upper layer of weight 0 still runs its states but sends no events; layer 0 counts
    // whatever its weight.
    const bool fires = li == 0 || l.weight > 0;
    double at = 0;
    const int t = FindTransition(li, before, l.time, entered, at);
    if (t < 0) {
      if (fires) CollectEvents(li, before, l.time, entered, events);
      continue;
    }
    // The old state's events count up to the exit point; what lies behind it was not played.
    if (fires) CollectEvents(li, before, at, entered, events);
    const AnimatorTransition& tr = L.transitions[static_cast<size_t>(t)];
    // A taken transition uses up its triggers, so later layers no longer see them in this same
    // step. Other parameters stay as they are.
    for (const AnimatorCondition& c : tr.conditions)
      if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
        params_[static_cast<size_t>(c.parameter)].b = false;
    // The time played past the exit point, in seconds, goes on in the new state at its speed.
    const double past = s.speed > 0 ? (l.time - at) / s.speed : 0.0;
    const AnimatorState& next = L.states[static_cast<size_t>(tr.to)];
    Enter(li, tr.to, past * next.speed);
    // This window covers the new state from 0 up to its present time, entry included. That is why
    // entered is cleared again: the next step would otherwise repeat an event at exactly l.time.
    if (fires) CollectEvents(li, 0, l.time, true, events);
    l.entered = false;
  }
  // The pose is written before the events go out, so handlers find the object as this step left
  // it.
  ApplyPose();
  FireEvents(events);
}

void Animator::ApplyPose() {
  // has_ tells which properties received a value in this pass; it decides what a partial layer
  // blends over and what is written at the end.
  std::fill(has_.begin(), has_.end(), false);
  Object& root = *GetObject();
  for (int li = 0; li < LayerCount(); ++li) {
    const LayerRuntime& l = layers_[static_cast<size_t>(li)];
    const float w = li == 0 ? 1.0f : l.weight;
    if (l.state < 0 || w <= 0) continue;
    const AnimatorState& s = controller_->layers[static_cast<size_t>(li)].states[static_cast<size_t>(l.state)];
    if (s.clip < 0) continue;
    const AnimationClip& clip = controller_->clips[static_cast<size_t>(s.clip)];
    const double len = clip.length;
    // A loop wraps round; any other clip holds its last pose after its end.
    const float t = static_cast<float>(clip.loop ? std::fmod(l.time, len) : std::min(l.time, len));
    for (const AnimationCurve& curve : clip.curves) {
      const size_t p = static_cast<size_t>(curve.property);
      if (unusable_[p]) continue;
      PropertyBinding& b = bindings_[p];
      // Bindings are resolved on first use and again when their target is gone. An unusable one is
      // given up until SetController runs; one that is merely not bound yet is tried again at the
      // next step.
      if (!b.Alive()) {
        std::string problem;
        const AnimatedProperty& prop = controller_->properties[p];
        const auto outcome = b.Resolve(root, prop, problem);
        if (outcome == PropertyBinding::Outcome::Unusable) {
          unusable_[p] = true;
          WarnOnce("b:" + std::to_string(p), "cannot animate " + prop.component + " \"" + prop.property + "\" of \"" + prop.path + "\": " + problem);
        }
        if (outcome != PropertyBinding::Outcome::Bound) continue;
      }
      float v[4];
      curve.Evaluate(t, b.Discrete(), v);
      float* out = &values_[p * 4];
      if (w >= 1) {
        std::copy_n(v, curve.channels, out);
      } else {
        // A partial layer blends over what lower layers gave, or over the rest value if they gave
        // nothing: 10 below, 20 here and weight 0.25 make 12.5.
        const float* from = has_[p] ? out : b.Rest().data();
        for (int c = 0; c < curve.channels; ++c) out[c] = from[c] + (v[c] - from[c]) * w;
      }
      has_[p] = true;
    }
  }
  std::vector<Ref<RectTransform>> relayout;
  // Writing waits until the layers are mixed, so a property gets one write per step, not one per
  // layer.
  for (size_t p = 0; p < bindings_.size(); ++p)
    if (has_[p]) bindings_[p].Write(&values_[p * 4], relayout);
  for (size_t i = 0; i < relayout.size(); ++i) {
    RectTransform* r = relayout[i].Get();
    // Several properties can name the same rect; the search through the earlier entries lets
    // Layout run at its first mention alone.
    if (r && std::find(relayout.begin(), relayout.begin() + static_cast<long>(i), relayout[i]) == relayout.begin() + static_cast<long>(i))
      r->Layout();
  }
}

void Animator::FireEvents(const std::vector<PendingEvent>& events) {
  if (events.empty()) return;
  // A handler may destroy this object, so the engine is fetched beforehand and self is tested
  // before the next event.
  Ref<Animator> self(this);
  Engine& engine = GetEngine();
  for (const PendingEvent& pe : events) {
    if (!self || !GetObject()->ActiveInHierarchy()) return;  // a handler ended this animator
    // Receivers are gathered before the first call, because a handler that adds or removes
    // components would upset a loop over the live list. The Refs let those that vanished meanwhile
    // be skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : GetObject()->Components()) {
      // A Behaviour has to be active and enabled; any other component qualifies by having the op.
      const auto* b = dynamic_cast<const Behaviour*>(c.get());
      if ((!b || b->IsActiveAndEnabled()) && c->GetType().FindOp(pe.event->function)) receivers.emplace_back(c.get());
    }
    if (receivers.empty()) {
      WarnOnce("e:" + pe.event->function, "the event \"" + pe.event->function + "\" of the clip \"" + pe.clip->name + "\" has no receiver");
      continue;
    }
    for (const auto& r : receivers) {
      Component* c = r.Get();
      if (!c) continue;
      engine.Dispatch(c, [&] { c->GetType().FindOp(pe.event->function)->call(*c, pe.event->argument); });
    }
  }
}

}  // namespace platform
