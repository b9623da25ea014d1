/*
 * Tells a tap on a book from a drag and zooms to the book on a tap. OnTouchDown keeps the world
 * point of the press; OnTouchUp goes through its reasons to ignore the release before it changes
 * the shelf, the colliders or the selected story.
 */
#include "library/ZoomToBook.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/BookGalleryData.h"
#include "library/MoveBooks.h"
#include "library/StoryGalleryController.h"
#include "library/ZoomingFunctions.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "story/DialogueController.h"

using platform::Vec3;

void ZoomToBook::Describe(platform::TypeBuilder<ZoomToBook>& t) { t.Field("readBtn", &ZoomToBook::readBtn); }

void ZoomToBook::OnStart() {
  // Taken once at start, so a later slide by MoveBooks does not shift the point the camera zooms
  // to.
  const Vec3 p = GetTransform()->Position();
  zoommingPosition = {p.x, p.y};
  if (platform::Camera* main = platform::Camera::Main()) zoomingFunctions = main->GetComponent<ZoomingFunctions>();
  col = GetComponent<platform::Collider>();
  moveBookScr = GetComponent<MoveBooks>();
  bookGalleryData = GetComponent<BookGalleryData>();
  dialogueCtrl = TavikStoriesManager::Instance()->dialogueCtrl;
  // The child is looked up only when the scene has not set a collider.
  if (!readBtn) {
    if (platform::Transform* button = GetTransform()->Find("button"))
      readBtn = button->GetObject()->GetComponent<platform::Collider>();
  }
}

Vec3 ZoomToBook::PointerWorld() const {
  const platform::Camera* cam = platform::Camera::Main();
  if (!cam) return {0, 0, 0};
  const platform::Vec2 p = GetEngine().GetService<platform::Input>().PointerPosition();
  return cam->ScreenToWorldPoint({p.x, p.y, 0});
}

void ZoomToBook::OnTouchDown() { downTouchPos = PointerWorld(); }

void ZoomToBook::OnTouchUp() {
  if (TavikStoriesManager::chaptersOpened) return;
  ZoomingFunctions* zoom = zoomingFunctions.Get();
  StoryGalleryController* gallery = zoom ? zoom->storyGalleryController.Get() : nullptr;
  if (!gallery && zoom) gallery = zoom->GetComponent<StoryGalleryController>();
  // A drag that ends on a book is the shelf's, not a tap on the book.
  if (gallery && gallery->IsDragging()) return;
  upTouchPos = PointerWorld();
  // World units, as both points come from PointerWorld; a distance equal to the limit still counts
  // as a tap.
  if (glm::distance(upTouchPos, downTouchPos) > TavikStoriesGlobalVariables::Instance()->touchSensitivity) return;
  if (!zoom) return;
  // Ends the shelf's press here, or StoryGalleryController::OnUpdate could go on treating it as
  // held and drag the camera.
  StoryGalleryController::mouseDown = false;
  // The book's own collider goes off and the read button's comes on, so touches pass from the book
  // to its button.
  if (col) col->SetEnabled(false);
  zoom->ZoomToBook(zoommingPosition, moveBookScr.Get());
  if (readBtn) readBtn->SetEnabled(true);
  if (dialogueCtrl) dialogueCtrl->SetDialogueTextAudio("/Companion/", "companion_you_know_redcap_like_read", false);
  if (bookGalleryData) TavikStoriesManager::Instance()->SetStorySelected(bookGalleryData->bookPrefab);
}
