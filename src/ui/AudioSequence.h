#pragma once
// A list of narrated clips in the reader's language, played one after another while
// narration is on: each time the component is enabled the clips are loaded again and the
// sequence starts over from the first; after the last it stays silent. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class AudioSequence : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(AudioSequence, platform::Behaviour)
  static void Describe(platform::TypeBuilder<AudioSequence>& t);

  // Clip paths below the language folder: "Story/c1_1" loads "Audios/EN/Story/c1_1".
  std::vector<std::string> rel_pathes;
  // The loaded clips, one per path; an entry not found in the pack is empty.
  std::vector<std::shared_ptr<platform::AudioClip>> audios;
  int i = -1;  // index of the clip playing; -1 before the first
  platform::Ref<platform::AudioSource> aso;  // the one on this object when not set

  // Loads the clips in the current language (LANGUAGE_APP) and starts over.
  void OnEnable() override;
  // While NARRATION_MODE_APP is on: starts the first clip, or the next one once the source
  // has stopped. An empty entry plays nothing and is passed the next frame.
  void OnUpdate() override;

 private:
  void StartClip(int index);
};
