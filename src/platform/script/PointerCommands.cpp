/*
 * Plays touch input from scripts and checks the state of objects they name. An input command spans
 * several frames: its handler returns Later to be called again, with first set on the opening call
 * only, until it returns Ok or Failed. Finger events go to the Input service through three
 * helpers, which refuse to press a finger that is down or to move or lift one that is not. The
 * held fingers and the step counter sit in one shared ScriptPointers, so one command can lift what
 * another pressed. The expect commands finish on their first call.
 */
#include "platform/script/PointerCommands.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/script/ObjectPaths.h"
#include "internal/Arguments.h"

namespace platform {

namespace {

using Outcome = ScriptRunner::Outcome;

// The press and the release take a frame each as well, which makes a swipe 6 + 2 = 8 frames long.
constexpr int kSwipeMoves = 6;  // frames of movement between the press and the release

// Returns an empty string when both numbers parse. first is the index of X, with Y right after it:
// 1 for press, 2 for finger-down, where the id comes before the point.
std::string CheckPoint(const ScriptLine& l, size_t first) {
  float v;
  for (size_t i = first; i < first + 2; ++i)
    if (!ParseFloat(l.args[i], v)) return "not a number of pixels: " + Quote(l.args[i]);
  return "";
}

// Ignores the parse results, so it relies on CheckPoint having accepted the same two arguments.
Vec2 PointOf(const ScriptLine& l, size_t first) {
  Vec2 p(0, 0);
  ParseFloat(l.args[first], p.x);
  ParseFloat(l.args[first + 1], p.y);
  return p;
}

std::string CheckId(const ScriptLine& l) {
  int id;
  return ParseInt(l.args[1], id) ? "" : "not a finger id: " + Quote(l.args[1]);
}

int IdOf(const ScriptLine& l) {
  int id = 0;
  ParseInt(l.args[1], id);
  return id;
}

std::string Fmt(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

// Without activeFirst the first fitting object is taken even if it is inactive and an active one
// follows.
Object* FindAny(Engine& e, const std::string& name, bool activeFirst) {
  return FindByPath(e, name, activeFirst ? Which::ActiveFirst : Which::Any);
}

// The fingers the script holds down, and the progress of the command that is running.
struct ScriptPointers {
  // Finger id to its last queued position, which is where fingerUp lifts it. An id is in the map
  // exactly while the script holds that finger.
  std::map<int, Vec2> down;
  // Shared by tap and swipe, so each sets it anew on its first call.
  int step = 0;
  Vec2 from{0, 0}, to{0, 0};
};

}  // namespace

std::optional<Vec2> FindTapPoint(Engine& engine, const std::string& name, std::string& why,
                                 const WorldTapPoint& world) {
  Object* o = FindByPath(engine, name, Which::Active);
  if (!o) {
    // This second search serves the message only: it tells an inactive object from one that does
    // not exist.
    why = FindAny(engine, name, false) ? Quote(name) + " is inactive" : "there is no object named " + Quote(name);
    return std::nullopt;
  }
  auto* rt = dynamic_cast<RectTransform*>(o->GetTransform());
  Canvas* canvas = rt ? Canvas::Of(*rt) : nullptr;
  if (!rt || !canvas) {
    Vec2 at;
    // An object without a RectTransform or a canvas is left to world, and its point is returned as
    // it is, without the screen, alpha and raycast checks below.
    if (world && world(engine, *o, at)) return at;
    why = Quote(name) + (world ? " is neither an element of the user interface nor a collider that a camera sees"
                               : " is not an element of the user interface");
    return std::nullopt;
  }
  if (!canvas->IsActiveAndEnabled()) {
    why = "the canvas of " + Quote(name) + " is not enabled";
    return std::nullopt;
  }
  // The rect's centre is in the element's own space; TransformPoint takes it to the world and the
  // canvas from there to screen pixels. The element's origin would not do, as it need not lie at
  // the centre.
  const Vec2 c = rt->GetRect().Center();
  Vec2 at;
  if (!canvas->WorldToScreen(rt->TransformPoint({c.x, c.y, 0}), at)) {
    why = Quote(name) + " cannot be seen through the camera of its canvas";
    return std::nullopt;
  }
  const Device& d = engine.GetDevice();
  // The borders count as on the screen: on a screen 1000 wide, x = 1000 passes and 1000.5 fails.
  if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(d.ScreenWidth()) || at.y > static_cast<float>(d.ScreenHeight())) {
    why = "the centre of " + Quote(name) + " " + Fmt(at) + " is off the screen";
    return std::nullopt;
  }
  // Looks at the canvas groups only; a transparent colour on the graphic itself does not fail
  // here.
  if (CanvasGroup::Of(*rt).alpha <= 0) {
    why = Quote(name) + " is not visible: the alpha of its canvas groups is 0";
    return std::nullopt;
  }
  const RaycastResult hit = engine.GetService<EventSystem>().Raycast(at);
  if (!hit) {
    why = "nothing at the centre of " + Quote(name) + " " + Fmt(at) + " takes touches";
    return std::nullopt;
  }
  // A hit inside the element counts too, as when the label of a button takes the touch. Anything
  // else lies in front and is named in the message.
  if (!hit.graphic->GetTransform()->IsChildOf(rt)) {
    why = "a touch at the centre of " + Quote(name) + " " + Fmt(at) + " lands on " + Quote(hit.graphic->Name());
    return std::nullopt;
  }
  return at;
}

void AddPointerCommands(ScriptRunner& runner, Engine& engine, WorldTapPoint world) {
  Engine& e = engine;
  // The handlers outlive this call and each copies the pointer, not the state, so they all see the
  // same fingers.
  auto state = std::make_shared<ScriptPointers>();
  auto input = [&e]() -> Input& { return e.GetService<Input>(); };
  e.GetService<EventSystem>();  // a session may tap before any canvas exists

  // One finger event, then one frame for it to take effect.
  auto fingerDown = [state, input](int id, Vec2 at) -> std::optional<Outcome> {
    // The helpers return nullopt on success and an Outcome only on failure. The test comes first,
    // so a refused event changes neither the map nor the input queue.
    if (state->down.contains(id)) return Outcome::Failed("finger " + std::to_string(id) + " is already down");
    state->down[id] = at;
    input().QueueFingerDown(id, at);
    return std::nullopt;
  };
  auto fingerMove = [state, input](int id, Vec2 at) -> std::optional<Outcome> {
    if (!state->down.contains(id)) return Outcome::Failed("finger " + std::to_string(id) + " is not down");
    state->down[id] = at;
    input().QueueFingerMove(id, at);
    return std::nullopt;
  };
  auto fingerUp = [state, input](int id) -> std::optional<Outcome> {
    auto it = state->down.find(id);
    if (it == state->down.end()) return Outcome::Failed("finger " + std::to_string(id) + " is not down");
    // The position has to be read before erase invalidates the iterator.
    input().QueueFingerUp(id, it->second);
    state->down.erase(it);
    return std::nullopt;
  };
  // Runs `act` on the first call and lets one frame pass.
  auto oneFrame = [](bool first, const std::function<std::optional<Outcome>()>& act) {
    // The second call means that the frame after the event has passed, so the command is done.
    if (!first) return Outcome::Ok();
    if (auto failed = act()) return *failed;
    return Outcome::Later();
  };

  // The first call presses, the second lifts and the third returns Ok, so both events get a frame.
  // If an earlier press still holds the primary finger, fingerDown refuses and the tap fails.
  runner.AddCommand({"tap", 1, 1, {}, [&e, state, fingerDown, fingerUp, world](const ScriptLine& l, bool first) {
                       if (first) {
                         std::string why;
                         const auto at = FindTapPoint(e, l.args[1], why, world);
                         if (!at) return Outcome::Failed(why);
                         if (auto failed = fingerDown(kScriptPrimaryFinger, *at)) return *failed;
                         state->step = 1;
                         return Outcome::Later();
                       }
                       if (state->step == 1) {
                         state->step = 2;
                         if (auto failed = fingerUp(kScriptPrimaryFinger)) return *failed;
                         return Outcome::Later();
                       }
                       return Outcome::Ok();
                     }});

  runner.AddCommand({"press", 2, 2, [](const ScriptLine& l) { return CheckPoint(l, 1); },
                     [fingerDown, oneFrame](const ScriptLine& l, bool first) {
                       // The inner lambda can capture by reference because oneFrame calls it
                       // before returning and does not keep it.
                       return oneFrame(first, [&] { return fingerDown(kScriptPrimaryFinger, PointOf(l, 1)); });
                     }});
  runner.AddCommand({"move", 2, 2, [](const ScriptLine& l) { return CheckPoint(l, 1); },
                     [fingerMove, oneFrame](const ScriptLine& l, bool first) {
                       return oneFrame(first, [&] { return fingerMove(kScriptPrimaryFinger, PointOf(l, 1)); });
                     }});
  runner.AddCommand({"release", 0, 0, {}, [fingerUp, oneFrame](const ScriptLine&, bool first) {
                       return oneFrame(first, [&] { return fingerUp(kScriptPrimaryFinger); });
                     }});

  runner.AddCommand({"swipe", 1, 1,
                     [](const ScriptLine& l) {
                       return l.args[1] == "left" || l.args[1] == "right" ? ""
                                                                          : "the direction must be left or right, not " +
                                                                                Quote(l.args[1]);
                     },
                     [&e, state, fingerDown, fingerMove, fingerUp](const ScriptLine& l, bool first) {
                       if (first) {
                         const float w = static_cast<float>(e.GetDevice().ScreenWidth());
                         const float h = static_cast<float>(e.GetDevice().ScreenHeight());
                         const bool left = l.args[1] == "left";
                         // Both ends lie at half height. On a screen 1000 wide, left runs from x =
                         // 800 to 200 and right from 200 to 800.
                         state->from = {w * (left ? 0.8f : 0.2f), h / 2};
                         state->to = {w * (left ? 0.2f : 0.8f), h / 2};
                         state->step = 0;
                         if (auto failed = fingerDown(kScriptPrimaryFinger, state->from)) return *failed;
                         return Outcome::Later();
                       }
                       // Counts the calls after the press: 1 to 6 move, 7 lifts and 8 ends the
                       // command.
                       ++state->step;
                       if (state->step <= kSwipeMoves) {
                         // Each point is taken from the start rather than from the previous point.
                         // Swiping left from 800 to 200 gives 700 at step 1, 500 at step 3 and 200
                         // at step 6, where f is 1.
                         const float f = static_cast<float>(state->step) / kSwipeMoves;
                         if (auto failed = fingerMove(kScriptPrimaryFinger, state->from + (state->to - state->from) * f))
                           return *failed;
                         return Outcome::Later();
                       }
                       if (state->step == kSwipeMoves + 1) {
                         if (auto failed = fingerUp(kScriptPrimaryFinger)) return *failed;
                         return Outcome::Later();
                       }
                       return Outcome::Ok();
                     }});

  runner.AddCommand({"finger-down", 3, 3, [](const ScriptLine& l) {
                       // A bad id is reported before a bad point, so the script gets one message
                       // at a time.
                       std::string why = CheckId(l);
                       return why.empty() ? CheckPoint(l, 2) : why;
                     },
                     [fingerDown, oneFrame](const ScriptLine& l, bool first) {
                       return oneFrame(first, [&] { return fingerDown(IdOf(l), PointOf(l, 2)); });
                     }});
  runner.AddCommand({"finger-move", 3, 3, [](const ScriptLine& l) {
                       std::string why = CheckId(l);
                       return why.empty() ? CheckPoint(l, 2) : why;
                     },
                     [fingerMove, oneFrame](const ScriptLine& l, bool first) {
                       return oneFrame(first, [&] { return fingerMove(IdOf(l), PointOf(l, 2)); });
                     }});
  // Lifting takes no coordinates: the event goes out at the last position kept for this id.
  runner.AddCommand({"finger-up", 1, 1, CheckId, [fingerUp, oneFrame](const ScriptLine& l, bool first) {
                       return oneFrame(first, [&] { return fingerUp(IdOf(l)); });
                     }});

  runner.AddCommand({"expect-text", 2, 2, {}, [&e](const ScriptLine& l, bool) {
                       Object* o = FindAny(e, l.args[1], true);
                       if (!o) return Outcome::Failed("there is no object named " + Quote(l.args[1]));
                       for (const auto& c : o->Components()) {
                         // Finds the field by its name in the type description, so any component
                         // that describes a "text" field will do and its class need not be known
                         // here.
                         const FieldInfo* f = c->GetType().FindField("text");
                         if (!f) continue;
                         const Value v = f->Get(*c);
                         const auto* text = std::get_if<std::string>(&v);
                         // The first component with such a field decides. When its value is not a
                         // string the command fails, without trying later components.
                         if (!text) return Outcome::Failed("the text field of " + c->GetType().Name() + " is not a text");
                         return *text == l.args[2] ? Outcome::Ok() : Outcome::Failed("the text is " + Quote(*text));
                       }
                       return Outcome::Failed(Quote(l.args[1]) + " has no component with a text");
                     }});

  runner.AddCommand({"expect-active", 2, 2,
                     [](const ScriptLine& l) {
                       return l.args[2] == "true" || l.args[2] == "false" ? ""
                                                                          : "expected true or false, not " + Quote(l.args[2]);
                     },
                     [&e](const ScriptLine& l, bool) {
                       // Takes the first fit whatever its state. Preferring active objects would
                       // hide an inactive one behind a later active namesake.
                       Object* o = FindAny(e, l.args[1], false);
                       if (!o) return Outcome::Failed("there is no object named " + Quote(l.args[1]));
                       const bool want = l.args[2] == "true";
                       if (o->ActiveInHierarchy() == want) return Outcome::Ok();
                       return Outcome::Failed(Quote(l.args[1]) + (want ? " is inactive" : " is active"));
                     }});
}

}  // namespace platform
