// The desktop backend's commands of scripted sessions.

#include <filesystem>
#include <memory>

#include "platform/backends/sdl/SdlBackend.h"
#include "platform/render/Png.h"
#include "platform/script/ScriptRunner.h"

namespace platform {

namespace {

// What one screenshot command waits for: the next frame drawn and written.
struct PendingShot {
  bool done = false;
  std::string error;
};

}  // namespace

// The command works in two phases: its first call requests the next frame and answers Later, and
// the calls after it poll until the callback has set done.
void SdlBackend::AddScriptCommands(ScriptRunner& runner) {
  // The command and the capture callback share this state, so it outlives this method; each new
  // screenshot resets it.
  auto shot = std::make_shared<PendingShot>();
  runner.AddCommand({"screenshot", 1, 1,
                     [](const ScriptLine& l) { return l.args[1].empty() ? std::string("needs a file name") : std::string(); },
                     [this, shot](const ScriptLine& l, bool first) {
                       if (first) {
                         *shot = {};
                         const std::filesystem::path file = l.args[1];
                         CaptureNextFrame([shot, file](std::unique_ptr<Texture> frame) {
                           std::error_code ec;
                           // The error code keeps a failed creation from throwing; the write that
                           // follows decides whether the shot fails.
                           if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
                           // A failure without a message is given one, because the poll below
                           // takes an empty error for success.
                           if (!SavePng(*frame, file, shot->error) && shot->error.empty()) shot->error = "not written";
                           shot->done = true;
                         });
                         return ScriptRunner::Outcome::Later();
                       }
                       if (!shot->done) return ScriptRunner::Outcome::Later();
                       if (!shot->error.empty())
                         return ScriptRunner::Outcome::Failed("cannot write " + l.args[1] + ": " + shot->error);
                       return ScriptRunner::Outcome::Ok();
                     }});
}

}  // namespace platform
