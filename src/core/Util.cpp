/*
 * Resolves clips by the language in force at each call, so one name can lead to different clips
 * over time.
 */
#include "core/Util.h"

#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"

std::string Util::ClipPath(const std::string& name) {
  return "Audios/" + LanguageCode(TavikStoriesManager::LANGUAGE_APP) + "/" + name;
}

std::shared_ptr<platform::AudioClip> Util::getClip(platform::Engine& engine, const std::string& name) {
  return platform::LoadClip(engine, ClipPath(name));
}
