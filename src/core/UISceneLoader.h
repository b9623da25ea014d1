#pragma once
// The loader scene's request: the scene the "loader" scene opens once its safety message
// has shown long enough. Set by the manager's scene changes; it keeps its last value
// until the next request. One copy per process.

#include <string>

class UISceneLoader {
 public:
  static inline std::string nextScene;
  static void ResetClassWideState() { nextScene.clear(); }
};
