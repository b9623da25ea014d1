/*
 * Parses a plain-text script, checks each line against a table of commands, then steps through it
 * between the frames of an engine run until a line fails or the script ends. Load binds each line
 * to its Command, RunBeforeFirstFrame consumes the leading set-up lines, and Tick runs lines from
 * pc_ until one returns Pending. A pending line is called again on the next Tick, with first_
 * telling it whether to start or to continue. The log listener fills lines_, which the log
 * commands search from logCursor_. Commands must be added before Load, since bound_ keeps pointers
 * into commands_.
 */
#include "platform/script/ScriptRunner.h"

#include <charconv>
#include <cmath>

#include "platform/base/ShortestText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/script/ObjectPaths.h"
#include "internal/Arguments.h"

namespace platform {

namespace {

// A log entry as it appears on standard output; expect-log and expect-no-log match this,
// so that expect-no-log "error:" finds errors.
std::string PrintedLine(const LogEntry& e) { return std::string(Log::LevelName(e.level)) + ": " + e.text; }

// Turns a test into the result Command::check returns: "" accepts the line, anything else is the
// reason Load reports.
std::string Check(bool ok, const std::string& reason) { return ok ? "" : reason; }

}  // namespace

// Blank and comment-only lines give no entry but still count in number, so errors name the line an
// editor shows. Quotes join what touches them: a"b c"d is the one argument ab cd.
std::optional<std::vector<ScriptLine>> ParseScript(std::string_view text, std::string& error) {
  std::vector<ScriptLine> out;
  int number = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // Without this, a file with CRLF line ends would carry the '\r' into the last argument of each
    // line.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    ScriptLine line;
    line.line = number;
    std::string cur;
    bool inToken = false, inQuotes = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (inQuotes) {
        // Only these two escapes and \n are decoded. Elsewhere, and outside quotes, a backslash is
        // an ordinary character, so "a\tb" keeps its backslash and its t.
        if (c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
          cur += raw[++i];
        } else if (c == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
          cur += '\n';
          ++i;
        } else if (c == '"') {
          inQuotes = false;
        } else {
          cur += c;
        }
      } else if (c == '"') {
        // Setting inToken here makes "" an argument of its own, an empty one.
        inQuotes = inToken = true;
      } else if (c == '#' && !inToken) {
        // A # starts a comment only where an argument could begin; a#b stays one argument.
        break;
      } else if (c == ' ' || c == '\t') {
        if (inToken) line.args.push_back(std::move(cur)), cur.clear(), inToken = false;
      } else {
        cur += c;
        inToken = true;
      }
    }
    if (inQuotes) {
      error = "line " + std::to_string(number) + ": a quoted argument is not closed";
      return std::nullopt;
    }
    if (inToken) line.args.push_back(std::move(cur));
    if (line.args.empty()) continue;
    // args is not empty, so raw holds something other than blanks and first cannot be npos. A
    // comment after the command stays in the text.
    const size_t first = raw.find_first_not_of(" \t");
    const size_t last = raw.find_last_not_of(" \t");
    line.text = std::string(raw.substr(first, last - first + 1));
    out.push_back(std::move(line));
    if (end == text.size()) break;
  }
  return out;
}

ScriptRunner::ScriptRunner(Engine& engine) : engine_(engine) {
  // seen_ and lines_ grow together, so one index means the same entry in both. The listener holds
  // this, which is why the runner cannot be copied.
  listener_ = engine_.GetLog().AddListener([this](const LogEntry& e) {
    seen_.push_back(e);
    lines_.push_back(PrintedLine(e));
  });
  AddEngineCommands();
}

// The engine must outlive the runner: its log is needed here to take off the listener that writes
// to this object.
ScriptRunner::~ScriptRunner() { engine_.GetLog().RemoveListener(listener_); }

void ScriptRunner::AddCommand(Command c) { commands_.push_back(std::move(c)); }

// Returns the first command added under the name, so a later one with the same name is never
// reached. The next AddCommand may move the elements and leave the pointer dangling.
const ScriptRunner::Command* ScriptRunner::FindCommand(const std::string& name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

// Works on a local copy until every line has passed, so a refused script leaves script_ and bound_
// as they were.
bool ScriptRunner::Load(std::string_view text, std::string& error) {
  auto parsed = ParseScript(text, error);
  if (!parsed) return false;
  bool framesBegun = false;
  for (const ScriptLine& l : *parsed) {
    const std::string where = "line " + std::to_string(l.line) + ": ";
    const Command* c = FindCommand(l.args[0]);
    if (!c) {
      error = where + "unknown command '" + l.args[0] + "'";
      return false;
    }
    const int n = static_cast<int>(l.args.size()) - 1;
    // The count comes before check, so check functions may index the arguments up to minArgs
    // without testing the size.
    if (n < c->minArgs || n > c->maxArgs) {
      error = where + l.args[0] + " takes " +
              (c->minArgs == c->maxArgs ? std::to_string(c->minArgs)
                                        : std::to_string(c->minArgs) + " to " + std::to_string(c->maxArgs)) +
              " argument(s), not " + std::to_string(n);
      return false;
    }
    if (c->check) {
      if (std::string why = c->check(l); !why.empty()) {
        error = where + l.args[0] + ": " + why;
        return false;
      }
    }
    // Set-up lines form an unbroken run at the top: after one ordinary line, even an expect-log
    // that lets no frame pass, they are refused. RunBeforeFirstFrame relies on this when it stops
    // at the first ordinary line.
    if (c->beforeFirstFrame && framesBegun) {
      error = where + l.args[0] + " must come before the first command that lets frames pass";
      return false;
    }
    if (!c->beforeFirstFrame) framesBegun = true;
  }
  script_ = std::move(*parsed);
  bound_.clear();
  // Every name was found in the loop above, so no entry is null, and bound_[i] belongs to
  // script_[i].
  for (const ScriptLine& l : script_) bound_.push_back(FindCommand(l.args[0]));
  return true;
}

// Leaves pc_ on the failed line; the Failed status keeps later Ticks from running anything.
ScriptRunner::Status ScriptRunner::Fail(const ScriptLine& l, const std::string& what) {
  failure_ = "line " + std::to_string(l.line) + ": " + l.text + ": " + what;
  return status_ = Status::Failed;
}

void ScriptRunner::RunBeforeFirstFrame() {
  while (pc_ < script_.size() && bound_[pc_]->beforeFirstFrame) {
    // The outcome is dropped, so a set-up command has to finish in this one call and refuse bad
    // input through check.
    bound_[pc_]->run(script_[pc_], true);
    ++pc_;
  }
}

// Lines that return Done follow one another within a single call, with no frame between them. Once
// the status is Passed or Failed, further calls only return it.
ScriptRunner::Status ScriptRunner::Tick() {
  while (status_ == Status::Running) {
    if (pc_ >= script_.size()) return status_ = Status::Passed;
    const ScriptLine& l = script_[pc_];
    const Outcome o = bound_[pc_]->run(l, first_);
    first_ = false;
    switch (o.kind) {
      case Outcome::Pending: return status_;
      case Outcome::Fail: return Fail(l, o.message);
      // Passes at once, even when lines follow this one.
      case Outcome::EndSession: return status_ = Status::Passed;
      case Outcome::Done: ++pc_, first_ = true; break;
    }
  }
  return status_;
}

// With "wait 5" in progress and expect-quit next, the wait is skipped and the session passes; with
// any other line next, that line is reported as failed. expect-quit is recognised by name here and
// its run function is not called.
ScriptRunner::Status ScriptRunner::OnQuit() {
  if (status_ != Status::Running) return status_;
  if (pc_ >= script_.size()) return status_ = Status::Passed;  // nothing was left to run
  // A wait in progress ends with the application; what comes next must expect it, and a
  // quit during the last wait was not expected at all.
  const std::string& at = script_[pc_].args[0];
  // While the session is running, first_ is false only after the line has returned Pending. A
  // wait-log or load-scene in progress is not skipped and fails below.
  if (!first_ && (at == "wait" || at == "frames")) {
    if (pc_ + 1 == script_.size()) return Fail(script_[pc_], "the application quit before it ended");
    ++pc_;
    first_ = true;
  }
  if (script_[pc_].args[0] == "expect-quit") return status_ = Status::Passed;
  return Fail(script_[pc_], "the application quit before this line ran");
}

ScriptRunner::Status ScriptRunner::CutShort() {
  if (status_ != Status::Running || pc_ >= script_.size()) return status_;
  return Fail(script_[pc_], "the session was cut short here by --seconds");
}

void ScriptRunner::AddEngineCommands() {
  // e is a reference, so [&e] binds the engine itself and not this local; the stored lambdas stay
  // usable after the function returns.
  Engine& e = engine_;

  AddCommand({"set-pref", 3, 3,
              [](const ScriptLine& l) {
                const std::string& kind = l.args[2];
                float f;
                int i;
                // Only success matters here; run parses the text again, because check and run
                // share nothing but the line.
                if (kind == "int") return Check(ParseInt(l.args[3], i), "not an integer: " + Quote(l.args[3]));
                if (kind == "float") return Check(ParseFloat(l.args[3], f), "not a number: " + Quote(l.args[3]));
                if (kind == "text") return std::string();
                return std::string("the kind must be int, float or text, not " + Quote(kind));
              },
              [&e](const ScriptLine& l, bool) {
                const std::string &key = l.args[1], &kind = l.args[2], &v = l.args[3];
                int i = 0;
                float f = 0;
                if (kind == "int" && ParseInt(v, i)) e.Prefs().SetInt(key, i);
                if (kind == "float" && ParseFloat(v, f)) e.Prefs().SetFloat(key, f);
                if (kind == "text") e.Prefs().SetString(key, v);
                return Outcome::Ok();
              },
              true});

  // The check asks the engine while Load runs, so scenes have to be registered before the script
  // is loaded. The second call comes one frame after the request and lets the script go on.
  AddCommand({"load-scene", 1, 1,
              [&e](const ScriptLine& l) { return Check(e.HasScene(l.args[1]), "there is no scene " + Quote(l.args[1])); },
              [&e](const ScriptLine& l, bool first) {
                if (first) {
                  e.LoadScene(l.args[1]);
                  return Outcome::Later();  // loads at the end of the next frame
                }
                return Outcome::Ok();
              }});

  AddCommand({"wait", 1, 1,
              [](const ScriptLine& l) {
                double s;
                return Check(ParseFloat(l.args[1], s) && s >= 0, "not a number of seconds: " + Quote(l.args[1]));
              },
              [this, &e](const ScriptLine& l, bool first) {
                double s = 0;
                if (first) waitUntil_ = e.GetTime().unscaledTime + (ParseFloat(l.args[1], s) ? s : 0);
                // The small margin absorbs rounding in the summed frame times: a wait from 10 for
                // 2.7 s ends at 12.6999999 instead of taking one more frame. "wait 0" is done on
                // its first call.
                return e.GetTime().unscaledTime + 1e-6 >= waitUntil_ ? Outcome::Ok() : Outcome::Later();
              }});

  AddCommand({"frames", 1, 1,
              [](const ScriptLine& l) {
                long n;
                return Check(ParseInt(l.args[1], n) && n >= 0, "not a number of frames: " + Quote(l.args[1]));
              },
              [this](const ScriptLine& l, bool first) {
                if (first && !ParseInt(l.args[1], framesLeft_)) framesLeft_ = 0;
                // "frames 3" returns Later with 3, 2 and 1 left and Ok on the fourth call, so
                // exactly three frames pass; "frames 0" lets none pass.
                return framesLeft_-- > 0 ? Outcome::Later() : Outcome::Ok();
              }});

  // A scene that is not registered can never be the active one: refused as a typo.
  AddCommand({"expect-scene", 1, 1,
              [&e](const ScriptLine& l) { return Check(e.HasScene(l.args[1]), "there is no scene " + Quote(l.args[1])); },
              [&e](const ScriptLine& l, bool) {
                const std::string found = e.ActiveScene() ? e.ActiveScene()->Name() : "";
                return found == l.args[1] ? Outcome::Ok() : Outcome::Failed("the active scene is " + Quote(found));
              }});

  AddCommand({"expect-log", 1, 1, {}, [this](const ScriptLine& l, bool) {
                for (size_t i = logCursor_; i < lines_.size(); ++i)
                  if (lines_[i].find(l.args[1]) != std::string::npos) {
                    // Lines skipped on the way to the match are passed over too, so a later
                    // expect-no-log no longer sees them. Two expect-log lines with the same text
                    // need two log lines.
                    logCursor_ = i + 1;
                    return Outcome::Ok();
                  }
                std::string last = lines_.empty() ? "nothing was logged" : "the last line is " + Quote(lines_.back());
                return Outcome::Failed("no line after the cursor (" + std::to_string(lines_.size() - logCursor_) +
                                       " lines) contains it; " + last);
              }});

  // Leaves the cursor alone and looks only at what is logged by now; a line logged later needs
  // another check.
  AddCommand({"expect-no-log", 1, 1, {}, [this](const ScriptLine& l, bool) {
                for (size_t i = logCursor_; i < lines_.size(); ++i)
                  if (lines_[i].find(l.args[1]) != std::string::npos) return Outcome::Failed("found " + Quote(lines_[i]));
                return Outcome::Ok();
              }});

  AddCommand({"wait-log", 2, 2,
              [](const ScriptLine& l) {
                double s;
                return Check(ParseFloat(l.args[2], s) && s >= 0, "not a number of seconds: " + Quote(l.args[2]));
              },
              [this, &e](const ScriptLine& l, bool first) {
                double s = 0;
                // waitUntil_ is shared with wait, which works because one line runs at a time and
                // each sets it on its first call.
                if (first) waitUntil_ = e.GetTime().unscaledTime + (ParseFloat(l.args[2], s) ? s : 0);
                // The search comes before the deadline test, so a line logged in the last frame
                // still counts. A line already logged after the cursor satisfies the command at
                // once.
                for (size_t i = logCursor_; i < lines_.size(); ++i)
                  if (lines_[i].find(l.args[1]) != std::string::npos) {
                    logCursor_ = i + 1;
                    return Outcome::Ok();
                  }
                if (e.GetTime().unscaledTime + 1e-6 < waitUntil_) return Outcome::Later();
                return Outcome::Failed("no line after the cursor contains it within " + l.args[2] + " s");
              }});

  AddCommand({"expect-pref", 2, 2, {}, [&e](const ScriptLine& l, bool) {
                const std::string& key = l.args[1];
                const auto kind = e.Prefs().KindOf(key);
                const auto found = e.Prefs().Describe(key);
                if (!kind || !found) return Outcome::Failed(Quote(key) + " is not stored");
                bool same = *found == l.args[2];
                if (*kind == Store::Kind::Float) {
                  double want;
                  // The wanted number is narrowed to float first: 0.1 as a double differs from a
                  // stored 0.1f and would never match. Other kinds must equal Describe's text
                  // exactly.
                  same = ParseFloat(l.args[2], want) && static_cast<float>(want) == e.Prefs().GetFloat(key);
                }
                return same ? Outcome::Ok() : Outcome::Failed(Quote(key) + " holds " + Quote(*found));
              }});

  // A count of 0 is allowed and asserts that no active object matches the path.
  AddCommand({"expect-objects", 2, 2,
              [](const ScriptLine& l) {
                long n;
                return Check(ParseInt(l.args[2], n) && n >= 0, "not a count: " + Quote(l.args[2]));
              },
              [&e](const ScriptLine& l, bool) {
                long count = 0;
                e.ForEachObject(false, [&](Object& o) {
                  count += MatchesPath(o, l.args[1]);
                  return true;
                });
                long want = 0;
                ParseInt(l.args[2], want);
                return count == want ? Outcome::Ok()
                                     : Outcome::Failed(std::to_string(count) + " active objects have that name");
              }});

  AddCommand({"expect-position", 3, 4,
              [](const ScriptLine& l) {
                float v;
                // args[4] is the optional tolerance, the one number here that may not be negative.
                for (size_t i = 2; i < l.args.size(); ++i)
                  if (!ParseFloat(l.args[i], v) || (i == 4 && v < 0)) return "not a number of world units: " + Quote(l.args[i]);
                return std::string();
              },
              [&e](const ScriptLine& l, bool) {
                Object* o = FindByPath(e, l.args[1], Which::Active);
                if (!o) return Outcome::Failed("there is no active object named " + Quote(l.args[1]));
                float x = 0, y = 0, tolerance = kPositionTolerance;
                ParseFloat(l.args[2], x);
                ParseFloat(l.args[3], y);
                if (l.args.size() > 4) ParseFloat(l.args[4], tolerance);
                const Vec3 at = o->GetTransform()->Position();
                // Each axis is compared on its own and z is ignored: with a tolerance of 0.5, an
                // object at (6.4, 0.4) passes for 6 0 although it is about 0.57 away.
                if (std::fabs(at.x - x) <= tolerance && std::fabs(at.y - y) <= tolerance) return Outcome::Ok();
                return Outcome::Failed("it is at (" + ShortestText(at.x) + ", " + ShortestText(at.y) + ")");
              }});

  // There is no check function, so a mistyped component or field shows up only when the line runs.
  // The search stops at the first component whose type name is equal; later ones of that type are
  // not looked at.
  AddCommand({"expect-field", 4, 4, {}, [&e](const ScriptLine& l, bool) {
                Object* o = FindByPath(e, l.args[1], Which::ActiveFirst);
                if (!o) return Outcome::Failed("there is no object named " + Quote(l.args[1]));
                for (const auto& c : o->Components()) {
                  if (c->GetType().Name() != l.args[2]) continue;
                  const FieldInfo* f = c->GetType().FindField(l.args[3]);
                  if (!f) return Outcome::Failed(l.args[2] + " has no field " + Quote(l.args[3]));
                  const Value v = f->Get(*c);
                  const std::string& want = l.args[4];
                  std::string got;
                  bool same = false;
                  if (const bool* b = std::get_if<bool>(&v)) {
                    got = *b ? "true" : "false";
                    same = got == want;
                  } else if (const int* i = std::get_if<int>(&v)) {
                    got = std::to_string(*i);
                    // Compared as text, so 3 matches but 03 or +3 does not.
                    same = got == want;
                  } else if (const float* x = std::get_if<float>(&v)) {
                    got = std::to_string(*x);
                    double w;
                    // Compared as doubles with a margin: 0.3334 passes for 0.333. A wanted text
                    // that is not a number fails.
                    same = ParseFloat(want, w) && std::abs(w - static_cast<double>(*x)) <= 0.001;
                  } else if (const std::string* t = std::get_if<std::string>(&v)) {
                    got = Quote(*t);
                    same = *t == want;
                  } else {
                    return Outcome::Failed(l.args[2] + "." + l.args[3] + " is not a flag, number or text");
                  }
                  return same ? Outcome::Ok() : Outcome::Failed(l.args[2] + "." + l.args[3] + " is " + got);
                }
                return Outcome::Failed(Quote(l.args[1]) + " has no " + l.args[2]);
              }});

  // Does not wait: if no quit has been requested when the line runs, the session fails.
  AddCommand({"expect-quit", 0, 0, {}, [&e](const ScriptLine&, bool) {
                return e.QuitRequested() ? Outcome{Outcome::EndSession, {}}
                                         : Outcome::Failed("the application has not asked to quit");
              }});
}

}  // namespace platform
