/*
 * Hands the engine the scene builders by name, uncalled, then has the template helpers register
 * theirs.
 */
#include "scenes/Scenes.h"

#include "platform/engine/Engine.h"

void RegisterScenes(platform::Engine& engine) {
  // Must match kFirstScene, so change both together.
  engine.RegisterScene("stories_main", BuildStoriesMain);
  engine.RegisterScene("stories_view", BuildStoriesView);
  engine.RegisterScene("loader", BuildLoader);
  engine.RegisterScene("camera_ar", BuildCameraAR);
  RegisterPageViewDots(engine);
  RegisterBookTemplates(engine);
  RegisterChapterLists(engine);
}
