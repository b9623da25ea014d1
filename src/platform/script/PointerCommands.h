#pragma once
// The script runner's commands of pointer input and of the user interface (see
// ScriptRunner.h for scripts). Positions are screen pixels from the bottom left corner;
// the script's primary pointer is finger 0.
//
//   tap NAME                 press and release, one frame apart, at the centre of the
//                            element named NAME; fails unless that element is active,
//                            visible and the touch at its centre lands on it (or on an
//                            element inside it)
//   press X Y                the primary finger goes down (fails when it already is)
//   move X Y                 it moves (fails when it is not down)
//   release                  it lifts where it is (fails when it is not down)
//   swipe left|right         a quick finger drag across the middle of the screen, from
//                            80% to 20% of its width (left) or back (right), over 8 frames
//   finger-down ID X Y       another finger (any whole number) goes down, moves, lifts
//   finger-move ID X Y
//   finger-up ID
//   expect-text NAME TEXT    the "text" field of the first component of object NAME that
//                            has one equals TEXT, markup included (NAME: the first active
//                            object of that name, else the first inactive one)
//   expect-active NAME true|false
//                            whether the first object named NAME (active or not) is
//                            active in the hierarchy
//
// Input commands let the frames pass that their input needs: press, move, release and
// the finger commands one frame, tap two, swipe eight.

#include <optional>
#include <string>

#include <functional>

#include "platform/engine/Math.h"

namespace platform {

class Engine;
class Object;
class ScriptRunner;

// The finger id the scripts' press, move, release, tap and swipe use.
inline constexpr int kScriptPrimaryFinger = 0;

// Finds where a tap reaches an object that is not part of the user interface (a collider
// in the world); false when nothing there can be tapped. Touch picking supplies it, so
// that this module need not know the world.
using WorldTapPoint = std::function<bool(Engine&, Object&, Vec2&)>;

void AddPointerCommands(ScriptRunner& runner, Engine& engine, WorldTapPoint world = {});

// The screen point where a tap on the element named `name` lands on it, or nullopt with
// the reason in `why` (no such active object, not on a canvas, off the screen, invisible,
// or another element takes the touch there). Objects outside the user interface are
// asked of `world`.
std::optional<Vec2> FindTapPoint(Engine& engine, const std::string& name, std::string& why,
                                 const WorldTapPoint& world = {});

}  // namespace platform
