#pragma once
// The script runner's commands of sound (see ScriptRunner.h):
//
//   expect-volume V          the master volume (the listener's) is V, to within 0.001
//   expect-sound OBJECT playing|stopped [CLIP]
//                            the first audio source on OBJECT plays (or does not); with
//                            CLIP, its clip's name is CLIP (a clip loaded from the pack is
//                            named after its file, "Hello_Are_You_There")
//
// Objects are named as ObjectPaths.h says; an inactive object is found too (its source
// plays nothing).

namespace platform {

class Engine;
class ScriptRunner;

void AddAudioCommands(ScriptRunner& runner, Engine& engine);

}  // namespace platform
