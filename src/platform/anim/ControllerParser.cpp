// Reading state-machine files (content/Animations/README.md describes the format). Every
// fault names where it is, so that an author finds it from the one log line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimatorController.h"

namespace platform {

namespace {

using nlohmann::json;

// A type of its own, so that ParseAnimatorController can catch these faults while unrelated
// exceptions, such as std::bad_alloc, pass through.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty where stands for the document itself and gives the bare message.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw FormatError(where.empty() ? what : where + ": " + what);
}

// Called before anything is read from an object: it proves that o is one, which the lookups by key
// rely on, and turns a misspelt optional key such as "lop" into a fault instead of a silent
// default.
void Keys(const json& o, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!o.is_object()) Fail(where, "expected an object");
  for (const auto& item : o.items()) {
    const std::string& key = item.key();
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
      Fail(where, "unknown key \"" + key + "\"");
  }
}

// Without a fallback the key is required. With one, only a missing key takes it; a key that is
// there with another type is still a fault.
std::string Text(const json& o, const char* key, const std::string& where, const std::string* fallback = nullptr) {
  if (!o.contains(key)) {
    if (fallback) return *fallback;
    Fail(where, std::string("\"") + key + "\" is missing");
  }
  if (!o[key].is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
  return o[key].get<std::string>();
}

// A number as a float. One that a float cannot hold is refused, not turned into infinity.
float AsFloat(const json& v, const std::string& where) {
  const double d = v.get<double>();
  // Tested as a double, before the cast: 1e39 is above the largest float, about 3.4e38, and fails
  // here.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(where, "the number " + v.dump() + " is beyond a float's range");
  return static_cast<float>(d);
}

// A whole number as an int. One that an int cannot hold is refused, not cut to another.
int AsInt(const json& v, const std::string& where) {
  // The caller has made sure of a whole number. The library parses those without a minus sign as
  // unsigned, so each kind is compared in its own 64-bit type and the test itself cannot wrap.
  // 4294967297 is refused here, where a plain get<int> would give 1.
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                        : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) Fail(where, "the number " + v.dump() + " is beyond an int's range");
  return v.get<int>();
}

float Number(const json& o, const char* key, const std::string& where, float fallback) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
  return AsFloat(o[key], where);
}

bool Flag(const json& o, const char* key, const std::string& where, bool fallback) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return o[key].get<bool>();
}

// Returns a reference into o, or to one static empty list when the key is missing, so callers can
// loop without a test. o has to outlive the result.
const json& List(const json& o, const char* key, const std::string& where) {
  static const json empty = json::array();
  if (!o.contains(key)) return empty;
  if (!o[key].is_array()) Fail(where, std::string("\"") + key + "\" must be a list");
  return o[key];
}

// At("", "layers", 0) gives "layers[0]", and At of that with "transitions" and 2 gives
// "layers[0].transitions[2]".
std::string At(const std::string& where, const char* key, size_t i) { return where + (where.empty() ? "" : ".") + key + "[" + std::to_string(i) + "]"; }

float KeyValue(const json& v, const std::string& where) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  if (!v.is_number()) Fail(where, "a key's value must be a number, true or false, or a list of 2 to 4 numbers");
  return AsFloat(v, where);
}

// Fills the controller handed to it, turning names into indexes as it goes. Parameters and Clips
// must run before Layers, because conditions and states look their names up in what has been read
// so far. Indexes point into lists that are only appended to; removing or reordering entries would
// break them. A fault throws halfway and leaves the controller partly filled, for the caller to
// drop.
class Parser {
 public:
  explicit Parser(AnimatorController& c) : c_(c) {}

  void Parameters(const json& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "parameters", i);
      const json& p = list[i];
      Keys(p, where, {"name", "type", "default"});
      AnimatorParameter param;
      param.name = Text(p, "name", where);
      if (param.name.empty()) Fail(where, "the name is empty");
      if (c_.FindParameter(param.name) >= 0) Fail(where, "a second parameter \"" + param.name + "\"");
      const std::string type = Text(p, "type", where);
      if (type == "float") {
        param.type = AnimatorParameterType::Float;
        param.defaultFloat = Number(p, "default", where, 0);
      } else if (type == "int") {
        param.type = AnimatorParameterType::Int;
        if (p.contains("default") && !p["default"].is_number_integer()) Fail(where, "\"default\" must be a whole number");
        if (p.contains("default")) param.defaultInt = AsInt(p["default"], where);
      } else if (type == "bool") {
        param.type = AnimatorParameterType::Bool;
        param.defaultBool = Flag(p, "default", where, false);
      } else if (type == "trigger") {
        param.type = AnimatorParameterType::Trigger;
        if (p.contains("default")) Fail(where, "a trigger has no default");
      } else {
        Fail(where, "unknown type \"" + type + "\" (float, int, bool or trigger)");
      }
      c_.parameters.push_back(std::move(param));
    }
  }

  int Clip(const json& o, const std::string& clipName, const std::string& where) {
    Keys(o, where, {"length", "loop", "curves", "events"});
    AnimationClip clip;
    clip.name = clipName;
    clip.loop = Flag(o, "loop", where, false);
    float end = 0;
    const json& curves = List(o, "curves", where);
    for (size_t i = 0; i < curves.size(); ++i) {
      clip.curves.push_back(Curve(curves[i], At(where, "curves", i)));
      end = std::max(end, clip.curves.back().times.back());
    }
    const json& events = List(o, "events", where);
    for (size_t i = 0; i < events.size(); ++i) {
      const std::string w = At(where, "events", i);
      const json& e = events[i];
      Keys(e, w, {"time", "function", "argument"});
      AnimationEvent ev;
      ev.time = Number(e, "time", w, 0);
      if (ev.time < 0) Fail(w, "the time is negative");
      ev.function = Text(e, "function", w);
      if (ev.function.empty()) Fail(w, "the function is empty");
      if (e.contains("argument")) {
        const json& a = e["argument"];
        // Whole numbers are tested before numbers in general, which would take them too: 3 becomes
        // an int, 3.0 a float.
        if (a.is_boolean())
          ev.argument = a.get<bool>();
        else if (a.is_number_integer())
          ev.argument = AsInt(a, w);
        else if (a.is_number())
          ev.argument = AsFloat(a, w);
        else if (a.is_string())
          ev.argument = a.get<std::string>();
        else
          Fail(w, "the argument must be a number, a string, true or false");
      }
      end = std::max(end, ev.time);
      clip.events.push_back(std::move(ev));
    }
    // Without a length the clip runs to its latest key or event: curves ending at 0.5 and an event
    // at 0.8 give 0.8. With none of either, or everything at time 0, it gets 1 second, since a
    // length of 0 is refused. A given length is not compared with the keys.
    clip.length = Number(o, "length", where, end > 0 ? end : 1.0f);
    if (!(clip.length > 0)) Fail(where, "the length must be above 0");
    c_.clips.push_back(std::move(clip));
    return static_cast<int>(c_.clips.size() - 1);
  }

  // Reads one curve and ties it to its property. The first key fixes the number of channels, and
  // values are laid out flat: with 3 channels the second key fills values[3] to values[5].
  AnimationCurve Curve(const json& o, const std::string& where) {
    Keys(o, where, {"path", "component", "property", "interpolation", "keys"});
    AnimatedProperty prop;
    static const std::string none;
    prop.path = Text(o, "path", where, &none);
    prop.component = Text(o, "component", where);
    prop.property = Text(o, "property", where);
    if (prop.component.empty() || prop.property.empty()) Fail(where, "the component and the property must be named");
    AnimationCurve curve;
    static const std::string linear = "linear";
    const std::string interp = Text(o, "interpolation", where, &linear);
    if (interp == "linear")
      curve.interpolation = Interpolation::Linear;
    else if (interp == "smooth")
      curve.interpolation = Interpolation::Smooth;
    else if (interp == "step")
      curve.interpolation = Interpolation::Step;
    else
      Fail(where, "unknown interpolation \"" + interp + "\" (linear, smooth or step)");
    const json& keys = List(o, "keys", where);
    if (keys.empty()) Fail(where, "a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string w = At(where, "keys", i);
      const json& k = keys[i];
      if (!k.is_array() || k.size() != 2 || !k[0].is_number()) Fail(w, "a key is [time, value]");
      const float t = AsFloat(k[0], w);
      if (t < 0) Fail(w, "the time is negative");
      // Compared after the conversion to float, so times that round to the same float, such as 1
      // and 1.00000001, are refused too.
      if (!curve.times.empty() && t <= curve.times.back()) Fail(w, "times must rise from key to key");
      const json& v = k[1];
      const int n = v.is_array() ? static_cast<int>(v.size()) : 1;
      if (n < 1 || n > 4 || (v.is_array() && n == 1)) Fail(w, "a value has 1 to 4 parts");
      if (i == 0)
        curve.channels = n;
      else if (n != curve.channels)
        Fail(w, "every key of a curve has the same number of parts");
      curve.times.push_back(t);
      if (v.is_array())
        for (const json& x : v) curve.values.push_back(KeyValue(x, w));
      else
        curve.values.push_back(KeyValue(v, w));
    }
    // The channel count must be set before Property compares it with that of earlier curves, and
    // Prepare comes last because it works from the finished times and values.
    prop.channels = curve.channels;
    curve.property = Property(prop, where);
    curve.Prepare();
    return curve;
  }

  // Curves for the same path, component and property share one index across all clips of the
  // controller. They must agree on the number of channels, because the shared entry holds a single
  // count.
  int Property(const AnimatedProperty& p, const std::string& where) {
    for (size_t i = 0; i < c_.properties.size(); ++i) {
      const AnimatedProperty& q = c_.properties[i];
      if (q.path == p.path && q.component == p.component && q.property == p.property) {
        if (q.channels != p.channels) Fail(where, "\"" + p.property + "\" is animated with different numbers of parts");
        return static_cast<int>(i);
      }
    }
    c_.properties.push_back(p);
    return static_cast<int>(c_.properties.size() - 1);
  }

  void Layers(const json& list) {
    if (list.empty()) Fail("", "a controller needs at least one layer");
    for (size_t li = 0; li < list.size(); ++li) {
      const std::string where = At("", "layers", li);
      const json& l = list[li];
      Keys(l, where, {"name", "weight", "defaultState", "states", "transitions"});
      AnimatorLayer layer;
      static const std::string base = "Base Layer";
      layer.name = Text(l, "name", where, li == 0 ? &base : nullptr);
      // State full paths start with the layer's name, so two layers of one name could give two
      // states the same path and hash.
      for (const AnimatorLayer& other : c_.layers)
        if (other.name == layer.name) Fail(where, "a second layer \"" + layer.name + "\"");
      // The weight key is not read for layer 0; for the others 1.5 becomes 1 and -0.2 becomes 0.
      layer.weight = li == 0 ? 1.0f : std::clamp(Number(l, "weight", where, 1), 0.0f, 1.0f);
      const json& states = List(l, "states", where);
      if (states.empty()) Fail(where, "a layer needs at least one state");
      // Added one at a time, because State looks for duplicates among those already in the layer.
      // Transitions are read after this loop, so they can name states in any order.
      for (size_t si = 0; si < states.size(); ++si) layer.states.push_back(State(states[si], layer, At(where, "states", si)));
      // Without this key the default stays 0, the first state.
      if (l.contains("defaultState")) {
        layer.defaultState = layer.FindState(Text(l, "defaultState", where));
        if (layer.defaultState < 0) Fail(where, "no state \"" + l["defaultState"].get<std::string>() + "\" for the default");
      }
      const json& transitions = List(l, "transitions", where);
      for (size_t ti = 0; ti < transitions.size(); ++ti)
        layer.transitions.push_back(Transition(transitions[ti], layer, At(where, "transitions", ti)));
      c_.layers.push_back(std::move(layer));
    }
  }

  AnimatorState State(const json& s, const AnimatorLayer& layer, const std::string& where) {
    Keys(s, where, {"name", "clip", "speed"});
    AnimatorState st;
    st.name = Text(s, "name", where);
    if (st.name.empty()) Fail(where, "the name is empty");
    // FindState also matches full paths, so in "Base Layer" a state called "Base Layer.walk" is
    // refused once "walk" exists.
    if (layer.FindState(st.name) >= 0) Fail(where, "a second state \"" + st.name + "\"");
    st.fullPath = layer.name + "." + st.name;
    st.fullPathHash = StringToHash(st.fullPath);
    st.shortNameHash = StringToHash(st.name);
    st.speed = Number(s, "speed", where, 1);
    if (st.speed < 0) Fail(where, "the speed is negative");
    if (s.contains("clip")) {
      const json& clip = s["clip"];
      if (clip.is_string()) {
        const auto it = clipIndex_.find(clip.get<std::string>());
        if (it == clipIndex_.end()) Fail(where, "no clip \"" + clip.get<std::string>() + "\"");
        st.clip = it->second;
      } else {
        // A clip written in place takes the state's name and stays out of clipIndex_, so no other
        // state can refer to it. A value that is not an object fails in Keys.
        st.clip = Clip(clip, st.name, where + ".clip");
      }
    }
    return st;
  }

  AnimatorTransition Transition(const json& t, const AnimatorLayer& layer, const std::string& where) {
    Keys(t, where, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
    AnimatorTransition tr;
    const std::string from = Text(t, "from", where), to = Text(t, "to", where);
    // "*" leaves from at kAnyState; in "to" it would be looked up as a state's name.
    if (from != "*") {
      tr.from = layer.FindState(from);
      if (tr.from < 0) Fail(where, "no state \"" + from + "\"");
    }
    tr.to = layer.FindState(to);
    if (tr.to < 0) Fail(where, "no state \"" + to + "\"");
    // The presence of the key is what counts: an "exitTime" of 0 is still an exit time.
    tr.hasExitTime = t.contains("exitTime");
    tr.exitTime = Number(t, "exitTime", where, 1);
    if (tr.exitTime < 0) Fail(where, "the exit time is negative");
    tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", where, false);
    const json& conds = List(t, "conditions", where);
    for (size_t i = 0; i < conds.size(); ++i) tr.conditions.push_back(Condition(conds[i], At(where, "conditions", i)));
    // With neither, nothing would hold the transition back, and the source state would be left as
    // soon as it was entered.
    if (tr.conditions.empty() && !tr.hasExitTime) Fail(where, "a transition needs a condition or an exit time");
    return tr;
  }

  AnimatorCondition Condition(const json& o, const std::string& where) {
    Keys(o, where, {"parameter", "mode", "value"});
    AnimatorCondition c;
    const std::string name = Text(o, "parameter", where);
    c.parameter = c_.FindParameter(name);
    if (c.parameter < 0) Fail(where, "no parameter \"" + name + "\"");
    const AnimatorParameterType type = c_.parameters[static_cast<size_t>(c.parameter)].type;
    static const std::string ifMode = "if";
    const std::string mode = Text(o, "mode", where, &ifMode);
    using M = AnimatorCondition::Mode;
    const std::map<std::string, M> modes = {{"if", M::If},           {"ifNot", M::IfNot},   {"greater", M::Greater},
                                            {"less", M::Less},       {"equals", M::Equals}, {"notEqual", M::NotEqual}};
    const auto it = modes.find(mode);
    if (it == modes.end()) Fail(where, "unknown mode \"" + mode + "\"");
    c.mode = it->second;
    const bool flagLike = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    // What fits: if for bools and triggers, ifNot for bools, greater and less for floats and ints,
    // equals and notEqual for ints alone. A float with "equals" fails, and so does a number with
    // no mode, since that means "if".
    const bool ok = (c.mode == M::If && flagLike) || (c.mode == M::IfNot && type == AnimatorParameterType::Bool) ||
                    ((c.mode == M::Greater || c.mode == M::Less) && !flagLike) ||
                    ((c.mode == M::Equals || c.mode == M::NotEqual) && type == AnimatorParameterType::Int);
    if (!ok) Fail(where, "mode \"" + mode + "\" does not fit the parameter \"" + name + "\"");
    // Mode and type agree from here on, so flagLike alone decides whether a value is required or
    // refused. The threshold is kept as a float for ints too.
    if (!flagLike) {
      if (!o.contains("value") || !o["value"].is_number()) Fail(where, "\"value\" must be a number");
      if (type == AnimatorParameterType::Int && !o["value"].is_number_integer()) Fail(where, "\"value\" must be a whole number");
      c.threshold = AsFloat(o["value"], where);
    } else if (o.contains("value")) {
      Fail(where, "mode \"" + mode + "\" takes no value");
    }
    return c;
  }

  void Clips(const json& o) {
    if (!o.is_object()) Fail("clips", "expected an object of named clips");
    // The library walks an object's keys in sorted order, so clip indexes need not follow the
    // file; states find a named clip through clipIndex_, not by position.
    for (const auto& [clipName, clip] : o.items()) clipIndex_[clipName] = Clip(clip, clipName, "clips." + clipName);
  }

 private:
  AnimatorController& c_;
  std::map<std::string, int> clipIndex_;
};

}  // namespace

// A format or JSON fault anywhere below arrives here as an exception and ends as error text and
// nullptr; on success error is left as it was. The controller becomes const only on return, so a
// partly filled one never gets out.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text, std::string name, std::string& error) {
  try {
    const json doc = json::parse(text.begin(), text.end());
    Keys(doc, "", {"parameters", "clips", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    Parser p(*c);
    p.Parameters(List(doc, "parameters", ""));
    if (doc.contains("clips")) p.Clips(doc["clips"]);
    // List would take a missing key for an empty list, and the message would then ask for a layer
    // instead of naming the missing key.
    if (!doc.contains("layers")) Fail("", "\"layers\" is missing");
    p.Layers(List(doc, "layers", ""));
    return c;
  } catch (const json::exception& e) {
    // Syntax errors from parse come this way, with the library's own text instead of a path such
    // as "layers[0]".
    error = e.what();
  } catch (const FormatError& e) {
    error = e.what();
  }
  return nullptr;
}

}  // namespace platform
