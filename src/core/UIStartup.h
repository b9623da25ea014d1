#pragma once
// The start-up watcher of the library: it waits until every edge-pinned element under the
// manager's object that start-up waits for is placed (logging "NOOOOOT YEEET" each frame
// it still waits), then shows the home view and disables itself. Main thread only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

class UIScreenRelativePosition;

class UIStartup : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIStartup, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIStartup>& t);

  platform::Ref<platform::Object> tavikStoriesManager;  // the manager's scene object
  std::vector<platform::Ref<UIScreenRelativePosition>> uiPositionScr;
  std::vector<platform::Ref<platform::Object>> objsToDisable;  // not used

  void OnStart() override;
  void OnUpdate() override;
};
