#pragma once
// The storybook's real reader for the benchmarks: the class-wide values of a new process,
// and the reader scene ("stories_view") opened over the first scene at chapter 1, from
// the resource pack the engine was given. Also the process's resident memory.

#include <cstdlib>
#include <fstream>
#include <string>

#include "ar/Speak.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "scenes/Scenes.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "story/TavikStorySegment.h"
#include "ui/UIResize.h"

namespace story_bench {

// The storybook's class-wide values as a new process has them.
inline void ResetStorybook() { ResetStorybookClassWideState(); }

// Registers what the program registers, loads the first scene and runs `frame` once.
template <class Frame>
void StartStorybook(platform::Engine& e, Frame frame) {
  platform::RegisterPictureLoaders(e);
  platform::RegisterAudioLoaders(e);
  RegisterScenes(e);
  e.LoadSceneNow(kFirstScene);
  frame();
}

// Opens the reader at chapter 1 with narration on or off and runs `frame` once; the
// reader's sequencer, or nullptr when the scene did not open.
template <class Frame>
Tale* OpenReader(platform::Engine& e, bool narration, Frame frame) {
  TavikStoriesManager::NARRATION_MODE_APP = TavikStoriesManager::ACTIVED_NARRATION_MODE_APP = narration;
  TavikStoriesManager::chapterSelected = 1;
  e.LoadSceneNow("stories_view");
  frame();
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  return manager ? manager->taleStorie.Get() : nullptr;
}

// The narration's source of the main canvas.
inline platform::AudioSource* NarrationSource() {
  auto* g = TavikStoriesGlobalVariables::Instance();
  return g && g->companionSpeak ? g->companionSpeak->audioToSpeak.Get() : nullptr;
}

// The resident memory of this process in megabytes, now (VmRSS) or at its peak (VmHWM);
// 0 when unknown.
inline double MemoryMb(const char* field = "VmRSS:") {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = field;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024;
  return 0;
}

}  // namespace story_bench
