/*
 * Opens a book's chapter list on a press of the read button and closes it again on request.
 * OnStart takes the book from the button's parent, ReadBook builds the list under that book, and
 * resetBookOptions leaves its removal to a sequence that waits for the fade. They share
 * `chapters`: it is set on opening, blocks a second opening while the list exists, and reads as
 * empty once the list has been destroyed.
 */
#include "library/ReadBookButton.h"

#include <algorithm>
#include <cstdio>

#include "core/TavikStoriesManager.h"
#include "library/BookGalleryData.h"
#include "library/StoriesChapterController.h"
#include "library/StoryChapters.h"
#include "library/ZoomingFunctions.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

using platform::Ref;
using platform::Sequence;

namespace {

// Three decimals for each channel, so opaque white reads "RGBA(1.000, 1.000, 1.000, 1.000)";
// snprintf cuts a longer text off at the buffer's end.
std::string ColorText(const platform::Color& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return buf;
}

}  // namespace

void ReadBookButton::Describe(platform::TypeBuilder<ReadBookButton>& t) {
  using T = ReadBookButton;
  t.Field("color", &T::color)
      .Field("timeToFade", &T::timeToFade)
      .Op("ReadBook", &T::ReadBook)
      .Op("resetBookOptions", &T::resetBookOptions);
}

void ReadBookButton::OnStart() {
  platform::Transform* parent = GetTransform()->Parent();
  book = parent ? parent->GetObject() : nullptr;
  if (book) {
    bookAnimator = book->GetComponent<platform::Animator>();
    book_sprite = book->GetComponent<platform::SpriteRenderer>();
    bookData = book->GetComponent<BookGalleryData>();
  }
  btn_sprite = GetComponent<platform::SpriteRenderer>();
  if (platform::Camera* main = platform::Camera::Main()) zScr = main->GetComponent<ZoomingFunctions>();
}

void ReadBookButton::ReadBook() {
  if (chapters) return;  // its list is open (or still fading out)
  const platform::Template* list =
      bookData ? GetEngine().LoadTemplate(bookData->bookChaptersPrefab) : nullptr;
  // Tested before anything changes, so a refused press leaves the manager's flag, the camera and
  // the button as they were.
  if (!book || !list || !book_sprite || !book_sprite->sprite || !zScr) {
    if (!warned_) {
      GetEngine().GetLog().Warning("ReadBookButton: the book " + (book ? book->Name() : Name()) +
                                   " has no chapter list template or no cover picture; its read button does nothing");
      warned_ = true;
    }
    return;
  }
  GetEngine().GetLog().Warning(">> Read Book");
  // While this is set, ZoomToBook::OnTouchUp returns at once, so a release on a book does not
  // start another zoom.
  TavikStoriesManager::chaptersOpened = true;

  chapters = GetEngine().Instantiate(*list, book->GetTransform());
  storyChapters = chapters->GetComponentInChildren<StoryChapters>(true);
  chapters_scr.clear();
  for (StoriesChapterController* c : chapters->GetComponentsInChildren<StoriesChapterController>(true)) {
    c->SetEnabled(true);
    chapters_scr.emplace_back(c);
  }
  chapters_animators.clear();
  for (platform::Animator* a : chapters->GetComponentsInChildren<platform::Animator>(true)) {
    a->SetEnabled(true);
    chapters_animators.emplace_back(a);
  }
  if (storyChapters) storyChapters->SetEnabled(true);

  GetEngine().GetLog().Info(">> AnimateViewToChapters " + ColorText(color));
  const platform::Vec3 p = GetTransform()->Position();
  zScr->ZoomToChapter({p.x, p.y}, book_sprite.Get(), color, this);

  // The running fade has to stop first; a fade in and a fade out together would pull the same
  // alpha both ways each frame.
  StopSequence(buttonFade_);
  buttonFade_ = StartSequence(FadeButton(this, false));
  if (bookAnimator) bookAnimator->SetBool(kShowChapters, true);
}

void ReadBookButton::resetBookOptions() {
  if (bookAnimator) bookAnimator->SetBool(kShowChapters, false);
  // A button that is already opaque needs no fade, so a reset without an earlier press starts
  // none.
  if (btn_sprite && btn_sprite->color.a < 1) {
    StopSequence(buttonFade_);
    buttonFade_ = StartSequence(FadeButton(this, true));
  }
  if (!chapters) return;  // no list, or it has already gone
  if (storyChapters) storyChapters->fadeOutChapters();
  StartSequence(CloseList(chapters, storyChapters));
}

// Starts from the current alpha, so a fade reversed halfway covers only the part already done.
// With timeToFade 0.5 and frames of 0.02 s each step is 0.04, 25 frames from end to end; a
// timeToFade of 0 or less finishes in one step.
Sequence ReadBookButton::FadeButton(Ref<ReadBookButton> self, bool in) {
  while (self && self->btn_sprite) {
    platform::Color& c = self->btn_sprite->color;
    if (in ? c.a >= 1 : c.a <= 0) co_return;
    const float step = self->timeToFade > 0 ? self->GetEngine().GetTime().deltaTime / self->timeToFade : 1.0f;
    c.a = std::clamp(in ? c.a + step : c.a - step, 0.0f, 1.0f);
    co_await platform::NextFrame();
  }
}

// Polls the alpha that StoryChapters lowers. Without a StoryChapters there is no fade to wait for
// and the list is destroyed at once.
Sequence ReadBookButton::CloseList(Ref<platform::Object> list, Ref<StoryChapters> sc) {
  while (list && sc && sc->getCanvasAlpha() > 0) co_await platform::NextFrame();
  if (list) list->GetEngine().Destroy(list.Get());
}
