#pragma once
// The animation point of the frame: steps every live Animator of an engine, in the order
// they went live, with the frame's game time; and the controllers loaded from the pack,
// each read once. The engine makes it when the first Animator is enabled. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"

namespace platform {

class Animator;

class AnimatorService final : public EngineService {
 public:
  explicit AnimatorService(Engine& engine);
  ~AnimatorService() override;

  // The controller at a resource path, read on the first ask and then shared; nullptr with
  // error set (naming the file) when it is missing or malformed. A failure is remembered:
  // later asks give the same error without reading the file again.
  std::shared_ptr<const AnimatorController> Load(std::string_view path, std::string& error);

  void Add(Animator& a);
  void Remove(Animator& a);

 private:
  void StepAll();
  Engine& engine_;
  int phase_ = 0;
  std::vector<Ref<Animator>> animators_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
  std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace platform
