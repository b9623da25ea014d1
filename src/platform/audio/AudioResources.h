#pragma once
// Sound as resources. Clips: "Audios/EN/Story/c1_1" or "Sounds/Steps/step_1" load the
// first of path + ".ogg", ".wav", ".flac" in the pack, decoded at load. Mixers:
// "Sounds/Mixers/Experience" loads path + ".json" (the format is in AudioMixer.h).
//
// A missing or undecodable file loads as nothing (nullptr) and the caller goes on. Main
// thread only.

#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace platform {

class Engine;

// Registers with the engine's resources the loaders of AudioClip and AudioMixer. Call
// once at start-up, before the first sound is loaded. A file that cannot be decoded (or
// a mixer file that breaks the format) loads as nothing and logs one error naming it, the
// first time it is asked for.
void RegisterAudioLoaders(Engine& engine);

// The clip or mixer at a resource path (loaded once, then shared). nullptr when the pack
// has no such file or it cannot be read. The first ask for a missing one logs the error
// "audio clip 'PATH' is missing from the pack" (or "audio mixer ..."); later asks for the
// same path are silent.
std::shared_ptr<AudioClip> LoadClip(Engine& engine, std::string_view path);
std::shared_ptr<AudioMixer> LoadMixer(Engine& engine, std::string_view path);

}  // namespace platform
