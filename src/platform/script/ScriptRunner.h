#pragma once
// Scripted sessions: a plain-text script, one command per line, drives a run and checks
// what happens, so that whole roads through the product are tested end to end and anyone
// can replay a bug.
//
//   # comments start with '#'; arguments are separated by blanks; an argument in double
//   # quotes may hold blanks, with \" and \\ standing for a quote and a backslash and
//   # \n for a line break
//   set-pref "NARRATION_MODE " int 2     before the first frame
//   load-scene stories_view              and waits until it is loaded
//   wait 2.7                             seconds of simulated time
//   frames 3
//   expect-scene stories_view
//   expect-log "<app> - HAVE_CUBE_APP"   first line after the cursor; moves the cursor past it
//   expect-no-log "error:"               no line from the cursor to now
//                                        (lines are matched as printed: "error: TEXT")
//   wait-log "DONE STORY" 30             waits until a line after the cursor contains it, and
//                                        moves the cursor past it; fails after 30 s without
//   expect-pref LANGUAGE ES
//   expect-objects "Tavik Stories" 1     how many active objects have that name
//   expect-position "Main Camera" 6 0    the world x and y of an active object, within
//                                        0.001 units, or the tolerance given after them
//   expect-field Window CanvasGroup alpha 0
//                                        a field a component declares (a flag, a whole
//                                        number, a number to within 0.001 or a text), on the
//                                        first component of that type of the object
//   expect-quit                          the application asked to quit; the session ends
//
// Objects are named by name or by a path of names, "c1_3_mother_bubble/Text"
// (ObjectPaths.h).
//
// Every script is checked before anything runs: an unknown command or a bad argument is
// refused with its line number. Other modules add commands (pointer input, screenshots).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace platform {

class Engine;

// expect-position's tolerance when the line gives none, in world units.
inline constexpr float kPositionTolerance = 0.001f;

struct ScriptLine {
  int line = 0;                   // 1-based line number in the file
  std::string text;               // the line as written, trimmed
  std::vector<std::string> args;  // args[0] is the command
};

// Splits a script into commands. On a syntax error returns nullopt and sets error to
// "line N: reason".
std::optional<std::vector<ScriptLine>> ParseScript(std::string_view text, std::string& error);

class ScriptRunner {
 public:
  enum class Status { Running, Passed, Failed };

  // What one step of a command did: finished, needs more frames, or failed with a reason.
  struct Outcome {
    enum Kind { Done, Pending, Fail, EndSession } kind = Done;
    std::string message;
    static Outcome Ok() { return {Done, {}}; }
    static Outcome Later() { return {Pending, {}}; }
    static Outcome Failed(std::string m) { return {Fail, std::move(m)}; }
  };
  struct Command {
    std::string name;
    int minArgs = 0, maxArgs = 0;  // not counting the command itself
    // Checks the arguments before the run; returns the reason they are bad, or "".
    std::function<std::string(const ScriptLine&)> check;
    // Runs one step; first is true on the first call for this line.
    std::function<Outcome(const ScriptLine&, bool first)> run;
    bool beforeFirstFrame = false;  // runs before the first frame (set-pref)
  };

  // The runner watches the engine's log from here on (it sees every line, also while
  // output is switched off).
  explicit ScriptRunner(Engine& engine);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void AddCommand(Command c);

  // Parses and checks a script; false with error "line N: reason" when it is refused.
  bool Load(std::string_view text, std::string& error);
  // Runs the commands that come before the first frame.
  void RunBeforeFirstFrame();
  // Called before each frame: runs commands until one needs frames to pass.
  Status Tick();
  // Called when the application asked to quit: the session ends, passed only when the
  // command at the cursor, or the one after the wait or frames in progress, is expect-quit.
  Status OnQuit();
  // Called when the run ends (--seconds) while the script still has lines: it fails there.
  Status CutShort();
  // What failed, as "line N: COMMAND: what was found".
  const std::string& Failure() const { return failure_; }
  Status GetStatus() const { return status_; }

  // The log seen so far, and the cursor of expect-log.
  const std::vector<LogEntry>& Seen() const { return seen_; }

 private:
  void AddEngineCommands();
  const Command* FindCommand(const std::string& name) const;
  Status Fail(const ScriptLine& l, const std::string& what);

  Engine& engine_;
  int listener_ = 0;
  std::vector<Command> commands_;
  std::vector<ScriptLine> script_;
  std::vector<const Command*> bound_;
  size_t pc_ = 0;
  bool first_ = true;
  size_t logCursor_ = 0;
  std::vector<LogEntry> seen_;
  std::vector<std::string> lines_;  // seen_ as printed, "info: TEXT"; what expect-log matches
  double waitUntil_ = 0;
  long framesLeft_ = 0;
  Status status_ = Status::Running;
  std::string failure_;
};

}  // namespace platform
