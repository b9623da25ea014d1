#include "ar/TavikDataTrackable.h"

#include "ar/TavikGeneration.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

namespace {

// A story face: its character in the cube's table, its progress flag, the story the
// reader names when it points at it, and the key its unlock is stored under.
struct StoryFace {
  char face;
  bool* viewed;
  const char* indicator;
  const char* key;
};

const StoryFace* StoryFaceNamed(const std::string& marker) {
  using M = TavikStoriesManager;
  static const StoryFace kFaces[] = {
      {'R', &M::VIEWED_AR_REDCAP_APP, "redcap", M::VIEWED_AR_REDCAP},
      {'W', &M::VIEWED_AR_WOLF_APP, "wolf", M::VIEWED_AR_WOLF},
      {'G', &M::VIEWED_AR_GRANDMA_APP, "grandma", M::VIEWED_AR_GRANDMA},
      {'L', &M::VIEWED_AR_WOODCUTTER_APP, "woodcutter", M::VIEWED_AR_WOODCUTTER},
      {'H', &M::VIEWED_AR_HOUSE_APP, "house", M::VIEWED_AR_HOUSE},
  };
  const auto& trackables = M::Cube1.trackables;
  for (const StoryFace& f : kFaces) {
    const auto it = trackables.find(f.face);
    if (it != trackables.end() && it->second == marker) return &f;
  }
  return nullptr;
}

}  // namespace

TavikGeneration* TavikDataTrackable::LaunchExperience(TavikGeneration* gen, platform::Object* /*obj*/) {
  if (!gen) return gen;
  gen->generated = true;
  ++gen->iterationL1;
  // The companion's and the stories' scenes on the faces are not built yet: every name
  // takes the road of a marker of no face, and nothing is added to obj.
  return gen;
}

bool TavikDataTrackable::isUnlock(const std::string& /*name*/) {
  const StoryFace* f = StoryFaceNamed(trackableFound);
  if (!f) return false;
  if (*f->viewed) return true;
  if (TavikStoriesGlobalVariables::indicatorAR == f->indicator) {
    *f->viewed = true;
    platform::Engine::Get().Prefs().SetInt(f->key, 1);
    return true;
  }
  *f->viewed = false;
  return false;
}

void TavikDataTrackable::UnlockHub() {
  platform::Engine& e = platform::Engine::Get();
  e.GetLog().Warning(">> UnlockHub");
  TavikStoriesManager::VIEWED_AR_HUB_APP = true;
  e.Prefs().SetInt(TavikStoriesManager::VIEWED_AR_HUB, 1);
}
