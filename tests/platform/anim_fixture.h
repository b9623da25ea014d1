#pragma once
// Shared by the animation tests: controllers written inline, and an object that plays one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "support/TestEngine.h"

namespace anim_test {

inline std::shared_ptr<const platform::AnimatorController> Controller(const std::string& json) {
  std::string error;
  auto c = platform::ParseAnimatorController(json, "test", error);
  EXPECT_TRUE(c) << error;
  return c;
}

// An object named "Rig" with an Animator playing the controller.
inline platform::Animator* Rig(platform::Engine& e, const std::string& json, platform::Object** out = nullptr) {
  platform::Object* o = e.CreateObject("Rig");
  auto* a = o->AddComponent<platform::Animator>();
  a->SetController(Controller(json));
  if (out) *out = o;
  return a;
}

inline int Hash(const char* fullPath) { return platform::Animator::StringToHash(fullPath); }

inline int Errors(TestEngine& e) {
  int n = 0;
  for (const auto& entry : e.Log().Entries()) n += entry.level == platform::LogLevel::Error;
  return n;
}
inline int Warnings(TestEngine& e) {
  int n = 0;
  for (const auto& entry : e.Log().Entries()) n += entry.level == platform::LogLevel::Warning;
  return n;
}

inline int State(const platform::Animator& a, int layer = 0) { return a.GetCurrentAnimatorStateInfo(layer).fullPathHash; }

}  // namespace anim_test
