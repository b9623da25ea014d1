#pragma once
// The read button of a zoomed book (its child "button"): a press opens the book's chapter
// list and zooms the camera to it.
//
// The press logs the warning ">> Read Book", sets the manager's chaptersOpened, makes
// the chapter list from the book's template as a child of the book (its StoryChapters,
// cards and animators switched on), logs ">> AnimateViewToChapters " and the colour, has
// the camera zoom to the chapter view (ZoomingFunctions ZoomToChapter with this button's
// position and `color`), fades the button out over `timeToFade` and opens the book's
// cover (animator bool "show_chapters"). A press while its list exists is ignored. A book
// without a chapter list template or a cover picture does nothing but say so once, in a
// warning naming the book. Main thread only.

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sequence.h"
#include "platform/render/SpriteRenderer.h"

class BookGalleryData;
class StoriesChapterController;
class StoryChapters;
class ZoomingFunctions;

class ReadBookButton : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ReadBookButton, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ReadBookButton>& t);

  static constexpr const char* kShowChapters = "show_chapters";

  // ---- set in the scene ----
  platform::Color color{1, 1, 1, 1};  // the chapter view's background for this book
  float timeToFade = 0.5f;            // the button's fade, in seconds

  // Not copied: found at start.
  platform::Ref<platform::Object> book;
  platform::Ref<platform::Animator> bookAnimator;
  platform::Ref<platform::SpriteRenderer> book_sprite;
  platform::Ref<BookGalleryData> bookData;
  platform::Ref<platform::SpriteRenderer> btn_sprite;
  platform::Ref<ZoomingFunctions> zScr;

  // Not copied: the chapter list while it exists.
  platform::Ref<platform::Object> chapters;
  platform::Ref<StoryChapters> storyChapters;
  std::vector<platform::Ref<StoriesChapterController>> chapters_scr;
  std::vector<platform::Ref<platform::Animator>> chapters_animators;

  // What a press does (see above).
  void ReadBook();
  // Closes the book ("show_chapters" false) and fades the button back in; an open list
  // fades out and is destroyed once its alpha has reached 0.
  void resetBookOptions();

  void OnStart() override;
  void OnTouchDown() override { ReadBook(); }

 private:
  static platform::Sequence FadeButton(platform::Ref<ReadBookButton> self, bool in);
  static platform::Sequence CloseList(platform::Ref<platform::Object> list, platform::Ref<StoryChapters> sc);
  platform::SequenceHandle buttonFade_;  // not copied: the button's fade under way
  bool warned_ = false;  // not copied: the missing template or cover was said
};
