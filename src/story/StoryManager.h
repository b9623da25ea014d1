#pragma once
// A set of whole pages turned with the reader's next and back buttons or with a sideways
// swipe: it keeps the pages (every StoryPageController under it, in order) and the page
// shown, one at a time.
//
// When created it shows only the page numbered 1. When it starts it leaves night mode,
// takes the swipes of the detector on its object, adds its page turns to the reader's
// page buttons (their other actions stay; its own go with it), resets the font-size
// slider to the last value the dialogue box used, registers the page shown
// and itself with the manager and fades the screen overlay out. A left swipe shows the
// next page, a right one the previous; next on the last page and back on the first do
// nothing. Without pages it registers no page. Main thread only.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/gestures/SwipeDetector.h"

class StoryPageController;

class StoryManager : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoryManager, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoryManager>& t);

  std::vector<platform::Ref<platform::Object>> pages;
  std::vector<platform::Ref<StoryPageController>> pagesCtrl;
  int current_page = 0;
  platform::Ref<platform::Object> previousPageBtn, nextPageBtn;
  platform::Ref<platform::SwipeDetector> swm;

  void ShowNextPage();
  void ShowPreviousPage();
  void OnSwipe(platform::SwipeDirection direction, float velocity);
  void lockSwipe();
  void unlockSwipe();

  void OnCreate() override;
  void OnStart() override;

 private:
  // Deactivates the page shown and shows the one `step` away; false when there is none.
  bool Turn(int step);
  void LogPages() const;
};
