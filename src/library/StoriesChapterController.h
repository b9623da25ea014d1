#pragma once
// One card of a chapter list: the chapter's number and title on its paper picture, open
// or locked. A tap on an open card records the chapter, fades the list out and fades the
// screen overlay in, after which the reader opens at that chapter.
//
// A press logs ">> SCC - Down" and keeps the pointer's screen position; a click logs
// ">> SCC - Click" and reads the chapter; the pointer leaving the card logs ">> SCC - Exit"
// and reads the chapter when it is less than `sensitivity` pixels from the press (a tap
// that the list's scrolling turned into an exit). A tap usually brings both, and the
// second call repeats the steps. A locked card only records its number. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class StoryChapters;

class StoriesChapterController : public platform::Behaviour,
                                 public platform::IPointerDownHandler,
                                 public platform::IPointerClickHandler,
                                 public platform::IPointerExitHandler {
 public:
  TAVIK_COMPONENT(StoriesChapterController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoriesChapterController>& t);

  static constexpr const char* kNumber = "Chapter_Number";
  static constexpr const char* kTitle = "Chapter_Title";

  // ---- set in the scene ----
  int chapterNumberInt = 1;  // 1 for the first chapter
  bool isLocked = false;
  float sensitivity = 25;  // screen pixels
  platform::Ref<StoryChapters> storyChapters;  // the list it belongs to

  // Not copied: found at start.
  platform::Ref<platform::Text> chapterNumber, chapterTitle;
  platform::Ref<platform::Image> pageImage;
  platform::Ref<platform::Button> btn;

  platform::Vec2 initPos{0, 0};  // not copied: the screen point of the last press

  // Records the chapter (the manager's chapterSelected); an open card also plays the
  // second click sound, hides the companion's bubble, fades the list out and fades the
  // screen overlay in.
  void ReadChapter();
  // Not interactable, in the settings holder's three locked colours; unlock: interactable
  // in the three normal ones.
  void lockChapter();
  void unlockChapter();

  // Finds the texts, the picture and the button, then locks or unlocks.
  void OnStart() override;
  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerClick(platform::PointerEventData& e) override;
  void OnPointerExit(platform::PointerEventData& e) override;

 private:
  void Colour(bool locked);
};
