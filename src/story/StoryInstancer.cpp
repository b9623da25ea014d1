/*
 * Copies the selected book into the scene, keeps a reference to the copy, then has the manager
 * prepare the reader's interface.
 */
#include "story/StoryInstancer.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

void StoryInstancer::OnStart() {
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  // A missing manager counts as no book, so both cases log the same line.
  const platform::Template* book = manager ? manager->GetStorySelected() : nullptr;
  platform::Engine& e = GetEngine();
  if (book) {
    e.GetLog().Info("- StoryInstancer - Story obj not null");
    platform::Object* copy = e.Instantiate(*book);
    copy->GetTransform()->SetPosition({1, 1, 1});
    copy->GetTransform()->SetRotation(platform::Quat(1, 0, 0, 0));
    placed_ = copy;
  } else {
    e.GetLog().Info("- StoryInstancer - Story obj NULL");
  }
  // The view is set even when no book was placed.
  if (!manager) return;
  manager->SetUIStoryModeView();
  manager->ShowUITop();
}
