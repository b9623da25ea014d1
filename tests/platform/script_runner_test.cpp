// The scripted-session runner: how scripts are split into commands, which scripts are
// refused before anything runs, and what each command waits for and checks. The runner is
// driven here the way the program's frame loop drives it, on a headless engine.

#include "platform/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/engine/Camera.h"
#include "platform/script/ObjectPaths.h"
#include "support/TestEngine.h"

using platform::Engine;
using platform::FramePhase;
using platform::ScriptLine;
using platform::ScriptRunner;
using Status = ScriptRunner::Status;

namespace platform {
// Statuses by name in failure messages; static, so that no other test's PrintTo clashes.
static void PrintTo(ScriptRunner::Status s, std::ostream* os) {
  *os << (s == ScriptRunner::Status::Running ? "Running" : s == ScriptRunner::Status::Passed ? "Passed" : "Failed");
}
}  // namespace platform

namespace {

// The frame counts below follow from this step: a wait of 0.5 s is 30 frames, and one of 0.1 s is
// 6.
constexpr double kFrame = 1.0 / 60;

// A headless engine with two small scenes and a runner watching its log from the start.
class Session {
 public:
  // The scenes are only registered here. None is loaded, so the active scene's name stays empty
  // until a script runs load-scene.
  Session() {
    engine_->RegisterScene("room", [](Engine& e) {
      e.CreateObject("Lamp");
      e.CreateObject("Lamp");
      e.CreateObject("Lamp")->SetActive(false);  // inactive objects are not counted
      e.CreateObject("Chair");
    });
    engine_->RegisterScene("hall", [](Engine& e) { e.CreateObject("Chair"); });
    runner_ = std::make_unique<ScriptRunner>(*engine_);
  }

  Engine& engine() { return *engine_; }
  ScriptRunner& runner() { return *runner_; }
  uint64_t frames() { return engine_->GetTime().frameCount; }

  // Runs `work` at the end of every frame, after the frame count has moved on.
  void EveryFrame(std::function<void(uint64_t frame)> work) {
    // The hook keeps a pointer to this Session, which therefore has to stay where it is for as
    // long as the engine runs frames.
    engine_->AddFramePhase(FramePhase::Render, [this, work = std::move(work)] { work(frames()); });
  }
  // The application asks to quit during frame n (0: before the script starts).
  void QuitAtFrame(uint64_t n) {
    // The hook sees 1 in the first frame, because the count has already moved on, so it can never
    // match 0. A quit before the start has to be asked for directly.
    if (n == 0) engine_->Quit();
    EveryFrame([this, n](uint64_t f) {
      if (f == n) engine_->Quit();
    });
  }

  // Loads the script and runs it as the program does: the commands before the first frame,
  // then a tick before every frame of 1/60 s, stopping when the application asks to quit.
  Status Run(const std::string& script) {
    std::string error;
    if (!runner_->Load(script, error)) {
      // Reported apart from the status, so that a refused script cannot pass for one that ran and
      // failed in a test that expects Failed.
      ADD_FAILURE() << "refused: " << error;
      return Status::Failed;
    }
    runner_->RunBeforeFirstFrame();
    // A script that never ends gives a failed test instead of a hanging one.
    for (int guard = 0; guard < 100000; ++guard) {
      // The tick is looked at before the quit. With "frames 2" and a quit in frame 2, the next
      // tick ends the script as Passed and the quit no longer matters.
      if (runner_->Tick() != Status::Running) return runner_->GetStatus();
      // The script is still running when the application wants to stop, so the runner decides from
      // the commands left whether that was expected.
      if (engine_->QuitRequested()) return runner_->OnQuit();
      engine_->Frame(kFrame);
    }
    ADD_FAILURE() << "the script never ended";
    return Status::Running;
  }

 private:
  // Declared before the runner, so the runner, which was made on this engine, is destroyed first.
  TestEngine engine_;
  std::unique_ptr<ScriptRunner> runner_;
};

// Takes the arguments out of the parsed lines, so that a whole script can be compared with nested
// lists in one check and printed when it differs.
std::vector<std::vector<std::string>> ArgsOf(const std::vector<ScriptLine>& lines) {
  std::vector<std::vector<std::string>> out;
  for (const auto& l : lines) out.push_back(l.args);
  return out;
}

// The same for the line numbers, which are checked apart from the arguments because skipped lines
// leave gaps in them.
std::vector<int> NumbersOf(const std::vector<ScriptLine>& lines) {
  std::vector<int> out;
  for (const auto& l : lines) out.push_back(l.line);
  return out;
}

// ---- splitting a script into commands ------------------------------------------------

TEST(ScriptParse, SplitsLinesIntoArguments) {
  // The script text, the arguments expected for each command, and the line each command stands on,
  // counted from 1.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> args;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"blanks and tabs separate", "frames\t 3", {{"frames", "3"}}, {1}},
      {"quotes hold blanks, a trailing one too",
       R"(set-pref "NARRATION_MODE " int 2)",
       {{"set-pref", "NARRATION_MODE ", "int", "2"}},
       {1}},
      {"escaped quote", R"(expect-log "say \"hi\" now")", {{"expect-log", R"(say "hi" now)"}}, {1}},
      {"escaped backslash", R"(expect-log "C:\\dir\\")", {{"expect-log", R"(C:\dir\)"}}, {1}},
      {"\\n in quotes is a line break", R"(expect-text T "a\nb")", {{"expect-text", "T", "a\nb"}}, {1}},
      {"\\n outside quotes stays", R"(expect-log a\nb)", {{"expect-log", R"(a\nb)"}}, {1}},
      {"other backslashes stay", R"(expect-log "a\tb\\nc")", {{"expect-log", R"(a\tb\nc)"}}, {1}},
      {"an empty quoted argument", R"(expect-log "")", {{"expect-log", ""}}, {1}},
      {"'#' inside quotes is text", R"(expect-log "#4 # x")", {{"expect-log", "#4 # x"}}, {1}},
      {"'#' after a blank starts a comment", "frames 3 # three frames", {{"frames", "3"}}, {1}},
      {"'#' inside a word is text", "expect-log issue#4", {{"expect-log", "issue#4"}}, {1}},
      {"comment and blank lines are skipped but counted",
       "# a session\n\n   \n\t\nframes 1\n  # done\nwait 2",
       {{"frames", "1"}, {"wait", "2"}},
       {5, 7}},
      {"CRLF line ends", "frames 1\r\n\r\nexpect-log \"a b\"\r\n", {{"frames", "1"}, {"expect-log", "a b"}}, {1, 3}},
      {"no line end at the end", "frames 1\nwait 2", {{"frames", "1"}, {"wait", "2"}}, {1, 2}},
      {"nothing at all", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto parsed = platform::ParseScript(c.text, error);
    // A script with no commands still parses, giving an empty list, so this tells success from
    // failure and not full from empty. It also guards the dereferences below.
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(ArgsOf(*parsed), c.args);
    EXPECT_EQ(NumbersOf(*parsed), c.lines);
  }
}

TEST(ScriptParse, KeepsTheTrimmedLineForMessages) {
  std::string error;
  // Blanks, the tab and the carriage return go from both ends, while the blanks between the
  // arguments and the quotes stay as written.
  const auto parsed = platform::ParseScript("  \texpect-log   \"a b\"  \r\n", error);
  // The size is checked first because the next line reads element 0.
  ASSERT_TRUE(parsed && parsed->size() == 1) << error;
  EXPECT_EQ((*parsed)[0].text, "expect-log   \"a b\"");
}

TEST(ScriptParse, RefusesAnUnclosedQuoteWithItsLineNumber) {
  struct Case {
    std::string text;
    const char* prefix;
  };
  const Case cases[] = {
      {"expect-log \"abc", "line 1: "},
      {"frames 1\r\n# note\n\nexpect-log \"a b\" \"c\n", "line 4: "},
      {R"(expect-log "ends with an escaped quote\")", "line 1: "},
      {"frames 1\nexpect-log \"a\nb\"", "line 2: "},  // a quote does not run on to the next line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(platform::ParseScript(c.text, error));
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the line number. The same test is used for prefixes throughout the file.
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << error;
    EXPECT_NE(error.find("not closed"), std::string::npos) << error;
  }
}

// ---- scripts refused before anything runs ----------------------------------------------

TEST(ScriptLoad, RefusesBadScriptsWithTheLineAndTheReason) {
  // One fault per script. The two parts of the message are checked apart, so the wording between
  // them is free to change.
  struct Case {
    std::string script;
    const char* prefix;  // the error starts with this
    const char* reason;  // and contains this
  };
  // Names of commands and scenes are matched with their case, so "Frames" and "Room" are unknown.
  // Numbers must be whole words: "1s" and "2,5" are refused although they begin with digits. The
  // last three cases show that set-pref has to stand before every other kind of command, even
  // before "wait 0", which lets no frame pass.
  const Case cases[] = {
      {"set-pref K int 1\nframes 1\nwarp 2", "line 3: ", "unknown command 'warp'"},
      {"# header\r\n\r\nframes 1\r\nFrames 1", "line 4: ", "unknown command 'Frames'"},
      {"frames", "line 1: ", "frames takes 1 argument"},
      {"frames 1 2", "line 1: ", "not 2"},
      {"expect-objects Lamp", "line 1: ", "expect-objects takes 2"},
      {"expect-quit now", "line 1: ", "expect-quit takes 0"},
      {"set-pref K int", "line 1: ", "set-pref takes 3"},
      {"frames 1.5", "line 1: ", "not a number of frames"},
      {"frames -1", "line 1: ", "not a number of frames"},
      {"frames many", "line 1: ", "not a number of frames"},
      {"wait soon", "line 1: ", "not a number of seconds"},
      {"wait -0.5", "line 1: ", "not a number of seconds"},
      {"wait nan", "line 1: ", "not a number of seconds"},
      {"wait inf", "line 1: ", "not a number of seconds"},
      {"wait 1s", "line 1: ", "not a number of seconds"},
      {"set-pref K int 2.5", "line 1: ", "not an integer"},
      {"set-pref K int 99999999999", "line 1: ", "not an integer"},  // would not fit the store's int
      {"set-pref K float abc", "line 1: ", "not a number"},
      {"set-pref K float 1e39", "line 1: ", "not a number"},  // would be an infinite float
      {"set-pref K float 2,5", "line 1: ", "not a number"},
      {"set-pref K bool 1", "line 1: ", "int, float or text"},
      {"expect-objects Lamp -1", "line 1: ", "not a count"},
      {"expect-objects Lamp two", "line 1: ", "not a count"},
      {"expect-position Lamp 1", "line 1: ", "expect-position takes"},
      {"expect-position Lamp 1 up", "line 1: ", "not a number of world units: \"up\""},
      {"expect-position Lamp 1 2 -0.1", "line 1: ", "not a number of world units: \"-0.1\""},
      {"frames 1\nload-scene nowhere", "line 2: ", "there is no scene \"nowhere\""},
      {"expect-scene Room", "line 1: ", "there is no scene \"Room\""},
      {"frames 1\nset-pref K int 1", "line 2: ", "before the first command"},
      {"set-pref A int 1\nwait 0\nset-pref K int 1", "line 3: ", "before the first command"},
      {"load-scene room\n\nset-pref K text x", "line 3: ", "before the first command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Made inside the loop, so each case has a fresh engine and the previous one is gone before
    // the next is built.
    Session s;
    std::string error;
    EXPECT_FALSE(s.runner().Load(c.script, error));
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Nothing of a refused script runs.
    s.runner().RunBeforeFirstFrame();
    // One of the scripts sets A on a good first line and is refused for its third, so this shows
    // that the good lines before the fault are not applied either.
    EXPECT_FALSE(s.engine().Prefs().HasKey("A"));
    EXPECT_FALSE(s.engine().Prefs().HasKey("K"));
  }
}

TEST(ScriptLoad, AcceptsTheEdgesOfEachArgument) {
  // The limits just inside what the refusals above turn down: the smallest and largest 32-bit
  // integers, zero frames and zero seconds, empty texts, keys and names, and a script of one
  // command. These scripts are loaded but not run.
  const char* scripts[] = {
      "set-pref K int -2147483648\nset-pref L int 2147483647\nset-pref M float -0.5\nset-pref N float 1e-3",
      "set-pref K text \"\"\nset-pref \"\" text x",
      "frames 0\nwait 0\nwait 0.25\nwait 2",
      "load-scene room\nexpect-scene room\nexpect-objects \"\" 0",
      "expect-quit",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Session s;
    std::string error;
    EXPECT_TRUE(s.runner().Load(script, error)) << error;
  }
}

TEST(ScriptLoad, CommandsOfOtherModulesAreCheckedToo) {
  Session s;
  // args[0] is the command's own name, so args[1] is its first argument. The check answers with an
  // empty text when all is well, and otherwise with the reason for refusing.
  s.runner().AddCommand({"tap", 2, 2,
                         [](const ScriptLine& l) { return l.args[1] == "left" ? "" : "no such side: " + l.args[1]; },
                         [](const ScriptLine&, bool) { return ScriptRunner::Outcome::Ok(); }});
  std::string error;
  EXPECT_TRUE(s.runner().Load("tap left 1", error)) << error;
  EXPECT_FALSE(s.runner().Load("frames 1\ntap up 1", error));
  // The runner puts the line and the command's name in front of the reason, so a command's own
  // check need not repeat them.
  EXPECT_EQ(error, "line 2: tap: no such side: up");
}

// ---- preferences -------------------------------------------------------------------------

TEST(ScriptPrefs, SetPrefStoresEachKindBeforeTheFirstFrame) {
  Session s;
  std::string error;
  ASSERT_TRUE(s.runner().Load(R"(set-pref "NARRATION_MODE " int 2
set-pref SOUND_MODE int -7
set-pref SLIDER_POS_FONT_SIZE float 2.5
set-pref LANGUAGE text "E S"
frames 1)",
                              error))
      << error;
  // Storing the preferences must not need a tick or a frame, which is why Run is not used and the
  // frame count has to be 0 afterwards.
  s.runner().RunBeforeFirstFrame();
  EXPECT_EQ(s.frames(), 0u);
  platform::Store& prefs = s.engine().Prefs();
  EXPECT_EQ(prefs.GetInt("NARRATION_MODE "), 2);
  EXPECT_FALSE(prefs.HasKey("NARRATION_MODE"));  // the blank belongs to the key
  EXPECT_EQ(prefs.GetInt("SOUND_MODE"), -7);
  // The kind is checked as well as the value, so that a number stored as text would be noticed.
  EXPECT_EQ(prefs.KindOf("SLIDER_POS_FONT_SIZE"), platform::Store::Kind::Float);
  // 2.5 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(prefs.GetFloat("SLIDER_POS_FONT_SIZE"), 2.5f);
  EXPECT_EQ(prefs.GetString("LANGUAGE"), "E S");
}

TEST(ScriptPrefs, ExpectPrefComparesWhatTheStoreHolds) {
  // The failure may be the full message or only its beginning, as it is matched as a prefix.
  struct Case {
    const char* script;
    const char* failure;  // nullptr: passes
  };
  // How values compare depends on the kind stored: a float 2.5 equals "2.50", but an int 2 does
  // not equal "2.0", and texts must agree in case. A key's trailing blank counts, so "N" is not
  // found where "N " was set.
  const Case cases[] = {
      {"set-pref S int 2\nexpect-pref S 2", nullptr},
      {"set-pref S int 2\nexpect-pref S 1", "line 2: expect-pref S 1: \"S\" holds \"2\""},
      {"set-pref S int 2\nexpect-pref S 2.0", "line 2: "},
      {"set-pref F float 2.5\nexpect-pref F 2.50", nullptr},  // floats compare as numbers
      {"set-pref F float 0.1\nexpect-pref F 0.1", nullptr},
      {"set-pref F float 0.1\nexpect-pref F 0.2", "line 2: "},
      {"set-pref T text ES\nexpect-pref T ES", nullptr},
      {"set-pref T text ES\nexpect-pref T es", "line 2: "},
      {"set-pref \"N \" int 2\nexpect-pref \"N \" 2", nullptr},
      {"set-pref \"N \" int 2\nexpect-pref N 2", "line 2: expect-pref N 2: \"N\" is not stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    const Status status = s.Run(c.script);
    if (!c.failure) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed);
      EXPECT_EQ(s.runner().Failure().rfind(c.failure, 0), 0u) << s.runner().Failure();
    }
  }
}

// ---- the log cursor ----------------------------------------------------------------------

TEST(ScriptLog, ExpectLogMovesTheCursorPastTheLineItFound) {
  struct Case {
    const char* what;
    const char* script;
    // The line of the script, counted from 1, whose command must be the one that fails.
    int failsAt;  // 0: passes
  };
  // The log holds, in order: info "alpha", warning "beta", info "alpha", error "gamma".
  const Case cases[] = {
      {"the same text twice needs two lines", "expect-log alpha\nexpect-log alpha", 0},
      {"a third alpha is not there", "expect-log alpha\nexpect-log alpha\nexpect-log alpha", 3},
      {"search starts after the cursor", "expect-log beta\nexpect-log alpha\nexpect-log gamma", 0},
      {"a line before the cursor does not count", "expect-log alpha\nexpect-log gamma\nexpect-log beta", 3},
      {"expect-no-log looks from the cursor only", "expect-log beta\nexpect-no-log beta", 0},
      {"expect-no-log sees lines after the cursor", "expect-log alpha\nexpect-no-log alpha", 2},
      {"expect-no-log does not move the cursor", "expect-no-log delta\nexpect-log alpha\nexpect-log alpha", 0},
      {"from the start everything counts", "expect-no-log gamma", 1},
      {"lines match as printed", "expect-log \"warning: beta\"\nexpect-log \"info: alpha\"", 0},
      {"the level is part of the line", "expect-log \"error: alpha\"", 1},
      {"errors are found by their level", "frames 1\nexpect-no-log \"error:\"", 2},
      {"past the error there is none", "expect-log gamma\nexpect-no-log \"error:\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    // These come before Run but after the runner was made, so they are already among the lines it
    // has seen.
    s.engine().GetLog().Info("alpha");
    s.engine().GetLog().Warning("beta");
    s.engine().GetLog().Info("alpha");
    s.engine().GetLog().Error("gamma");
    const Status status = s.Run(c.script);
    if (c.failsAt == 0) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed) << c.script;
      // Naming the line shows that the commands before it passed and that the script stopped at
      // the right one.
      EXPECT_EQ(s.runner().Failure().rfind("line " + std::to_string(c.failsAt) + ": ", 0), 0u)
          << s.runner().Failure();
    }
  }
}

TEST(ScriptLog, FailuresNameTheLineTheCommandAndWhatWasFound) {
  {
    Session s;
    s.engine().GetLog().Error("the pack is missing");
    // The message quotes the script line as written, so the trailing comment appears in the
    // failure although it is no part of the command.
    EXPECT_EQ(s.Run("frames 1\nexpect-no-log \"error:\"  # no errors at all"), Status::Failed);
    EXPECT_EQ(s.runner().Failure(),
              "line 2: expect-no-log \"error:\"  # no errors at all: found \"error: the pack is missing\"");
  }
  {
    Session s;  // one engine at a time
    s.engine().GetLog().Info("hello");
    EXPECT_EQ(s.Run("expect-log bye"), Status::Failed);
    const std::string& f = s.runner().Failure();
    EXPECT_EQ(f.rfind("line 1: expect-log bye: ", 0), 0u) << f;
    // A search that finds nothing shows a line the log did hold, with its level in front.
    EXPECT_NE(f.find("\"info: hello\""), std::string::npos) << f;
  }
}

TEST(ScriptLog, ExpectLogChecksNowAndSeesLinesOfLaterFrames) {
  struct Case {
    // The scripts run against a log that gains one line a frame, so the number of frames passed
    // decides which lines are there to be found.
    const char* script;
    int failsAt;
  };
  // Frame n logs "tick n"; output goes off from frame 3 on, which the runner must not mind.
  const Case cases[] = {
      {"expect-log \"tick 1\"", 1},  // no frame has run yet: expect-log does not wait
      {"frames 2\nexpect-log \"tick 1\"\nexpect-log \"tick 2\"\nexpect-no-log \"tick 3\"", 0},
      {"frames 5\nexpect-log \"tick 4\"\nexpect-log \"tick 5\"", 0},
      {"frames 5\nexpect-log \"tick 5\"\nexpect-log \"tick 4\"", 3},
      {"wait 0.1\nexpect-log \"tick 6\"\nexpect-no-log tick", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    // The hook logs in the frame itself, so by the tick after frame n the line "tick n" can be
    // found. "wait 0.1" takes 6 frames: tick 6 is there, and nothing follows it.
    s.EveryFrame([&s](uint64_t f) {
      // Switched off before this frame's own line is logged, so ticks 3 and later are all written
      // with the output off.
      if (f == 3) s.engine().GetLog().SetOutputEnabled(false);
      s.engine().GetLog().Info("tick " + std::to_string(f));
    });
    const Status status = s.Run(c.script);
    if (c.failsAt == 0) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed);
      EXPECT_EQ(s.runner().Failure().rfind("line " + std::to_string(c.failsAt) + ": ", 0), 0u)
          << s.runner().Failure();
    }
  }
}

TEST(ScriptLog, SeesLinesLoggedWhileOutputIsOff) {
  Session s;
  s.engine().GetLog().SetOutputEnabled(false);
  s.engine().GetLog().Warning("quiet");
  EXPECT_EQ(s.Run("expect-log \"warning: quiet\""), Status::Passed) << s.runner().Failure();
  // The recorded line keeps its text apart from its level: the script matches "warning: quiet",
  // while the text alone is "quiet".
  ASSERT_EQ(s.runner().Seen().size(), 1u);
  EXPECT_EQ(s.runner().Seen()[0].text, "quiet");
}

// ---- time, scenes and objects --------------------------------------------------------------

TEST(ScriptTime, WaitAndFramesLetTheRightNumberOfFramesPass) {
  // Each script has to pass, and the engine's own count shows how many frames it took.
  struct Case {
    const char* script;
    uint64_t frames;
  };
  // Seconds become frames at 60 a second, rounded up: 0.02 s is 1.2 frames and so takes 2. In the
  // mixed case 2 frames, then 0.05 s or 3 frames, then 1 more make 6. Loading two scenes takes a
  // frame each, which with "frames 2" makes 4.
  const Case cases[] = {
      {"frames 0", 0},
      {"frames 1", 1},
      {"frames 7", 7},
      {"wait 0", 0},
      {"wait 1", 60},
      {"wait 0.5", 30},
      {"wait 0.01", 1},              // rounds up to a whole frame
      {"wait 0.02", 2},              // 1.2 frames
      {"wait 1\nwait 1\nwait 1", 180},  // no drift across waits
      {"frames 10\nwait 1", 70},     // a wait counts from where it starts
      {"frames 2\nwait 0.05\nframes 1", 6},
      {"load-scene room", 1},        // scenes load at the end of a frame
      {"load-scene room\nload-scene hall\nframes 2", 4},
      {"set-pref K int 1\nexpect-no-log x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    EXPECT_EQ(s.Run(c.script), Status::Passed) << s.runner().Failure();
    // Checks and preferences must add no frames of their own, or the counts would come out too
    // high.
    EXPECT_EQ(s.frames(), c.frames);
  }
}

TEST(ScriptScene, LoadSceneWaitsForTheSceneAndExpectationsSeeIt) {
  // Here a failure is compared as a whole, so the script line and what was found both have to be
  // right.
  struct Case {
    const char* script;
    const char* failure;  // nullptr: passes
  };
  // The room makes three lamps, one of them inactive, so the count is 2. Loading the hall
  // afterwards must take the room's objects away, leaving no lamp and only the hall's own chair.
  const Case cases[] = {
      {"load-scene room\nexpect-scene room\nexpect-objects Lamp 2\nexpect-objects Chair 1\nexpect-objects Bed 0",
       nullptr},
      {"load-scene room\nexpect-objects Lamp 3", "line 2: expect-objects Lamp 3: 2 active objects have that name"},
      {"load-scene room\nexpect-scene hall", "line 2: expect-scene hall: the active scene is \"room\""},
      {"load-scene room\nload-scene hall\nexpect-scene hall\nexpect-objects Lamp 0\nexpect-objects Chair 1",
       nullptr},
      {"expect-scene room", "line 1: expect-scene room: the active scene is \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    const Status status = s.Run(c.script);
    if (!c.failure) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed);
      EXPECT_EQ(s.runner().Failure(), c.failure);
    }
  }
}

TEST(ScriptScene, ExpectPositionChecksTheWorldPlaceOfAnActiveObject) {
  struct Case {
    const char* script;
    const char* failure;  // nullptr: passes
  };
  // Kite is 2 to the right of a parent at x = 1, so its world x is 3; its depth is not compared.
  // Without a tolerance of its own the command accepts 3.0005 but not 3.01. A third number sets
  // the tolerance: 0.02 covers an error of 0.01, while 0.05 does not cover one of 0.1.
  const Case cases[] = {
      {"load-scene yard\nexpect-position Kite 3 -1.5", nullptr},  // its parent's place added
      {"load-scene yard\nexpect-position Pole/Kite 3.0005 -1.5", nullptr},
      {"load-scene yard\nexpect-position Kite 3.01 -1.5", "line 2: expect-position Kite 3.01 -1.5: it is at (3, -1.5)"},
      {"load-scene yard\nexpect-position Kite 3.01 -1.5 0.02", nullptr},
      {"load-scene yard\nexpect-position Kite 3 -1.6 0.05", "line 2: expect-position Kite 3 -1.6 0.05: it is at (3, -1.5)"},
      {"load-scene yard\nexpect-position Shed 0 0",
       "line 2: expect-position Shed 0 0: there is no active object named \"Shed\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    // Registered before Run, because Load refuses a script that names a scene the engine does not
    // know.
    s.engine().RegisterScene("yard", [](Engine& e) {
      platform::Object* pole = e.CreateObject("Pole");
      pole->GetTransform()->SetLocalPosition({1, 0, 0});
      e.CreateObject("Kite", pole->GetTransform())->GetTransform()->SetLocalPosition({2, -1.5f, 4});
      // It exists but is inactive, so the search for an active object must miss it.
      e.CreateObject("Shed")->SetActive(false);
    });
    const Status status = s.Run(c.script);
    if (!c.failure) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed);
      EXPECT_EQ(s.runner().Failure(), c.failure);
    }
  }
}

// ---- the end of the application --------------------------------------------------------------

TEST(ScriptQuit, TheSessionEndsAtAQuitOnlyWhereTheScriptExpectsIt) {
  // Checks three things at once: the result, the message and the frame in which the session ended,
  // so that a session that stops too early or too late is noticed as well.
  struct Case {
    const char* what;
    const char* script;
    int quitAt;  // the frame that asks to quit; 0 before the script starts; -1 never
    Status status;
    const char* failure;  // the start of Failure() when failed
    uint64_t frames;      // frames run until the session ended
  };
  // A quit cuts short the wait it falls into, and what matters is the command after it. In "wait
  // 5, expect-quit" the wait would last 300 frames, but the quit in frame 30 ends the session as
  // passed. With another command next, that command is named as the one that never ran. If the
  // wait itself was the last command, the wait is what failed.
  const Case cases[] = {
      {"asked before", "expect-quit", 0, Status::Passed, "", 0},
      {"never asked", "frames 2\nexpect-quit", -1, Status::Failed,
       "line 2: expect-quit: the application has not asked to quit", 2},
      {"the session ends at expect-quit", "expect-quit\nexpect-log \"never logged\"", 0, Status::Passed, "", 0},
      {"during a wait, then expect-quit", "wait 5\nexpect-quit", 30, Status::Passed, "", 30},
      {"during frames, then expect-quit", "frames 100\nexpect-quit", 4, Status::Passed, "", 4},
      {"in the frame that ends the wait", "wait 0.5\nexpect-quit", 30, Status::Passed, "", 30},
      {"during a wait, other commands left", "wait 5\nexpect-no-log x\nexpect-quit", 30, Status::Failed,
       "line 2: expect-no-log x: the application quit before this line ran", 30},
      {"during a wait, another wait left", "frames 3\nwait 5\nwait 1\nexpect-quit", 10, Status::Failed, "line 3: ",
       10},
      {"during the last wait", "wait 5", 30, Status::Failed, "line 1: wait 5: the application quit before it ended",
       30},
      {"during a scene load", "load-scene room\nexpect-quit", 0, Status::Failed,
       "line 1: load-scene room: the application quit before this line ran", 0},
      {"after the script ended", "frames 2", 2, Status::Passed, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    // With -1 no hook is added at all, so the number is never converted to an unsigned one while
    // negative.
    if (c.quitAt >= 0) s.QuitAtFrame(static_cast<uint64_t>(c.quitAt));
    const Status status = s.Run(c.script);
    EXPECT_EQ(status, c.status) << s.runner().Failure();
    // Every text begins with an empty one, so for the passing cases it is the status above that
    // decides.
    EXPECT_EQ(s.runner().Failure().rfind(c.failure, 0), 0u) << s.runner().Failure();
    EXPECT_EQ(s.frames(), c.frames);
  }
}

}  // namespace

// ---- waiting for a log line, and objects named by path ----------------------------------

TEST(ScriptWaitLog, WaitsForALineLaterThanTheCursorAndFailsAfterItsSeconds) {
  {
    Session s;  // one engine at a time: this one goes before the next is made
    // Frame 30 is half a second in, well within the one second the script allows.
    s.EveryFrame([&s](uint64_t f) {
      if (f == 30) s.engine().GetLog().Info("the door opens");
    });
    // The second command shows that wait-log also moves the cursor past its match: the same line
    // is no longer ahead.
    EXPECT_EQ(s.Run("wait-log \"door opens\" 1\nexpect-no-log \"door opens\""), Status::Passed);
    // One frame of play allows for whether the line is noticed on the tick right after its frame
    // or on the next.
    EXPECT_NEAR(static_cast<double>(s.frames()), 30, 1) << "ends on the frame the line came";
  }
  Session late;
  // Nothing logs this text, so the command has to give up by itself after 0.5 s, which is about 30
  // frames.
  EXPECT_EQ(late.Run("wait-log \"never\" 0.5"), Status::Failed);
  EXPECT_NE(late.runner().Failure().find("within 0.5 s"), std::string::npos) << late.runner().Failure();
  EXPECT_NEAR(static_cast<double>(late.frames()), 30, 1);
}

TEST(ScriptObjectPaths, APathNamesAnObjectByItsAncestors) {
  TestEngine e;
  platform::Object* shelf = e->CreateObject("Shelf");
  platform::Object* box = e->CreateObject("Box", shelf->GetTransform());
  // Builds Shelf, Box, Frame and Lid one inside the other, with Frame made in passing. The second
  // Lid, below, has no parent and tells a match by path from a match by name.
  platform::Object* inner = e->CreateObject("Lid", e->CreateObject("Frame", box->GetTransform())->GetTransform());
  platform::Object* other = e->CreateObject("Lid");
  using platform::MatchesPath;
  EXPECT_TRUE(MatchesPath(*inner, "Lid"));
  // Frame lies between the two and may be left out: the path has to follow the order of the
  // ancestors but need not name all of them.
  EXPECT_TRUE(MatchesPath(*inner, "Box/Lid")) << "an ancestor, not only the parent";
  EXPECT_TRUE(MatchesPath(*inner, "Shelf/Box/Lid"));
  EXPECT_FALSE(MatchesPath(*inner, "Box/Shelf/Lid")) << "ancestors in order";
  EXPECT_FALSE(MatchesPath(*other, "Box/Lid"));
  // Both lids share the last name, but only this one has a Frame above it.
  EXPECT_EQ(platform::FindByPath(*e, "Frame/Lid", platform::Which::Active), inner);
  inner->SetActive(false);
  // Only active objects count here, so with the lid switched off nothing is found; ActiveFirst,
  // below, falls back on the inactive one.
  EXPECT_EQ(platform::FindByPath(*e, "Box/Lid", platform::Which::Active), nullptr);
  EXPECT_EQ(platform::FindByPath(*e, "Box/Lid", platform::Which::ActiveFirst), inner);
}

TEST(ScriptFields, ExpectFieldReadsWhatAComponentDeclares) {
  struct Case {
    const char* script;
    const char* failure;  // nullptr: passes
  };
  // Numbers are compared with a small tolerance: 42.0004 passes for 42 and 42.01 does not. A value
  // that does not suit the field, such as "two" for a number, fails when the command runs and not
  // at loading, because what kind the field has is known only once the component is found.
  const Case cases[] = {
      {"load-scene studio\nexpect-field Eye Camera orthographic true\nexpect-field Eye Camera fieldOfView 42.0004\n"
       "expect-field Eye Camera cullingMask 5",
       nullptr},
      {"load-scene studio\nexpect-field Eye Camera orthographic false",
       "line 2: expect-field Eye Camera orthographic false: Camera.orthographic is true"},
      {"load-scene studio\nexpect-field Eye Camera fieldOfView 42.01",
       "line 2: expect-field Eye Camera fieldOfView 42.01: Camera.fieldOfView is 42.000000"},
      {"load-scene studio\nexpect-field Eye Camera depth two",
       "line 2: expect-field Eye Camera depth two: Camera.depth is 0.000000"},
      {"load-scene studio\nexpect-field Eye Camera colour 1",
       "line 2: expect-field Eye Camera colour 1: Camera has no field \"colour\""},
      {"load-scene studio\nexpect-field Eye Camera backgroundColor 1",
       "line 2: expect-field Eye Camera backgroundColor 1: Camera.backgroundColor is not a flag, number or text"},
      {"load-scene studio\nexpect-field Eye Light range 1", "line 2: expect-field Eye Light range 1: \"Eye\" has no Light"},
      {"load-scene studio\nexpect-field Ear Camera depth 0",
       "line 2: expect-field Ear Camera depth 0: there is no object named \"Ear\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Session s;
    // The fields the cases read are set here, except depth, which keeps the value it is made with
    // and shows up as 0.000000 in the failure.
    s.engine().RegisterScene("studio", [](Engine& e) {
      auto* camera = e.CreateObject("Eye")->AddComponent<platform::Camera>();
      camera->orthographic = true;
      camera->fieldOfView = 42;
      camera->cullingMask = 5;
    });
    const Status status = s.Run(c.script);
    if (!c.failure) {
      EXPECT_EQ(status, Status::Passed) << s.runner().Failure();
    } else {
      EXPECT_EQ(status, Status::Failed);
      // Compared whole, since each message has to say which step failed: finding the object, its
      // component, the field, or the value.
      EXPECT_EQ(s.runner().Failure(), c.failure);
    }
  }
}
