/*
 * Registers one callback in the engine's Animation phase and steps from it the animators that Add
 * has listed, if they are active and enabled at their turn. Loading is a separate path: Load
 * answers from a map of parsed controllers or a map of error texts, and goes to the pack only for
 * a path in neither. Entries that have gone null stay listed until the next Remove sweeps them
 * out.
 */
#include "platform/anim/AnimatorService.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/resources/Resources.h"

namespace platform {

AnimatorService::AnimatorService(Engine& engine) : engine_(engine) {
  phase_ = engine_.AddFramePhase(FramePhase::Animation, [this] { StepAll(); });
}

// The callback holds this, so it must go before the service does.
AnimatorService::~AnimatorService() { engine_.RemoveFramePhase(phase_); }

std::shared_ptr<const AnimatorController> AnimatorService::Load(std::string_view path, std::string& error) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  if (auto it = failed_.find(path); it != failed_.end()) {
    error = it->second;
    return nullptr;
  }
  const std::string prefix = "animation controller \"" + std::string(path) + "\" could not be loaded: ";
  std::shared_ptr<const AnimatorController> c;
  const auto file = engine_.GetResources().Find(path, {".json"});
  if (!file) {
    error = prefix + "the pack has no file " + std::string(path) + ".json";
  } else if (auto text = engine_.GetResources().Load<TextAsset>(path); !text) {
    error = prefix + file->string() + " cannot be read";
  } else {
    std::string why;
    c = ParseAnimatorController(text->text, std::string(path), why);
    if (!c) error = prefix + file->string() + ": " + why;
  }
  if (c)
    loaded_.emplace(std::string(path), c);
  else
    failed_.emplace(std::string(path), error);
  return c;
}

void AnimatorService::Add(Animator& a) {
  // A second entry would step the animator twice a frame.
  if (std::none_of(animators_.begin(), animators_.end(), [&](const Ref<Animator>& r) { return r.Get() == &a; }))
    animators_.emplace_back(&a);
}

void AnimatorService::Remove(Animator& a) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.Get() == &a; });
}

void AnimatorService::StepAll() {
  const float dt = engine_.GetTime().deltaTime;
  // Events may enable, disable or destroy animators: step the ones live when the point began.
  const std::vector<Ref<Animator>> live = animators_;
  // Tested at its turn, since an earlier Step in this loop may have disabled or destroyed it; one
  // added meanwhile waits for the next frame.
  for (const auto& r : live)
    if (Animator* a = r.Get(); a && a->IsActiveAndEnabled()) a->Step(dt);
}

}  // namespace platform
