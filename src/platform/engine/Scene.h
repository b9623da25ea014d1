#pragma once
// Scenes, the scene registry and scene loads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Transform;

// A loaded scene: a name and its root objects, in order.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  const std::vector<Transform*>& Roots() const { return roots_; }
  // True for the scene that holds the objects kept across scene loads.
  bool IsPersistent() const { return persistent_; }

 private:
  friend class Engine;
  std::string name_;
  bool persistent_ = false;
  std::vector<Transform*> roots_;
};

// Builds the objects of one scene, as a scene editor would hold them. It runs inside a
// build: the objects it makes come to life (OnCreate, OnEnable) when it returns.
using SceneBuilder = std::function<void(Engine&)>;

// A load in the background whose activation can be held back.
struct SceneLoad {
  std::string sceneName;
  // 0.9 while activation is held back, 1 when done.
  float progress = 0;
  // While false the loaded scene waits; set it true to let it replace the loaded scenes.
  bool allowSceneActivation = true;
  bool isDone = false;
  // Set with isDone when the scene could not be loaded (no such scene, or its builder
  // threw): nothing replaced the loaded scenes, error says why.
  bool failed = false;
  std::string error;
};

// A scene load that did not happen: the scene asked for and why.
struct SceneLoadFailure {
  std::string scene;
  std::string reason;
};
using SceneLoadFailureListener = std::function<void(const SceneLoadFailure&)>;

}  // namespace platform
