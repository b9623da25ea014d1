#pragma once
// The library button of the top bar: a click closes any chapter list (the manager's
// chaptersOpened cleared) and takes the camera back to the library view. It takes the
// clicks on its own element; nothing needs binding. Main thread only.

#include "platform/engine/Component.h"
#include "platform/ui/EventHandlers.h"

class ZoomingFunctions;

class ViewLibraryBooks : public platform::Behaviour, public platform::IPointerClickHandler {
 public:
  TAVIK_COMPONENT(ViewLibraryBooks, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ViewLibraryBooks>& t);

  // The main camera's, looked up on first use. Not copied: a cache.
  platform::Ref<ZoomingFunctions> zoomingFunctions;

  // What a click does.
  void ViewLibrary();
  void OnPointerClick(platform::PointerEventData& e) override;
};
