/*
 * Registers two script commands that compare the engine's sound with what a script expects. Each
 * has limits on its argument count, a check of the words that returns an empty string when they
 * are fine, and a body that finishes on its first call with Ok or a reason for failing. The bodies
 * hold the engine by reference, so it must outlive the commands.
 */
#include "platform/script/AudioCommands.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/script/ObjectPaths.h"
#include "platform/script/ScriptRunner.h"
#include "internal/Arguments.h"

namespace platform {

namespace {

using Outcome = ScriptRunner::Outcome;

}  // namespace

void AddAudioCommands(ScriptRunner& runner, Engine& engine) {
  runner.AddCommand({"expect-volume", 1, 1,
                     [](const ScriptLine& l) {
                       double v = 0;
                       return ParseFloat(l.args[1], v) ? "" : "not a volume: " + Quote(l.args[1]);
                     },
                     [&engine](const ScriptLine& l, bool) {
                       double want = 0;
                       ParseFloat(l.args[1], want);
                       const float v = engine.ListenerVolume();
                       // The volume is a float and the wanted value a double, so 0.7 would not
                       // compare equal exactly; hence the tolerance.
                       if (std::abs(static_cast<double>(v) - want) <= 0.001) return Outcome::Ok();
                       return Outcome::Failed("the volume is " + std::to_string(v));
                     }});

  runner.AddCommand({"expect-sound", 2, 3,
                     [](const ScriptLine& l) {
                       const std::string& s = l.args[2];
                       return s == "playing" || s == "stopped" ? "" : "expected playing or stopped, not " + Quote(s);
                     },
                     [&engine](const ScriptLine& l, bool) {
                       Object* o = FindByPath(engine, l.args[1], Which::ActiveFirst);
                       if (!o) return Outcome::Failed("there is no object named " + Quote(l.args[1]));
                       const AudioSource* source = o->GetComponent<AudioSource>();
                       if (!source) return Outcome::Failed(Quote(l.args[1]) + " has no audio source");
                       const bool playing = source->IsPlaying();
                       // Any word but "playing" would count as stopped here; the check above
                       // limits it to the two.
                       if (playing != (l.args[2] == "playing"))
                         return Outcome::Failed(Quote(l.args[1]) + (playing ? " is playing" : " is not playing"));
                       // Operands start at index 1, so three of them (OBJECT, state, CLIP) make a
                       // size of 4.
                       if (l.args.size() > 3) {
                         // A source without a clip compares as an empty name.
                         const std::string name = source->clip ? source->clip->Name() : std::string();
                         if (name != l.args[3]) return Outcome::Failed("its clip is " + Quote(name));
                       }
                       return Outcome::Ok();
                     }});
}

}  // namespace platform
