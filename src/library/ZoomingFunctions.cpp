/*
 * Moves the library camera between the shelf, one book and its chapter list, and brings colliders,
 * top bar, title, companion and sounds in line with the view. A view method first stores its
 * targets in orthographicSize and galleryCanMove, then starts sequences that read them frame by
 * frame. The handles of the running sequences are kept so that a new move can stop its
 * predecessor. ZoomToLibrary relies on what the zooms left behind: firstTouchLibrary from
 * ZoomToBook, hiddenBook and lastReadBookOptions from ZoomToChapter.
 */
#include "library/ZoomingFunctions.h"

#include <algorithm>
#include <cmath>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/MoveBooks.h"
#include "library/ReadBookButton.h"
#include "library/StoryGalleryController.h"
#include "platform/engine/Engine.h"
#include "story/DialogueController.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/TitleAdapter.h"

using platform::Color;
using platform::Ref;
using platform::Sequence;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kCompanionPath = "/Companion/";
constexpr const char* kReadButton = "button";
constexpr float kLanded = 1e-5f;  // colour channels: far below a shade

GlobalSoundsManager* Sounds() { return TavikStoriesManager::Instance()->globalSoundsManager.Get(); }

// How far apart two colours are: the sum of the four channels' differences.
float Apart(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// f is not clamped here; MoveColor hands in a factor it has already held to 0 to 1.
Color Lerp(const Color& a, const Color& b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// A book sprite's "_Alpha"; a material without it draws opaque.
float AlphaOf(platform::SpriteRenderer& s) {
  platform::Material* m = s.GetMaterial();
  return m->HasFloat(ZoomingFunctions::kAlpha) ? m->GetFloat(ZoomingFunctions::kAlpha) : 1.0f;
}

}  // namespace

void ZoomingFunctions::Describe(platform::TypeBuilder<ZoomingFunctions>& t) {
  using T = ZoomingFunctions;
  // The references and book lists are left out because OnCreate and OnStart find them again. An op
  // is looked up by its string, as Animator::FireEvents does with an event's function name, so a
  // changed string cuts off whatever calls it by the old one.
  t.Field("libraryPosition", &T::libraryPosition)
      .Field("bookViewYFix", &T::bookViewYFix)
      .Field("chapterPositionFix", &T::chapterPositionFix)
      .Field("libraryViewOrthographicSize", &T::libraryViewOrthographicSize)
      .Field("bookViewOrthographicSize", &T::bookViewOrthographicSize)
      .Field("chaptersViewOrthographicSize", &T::chaptersViewOrthographicSize)
      .Field("timeToZoom", &T::timeToZoom)
      .Field("libraryActiveIcon", &T::libraryActiveIcon)
      .Field("libraryInactiveIcon", &T::libraryInactiveIcon)
      .Field("storyGalleryController", &T::storyGalleryController)
      .Op("ZoomToLibrary", &T::ZoomToLibrary)
      .Op("lockZoom", &T::lockZoom)
      .Op("unlockZoom", &T::unlockZoom)
      .Op("resetBooksBoxColliders", &T::resetBooksBoxColliders)
      .Op("disableBooksBoxColliders", &T::disableBooksBoxColliders)
      .Op("ShowUITop", &T::ShowUITop)
      .Op("ShowLibrayOnlyUITop", &T::ShowLibrayOnlyUITop)
      .Op("setCameraColor", &T::setCameraColor)
      .Op("updateCameraPosition", &T::updateCameraPosition)
      .Op("updateCameraZoom", &T::updateCameraZoom);
}

void ZoomingFunctions::OnCreate() {
  // Emptying the lists first keeps a second run from entering the books twice.
  books.clear();
  booksColliders.clear();
  booksMoveScr.clear();
  for (platform::Object* o : GetEngine().FindGameObjectsWithTag(kBookTag)) {
    auto* collider = o->GetComponent<platform::BoxCollider2D>();
    auto* move = o->GetComponent<MoveBooks>();
    if (!collider || !move) {
      GetEngine().GetLog().Warning("ZoomingFunctions: the book " + o->Name() +
                                   " has no 2D box collider or no MoveBooks and is left out of the shelf");
      continue;
    }
    // The three lists grow together, after both components were found, so one index means the same
    // book in all of them.
    books.emplace_back(o);
    booksColliders.emplace_back(collider);
    booksMoveScr.emplace_back(move);
  }
}

void ZoomingFunctions::OnStart() {
  GetEngine().GetLog().Info("Start Zooming Function");
  cam = GetComponent<platform::Camera>();
  t = GetTransform();
  // The target starts as the camera's own size, so a size move before the first zoom ends at once
  // instead of easing towards 0.
  if (cam) orthographicSize = cam->orthographicSize;
  TavikStoriesGlobalVariables* settings = TavikStoriesGlobalVariables::Instance();
  libraryBtn = settings->homeLibraryBtn;
  ui_top = settings->UITop;
  homeTitleAdapter = settings->homeTitleAdapter;
  dialogueCtrl = TavikStoriesManager::Instance()->dialogueCtrl;
  // Class-wide: a list or a press of the last library (before the reader) is not this one's.
  TavikStoriesManager::chaptersOpened = false;
  StoryGalleryController::mouseDown = false;

  // The library view's own look, also after the reader, which leaves the persistent top
  // bar's icon and title as the chapter view had them.
  SetLibraryIcon(true);
  if (homeTitleAdapter) homeTitleAdapter->fitToText();

  const char* greeting = GetEngine().GetRandom().Range(0, 2) == 0 ? "companion_hello_discover_redcap"
                                                                  : "companion_hello_go_to_read";
  if (dialogueCtrl) {
    dialogueCtrl->SetDialogueTextAudio(kCompanionPath, greeting, false);
    dialogueCtrl->ShowCompanionBubble();
  }
}

// ---- the views ----

void ZoomingFunctions::ZoomToBook(Vec2 bookPosition, MoveBooks* mvBookScr) {
  // MovePosition reads galleryCanMove when it ends, so the flag keeps the shelf drag off after the
  // camera has arrived. firstTouchLibrary lets the next ZoomToLibrary run.
  galleryCanMove = false;
  firstTouchLibrary = true;
  // The size target must be in place before updateCameraPosition, which also starts the size move:
  // MoveSize ends at once if the camera already has the size it finds there.
  orthographicSize = bookViewOrthographicSize;
  updateCameraPosition({bookPosition.x, bookPosition.y + bookViewYFix});
  SetLibraryIcon(false);
  if (mvBookScr) {
    const Vec3 from = mvBookScr->getInitPosition();
    for (const Ref<MoveBooks>& m : booksMoveScr)
      if (m && m.Get() != mvBookScr) m->MoveAwayFromPosition(from);
  }
  // One book at a time: a tap on another during the zoom would start a second zoom.
  disableBooksBoxColliders();
  if (homeTitleAdapter) homeTitleAdapter->fitToIcon();
  if (GlobalSoundsManager* s = Sounds()) s->PlayBtn2ClickSound();
}

void ZoomingFunctions::ZoomToChapter(Vec2 bookPosition, platform::SpriteRenderer* book_sprite, Color color,
                                     ReadBookButton* readBookOptions) {
  orthographicSize = chaptersViewOrthographicSize;
  lastReadBookOptions = readBookOptions;
  updateCameraPosition(bookPosition + chapterPositionFix);
  SetLibraryIcon(false);
  ShowLibrayOnlyUITop();
  if (book_sprite) {
    // Remembered so that ZoomToLibrary can show the same sprite again. A running fade is stopped
    // first, or two fades would pull the alpha in turn.
    hiddenBook = book_sprite;
    StopSequence(bookFade_);
    bookFade_ = StartSequence(FadeBook(this, hiddenBook, false));
  }
  setCameraColor(color);
  if (dialogueCtrl) dialogueCtrl->HideCompanionBubble();
  if (GlobalSoundsManager* s = Sounds()) s->PlayBookOpenSound();
}

void ZoomingFunctions::ZoomToLibrary() {
  if (!firstTouchLibrary) return;
  galleryCanMove = true;
  firstTouchLibrary = false;
  orthographicSize = libraryViewOrthographicSize;
  // The way back is vertical: keeping the camera's x leaves the shelf scrolled where it was. From
  // (7.5, 1.2) with a library y of 0 the target is (7.5, 0).
  libraryPosition.x = GetTransform()->Position().x;
  updateCameraPosition(libraryPosition);
  resetBooksBoxColliders();
  SetLibraryIcon(true);
  ShowUITop();
  for (const Ref<MoveBooks>& m : booksMoveScr)
    if (m) m->MoveToInitPosition();
  if (dialogueCtrl) dialogueCtrl->SetDialogueTextAudio(kCompanionPath, "companion_go_to_read", false);
  if (homeTitleAdapter) homeTitleAdapter->fitToText();

  // An alpha below 1 tells that the chapter view hid the sprite. Once FadeBook has brought it back
  // to 1, a later return from a plain book view stops here and leaves the background and the read
  // button's options alone.
  if (!hiddenBook || AlphaOf(*hiddenBook) >= 1) return;  // back from the book view only
  StopSequence(bookFade_);
  bookFade_ = StartSequence(FadeBook(this, hiddenBook, true));
  const TavikStoriesGlobalVariables* settings = TavikStoriesGlobalVariables::Instance();
  // Takes back the book's colour that ZoomToChapter gave the background.
  setCameraColor(TavikStoriesManager::NIGHT_MODE_APP ? settings->storySceneNightBGColor : settings->storySceneBGColor);
  ShowUITop();
  if (lastReadBookOptions) lastReadBookOptions->resetBookOptions();
}

// ---- the steps ----

void ZoomingFunctions::lockZoom() {
  // The flag alone would merely pause a move under way in MovePosition, which would then pull the
  // camera on after unlockZoom; hence the stop. A running size move does not look at the flag and
  // goes on to its target.
  zoomLock = true;
  StopSequence(cameraPostionRoutine);
  disableBooksBoxColliders();
}

void ZoomingFunctions::unlockZoom() {
  // The stopped position move is not resumed; the camera stays where it is until the next call
  // that moves it.
  zoomLock = false;
  resetBooksBoxColliders();
}

void ZoomingFunctions::resetBooksBoxColliders() {
  for (const Ref<platform::BoxCollider2D>& c : booksColliders)
    if (c) c->SetEnabled(true);
  // With the books open to taps again, their read buttons must not catch them. A book without that
  // child is passed over.
  for (const Ref<platform::Object>& b : books) {
    platform::Transform* button = b ? b->GetTransform()->Find(kReadButton) : nullptr;
    if (!button) continue;
    for (platform::Collider* c : button->GetObject()->GetComponents<platform::Collider>()) c->SetEnabled(false);
  }
}

void ZoomingFunctions::disableBooksBoxColliders() {
  for (const Ref<platform::BoxCollider2D>& c : booksColliders)
    if (c) c->SetEnabled(false);
}

void ZoomingFunctions::ShowUITop() {
  // Animator::SetBool just stores the value; the bar changes when a later Step finds a transition
  // whose conditions hold.
  if (ui_top) ui_top->SetBool("show", true);
  GetEngine().GetLog().Warning("ShowUITop ()");
  if (homeTitleAdapter) homeTitleAdapter->BeginFadeInAll();
}

void ZoomingFunctions::ShowLibrayOnlyUITop() {
  if (ui_top) ui_top->SetBool("show", false);
  if (homeTitleAdapter) homeTitleAdapter->BeginFadeOutAll();
}

void ZoomingFunctions::setCameraColor(Color c) {
  StopSequence(cameraColor);
  cameraColor = StartSequence(MoveColor(this, c));
}

void ZoomingFunctions::updateCameraPosition(Vec2 position) {
  if (zoomLock) return;
  StopSequence(cameraPostionRoutine);
  // The camera keeps its z; a view sets x and y.
  const Vec3 target{position.x, position.y, GetTransform()->Position().z};
  cameraPostionRoutine = StartSequence(MovePosition(this, target));
  updateCameraZoom();
}

void ZoomingFunctions::updateCameraZoom() {
  StopSequence(orthographicSizeInterpolation);
  orthographicSizeInterpolation = StartSequence(MoveSize(this));
}

void ZoomingFunctions::SetLibraryIcon(bool active) {
  if (libraryBtn) libraryBtn->sprite = active ? libraryActiveIcon : libraryInactiveIcon;
}

void ZoomingFunctions::SetGalleryDrag(bool on) {
  if (storyGalleryController) storyGalleryController->SetEnabled(on);
}

// ---- the sequences ----

Sequence ZoomingFunctions::MovePosition(Ref<ZoomingFunctions> self, Vec3 target) {
  // self is a Ref passed by value, so it lives in the coroutine's own frame and can be tested
  // after a wait, when the component may be gone.
  if (!self) co_return;
  // The drag stays off while the camera eases. A move that is replaced does not reach its last
  // line, but its successor does and restores the drag.
  self->SetGalleryDrag(false);
  float elapsed = 0;
  // Eases out and stops after a quarter of timeToZoom, wherever the camera then is.
  while (self && elapsed < self->timeToZoom * 0.25f) {
    if (!self->zoomLock) {
      elapsed += self->GetEngine().GetTime().deltaTime;
      platform::Transform* tr = self->GetTransform();
      // The fraction applies to the way still left, so the steps compound. With timeToZoom 2.4 at
      // 60 frames a second, about 36 steps take 1/144, 2/144 and so on up to 36/144 of the rest,
      // which leaves under 1 % of the way.
      tr->SetPosition(glm::mix(tr->Position(), target, elapsed / self->timeToZoom));
    }
    co_await platform::NextFrame();
  }
  if (self) self->SetGalleryDrag(self->galleryCanMove);
}

Sequence ZoomingFunctions::MoveSize(Ref<ZoomingFunctions> self) {
  float elapsed = 0;
  for (;;) {
    platform::Camera* c = self ? self->cam.Get() : nullptr;
    // Both sizes are read afresh in each pass, so a running move follows a target changed
    // meanwhile.
    if (!c || c->orthographicSize == self->orthographicSize) co_return;
    elapsed += self->GetEngine().GetTime().deltaTime;
    // A timeToZoom of 0 or less gives 1: the size lands in the first step and nothing is divided
    // by zero.
    const float f = self->timeToZoom > 0 ? std::clamp(elapsed / self->timeToZoom, 0.0f, 1.0f) : 1.0f;
    c->orthographicSize += (self->orthographicSize - c->orthographicSize) * f;
    // Adding the difference can miss the target by a rounding error, and the loop ends on exact
    // equality, so the last step assigns it.
    if (f >= 1) c->orthographicSize = self->orthographicSize;
    co_await platform::NextFrame();
  }
}

Sequence ZoomingFunctions::MoveColor(Ref<ZoomingFunctions> self, Color target) {
  for (;;) {
    platform::Camera* c = self ? self->cam.Get() : nullptr;
    if (!c || c->backgroundColor == target) co_return;
    // At 60 frames a second this is 1/30 of the remaining difference; a frame of half a second or
    // more gives 1 and finishes in one step.
    const float f = std::clamp(2 * self->GetEngine().GetTime().deltaTime, 0.0f, 1.0f);
    Color next = Lerp(c->backgroundColor, target, f);
    // Close to the target the eased step rounds to no progress (or crawls through tiny
    // values towards a zero channel): there it lands.
    const float left = Apart(next, target);
    // A frame time of 0 makes no progress either; f > 0 keeps that from being taken for the
    // landing, which would jump straight to the target.
    if (f > 0 && (left >= Apart(c->backgroundColor, target) || left < kLanded)) next = target;
    c->backgroundColor = next;
    co_await platform::NextFrame();
  }
}

Sequence ZoomingFunctions::FadeBook(Ref<ZoomingFunctions> self, Ref<platform::SpriteRenderer> s, bool show) {
  while (self && s) {
    // Read back from the material in each pass and changed by 1 per second, so a fade starts from
    // wherever the last one stopped: after a hide cut off at 0.4, the show takes 0.6 s.
    float a = AlphaOf(*s);
    if (show ? a >= 1 : a <= 0) co_return;
    const float dt = self->GetEngine().GetTime().deltaTime;
    a = std::clamp(show ? a + dt : a - dt, 0.0f, 1.0f);
    s->GetMaterial()->SetFloat(kAlpha, a);
    co_await platform::NextFrame();
  }
}
