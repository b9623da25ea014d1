/*
 * Plays a list of clips one by one, driven by polling the audio source each frame. OnEnable loads
 * the list and resets the index, and OnUpdate starts a clip whenever the source is found idle.
 */
#include "ui/AudioSequence.h"

#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

void AudioSequence::Describe(platform::TypeBuilder<AudioSequence>& t) {
  t.Field("rel_pathes", &AudioSequence::rel_pathes)
      .Field("audios", &AudioSequence::audios)
      .Field("i", &AudioSequence::i)
      .Field("aso", &AudioSequence::aso);
}

void AudioSequence::OnEnable() {
  const std::string folder = "Audios/" + LanguageCode(TavikStoriesManager::LANGUAGE_APP) + "/";
  audios.clear();
  for (const std::string& path : rel_pathes) audios.push_back(platform::LoadClip(GetEngine(), folder + path));
  i = -1;
}

void AudioSequence::StartClip(int index) {
  i = index;
  aso->Stop();
  aso->clip = audios[static_cast<size_t>(index)];
  aso->Play();
}

void AudioSequence::OnUpdate() {
  // The index is kept while narration is off, so the sequence later goes on from its place.
  if (!TavikStoriesManager::NARRATION_MODE_APP) return;
  if (!aso) aso = GetComponent<platform::AudioSource>();
  // Without a source or a clip there is nothing to play (clip 0 would not exist).
  if (!aso || audios.empty()) return;
  if (i == -1)
    StartClip(0);
  else if (!aso->IsPlaying() && i != static_cast<int>(audios.size()) - 1)
    StartClip(i + 1);
}
