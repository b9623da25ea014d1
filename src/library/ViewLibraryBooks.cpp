/*
 * Returns the camera to the shelf on a click. Clearing chaptersOpened lets ZoomToBook respond to
 * releases again.
 */
#include "library/ViewLibraryBooks.h"

#include "core/TavikStoriesManager.h"
#include "library/ZoomingFunctions.h"
#include "platform/engine/Camera.h"

void ViewLibraryBooks::Describe(platform::TypeBuilder<ViewLibraryBooks>& t) {
  t.Op("ViewLibrary", &ViewLibraryBooks::ViewLibrary);
}

void ViewLibraryBooks::ViewLibrary() {
  TavikStoriesManager::chaptersOpened = false;
  // A failed lookup leaves the reference empty, so the next click tries again.
  if (!zoomingFunctions) {
    if (platform::Camera* main = platform::Camera::Main()) zoomingFunctions = main->GetComponent<ZoomingFunctions>();
  }
  if (zoomingFunctions) zoomingFunctions->ZoomToLibrary();
}

void ViewLibraryBooks::OnPointerClick(platform::PointerEventData&) { ViewLibrary(); }
