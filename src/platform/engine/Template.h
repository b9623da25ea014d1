#pragma once
// Object templates: named builders under resource paths ("Prefabs/Wolf_AR"), copied into
// a scene with Engine::Instantiate.

#include <functional>
#include <string>

namespace platform {

class Engine;
class Object;
class Transform;

struct Template {
  std::string path;
  // Builds one copy of the template under parent (nullptr: a root of the active scene)
  // and returns its root.
  std::function<Object*(Engine&, Transform* parent)> build;
};

}  // namespace platform
