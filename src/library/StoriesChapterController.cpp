/*
 * Handles the touches on a chapter card and shows whether the card is open or locked. OnStart
 * finds the card's parts and sets its state through lockChapter or unlockChapter; a click, or an
 * exit close to the press, leads to ReadChapter. The button's interactable flag carries the state
 * from the first half to the second: ReadChapter asks the button, not isLocked.
 */
#include "library/StoriesChapterController.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/StoryChapters.h"
#include "platform/engine/Engine.h"
#include "story/DialogueController.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/ScreenOverlayHelper.h"

namespace {

// Gives null when the child is missing; Colour then skips that text.
platform::Text* ChildText(platform::Transform* t, const char* name) {
  platform::Transform* child = t->Find(name);
  return child ? child->GetObject()->GetComponent<platform::Text>() : nullptr;
}

}  // namespace

void StoriesChapterController::Describe(platform::TypeBuilder<StoriesChapterController>& t) {
  using T = StoriesChapterController;
  t.Field("chapterNumberInt", &T::chapterNumberInt)
      .Field("isLocked", &T::isLocked)
      .Field("sensitivity", &T::sensitivity)
      .Field("storyChapters", &T::storyChapters)
      .Op("ReadChapter", &T::ReadChapter)
      .Op("lockChapter", &T::lockChapter)
      .Op("unlockChapter", &T::unlockChapter);
}

void StoriesChapterController::OnStart() {
  chapterNumber = ChildText(GetTransform(), kNumber);
  chapterTitle = ChildText(GetTransform(), kTitle);
  pageImage = GetComponent<platform::Image>();
  btn = GetComponent<platform::Button>();
  // Comes after the lookups, because locking and unlocking act on the button, texts and picture
  // found above.
  if (isLocked)
    lockChapter();
  else
    unlockChapter();
}

void StoriesChapterController::lockChapter() {
  if (btn) btn->interactable = false;
  Colour(true);
}

void StoriesChapterController::unlockChapter() {
  if (btn) btn->interactable = true;
  Colour(false);
}

// The settings instance must exist before a card starts, since it is read for each part that was
// found.
void StoriesChapterController::Colour(bool locked) {
  const TavikStoriesGlobalVariables* g = TavikStoriesGlobalVariables::Instance();
  if (chapterNumber) chapterNumber->color = locked ? g->chapterNumberLockedColor : g->chapterNumberNormalColor;
  if (chapterTitle) chapterTitle->color = locked ? g->chapterTitleLockedColor : g->chapterTitleNormalColor;
  if (pageImage) pageImage->color = locked ? g->chapterPageLockedColor : g->chapterPageNormalColor;
}

void StoriesChapterController::ReadChapter() {
  TavikStoriesManager::chapterSelected = chapterNumberInt;
  // A card without a button stops here too, with its number already recorded.
  if (!btn || !btn->IsInteractable()) return;
  TavikStoriesManager* m = TavikStoriesManager::Instance();
  if (m->globalSoundsManager) m->globalSoundsManager->PlayBtn2ClickSound();
  if (m->dialogueCtrl) m->dialogueCtrl->HideCompanionBubble();
  if (storyChapters) storyChapters->fadeOutChapters();
  if (m->screenOverlayHelper) m->screenOverlayHelper->FadeInOverlay();
}

void StoriesChapterController::OnPointerDown(platform::PointerEventData& e) {
  GetEngine().GetLog().Info(">> SCC - Down");
  initPos = e.position;
}

void StoriesChapterController::OnPointerClick(platform::PointerEventData&) {
  GetEngine().GetLog().Info(">> SCC - Click");
  ReadChapter();
}

void StoriesChapterController::OnPointerExit(platform::PointerEventData& e) {
  GetEngine().GetLog().Info(">> SCC - Exit");
  // The comparison is strict. With sensitivity 25 and a press at (100, 100), an exit at (112, 116)
  // is 20 pixels away and reads the chapter; one at (115, 120) is exactly 25 away and does not.
  if (glm::distance(e.position, initPos) < sensitivity) ReadChapter();
}
