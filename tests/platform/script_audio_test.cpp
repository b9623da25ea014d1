// The runner's sound commands: the master volume and whether a source plays which clip,
// each failing with what it found, and their bad arguments refused before the run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/script/AudioCommands.h"
#include "platform/script/ScriptRunner.h"
#include "support/TestEngine.h"

namespace {

using Status = platform::ScriptRunner::Status;

// Gives each test an engine with one object, "Reminder", whose source holds a clip of 8000 samples
// at 8000 Hz, which is one second of sound. Nothing plays until a test calls Play, so stopped is
// the state the first check starts from.
class AudioSession : public ::testing::Test {
 protected:
  AudioSession() {
    platform::Object* o = engine_->CreateObject("Reminder");
    source_ = o->AddComponent<platform::AudioSource>();
    // Without this the frame run below could start the clip, and the first check for stopped would
    // fail.
    source_->playOnAwake = false;
    source_->clip = std::make_shared<platform::AudioClip>("Hello_Are_You_There", 1, 8000, std::vector<float>(8000, 0.1f));
    engine_.Frames(1);
  }

  // Runs a script; the failure's text, or "" when it passed.
  std::string Run(const std::string& script) {
    // Each call gets a new runner, so line numbers begin at 1 again, while the engine's volume and
    // the source's state carry over from one call to the next.
    runner_ = std::make_unique<platform::ScriptRunner>(*engine_);
    platform::AddAudioCommands(*runner_, *engine_);
    std::string error;
    // The prefix tells a script turned down at loading from one that ran and failed, as both come
    // back as text.
    if (!runner_->Load(script, error)) return "refused: " + error;
    runner_->RunBeforeFirstFrame();
    // The tick comes before the frame, so a script settled at its first tick runs no frame at all;
    // 100 ticks bound one that does not end.
    for (int i = 0; i < 100 && runner_->Tick() == Status::Running; ++i) engine_.Frames(1);
    return runner_->GetStatus() == Status::Passed ? "" : runner_->Failure();
  }

  TestEngine engine_;
  platform::AudioSource* source_ = nullptr;
  std::unique_ptr<platform::ScriptRunner> runner_;
};

TEST_F(AudioSession, VolumeIsCheckedAgainstTheListener) {
  engine_->SetListenerVolume(0);
  EXPECT_EQ(Run("expect-volume 0\n"), "");
  EXPECT_EQ(Run("expect-volume 1\n"), "line 1: expect-volume 1: the volume is 0.000000");
  engine_->SetListenerVolume(1);
  EXPECT_EQ(Run("expect-volume 1\n"), "");
}

TEST_F(AudioSession, SoundIsCheckedByStateAndClip) {
  EXPECT_EQ(Run("expect-sound Reminder stopped\n"), "");
  EXPECT_NE(Run("expect-sound Reminder playing\n").find("\"Reminder\" is not playing"), std::string::npos);
  // The source goes on playing through the runs below, since they share the engine.
  source_->Play();
  EXPECT_EQ(Run("expect-sound Reminder playing Hello_Are_You_There\n"), "");
  EXPECT_NE(Run("expect-sound Reminder playing Find_A_Cube_With_Camera\n").find("its clip is \"Hello_Are_You_There\""),
            std::string::npos);
  EXPECT_NE(Run("expect-sound Reminder stopped\n").find("\"Reminder\" is playing"), std::string::npos);
  EXPECT_NE(Run("expect-sound Nobody stopped\n").find("there is no object named \"Nobody\""), std::string::npos);
}

TEST_F(AudioSession, BadArgumentsAreRefusedBeforeTheRun) {
  struct Case {
    const char* script;
    const char* refusal;
  } const cases[] = {
      {"expect-volume loud\n", "not a volume: \"loud\""},
      {"expect-sound Reminder humming\n", "expected playing or stopped, not \"humming\""},
      {"expect-sound Reminder\n", "expect-sound"},
  };
  for (const Case& c : cases) {
    const std::string got = Run(c.script);
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // with the refusal and its line.
    EXPECT_EQ(got.rfind("refused: line 1", 0), 0u) << c.script << got;
    EXPECT_NE(got.find(c.refusal), std::string::npos) << c.script << got;
  }
}

}  // namespace
