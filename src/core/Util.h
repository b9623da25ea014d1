#pragma once
// Small helpers of the localisation.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"

struct Util {
  // The path of a clip below the current language's folder: "Audios/" + code + "/" + name.
  static std::string ClipPath(const std::string& name);
  // The clip at ClipPath(name); null when there is no audio clip there.
  static std::shared_ptr<platform::AudioClip> getClip(platform::Engine& engine, const std::string& name);
};
