/*
 * Moves the page with the pointer and fades it by its distance from initPos. A press records where
 * page and pointer were, OnUpdate places the page from those two points while mouseDown holds, and
 * release ends the drag. initPos is the common reference for the fade and the return; it is taken
 * at start, and placed_ tells OnEnable that it is valid.
 */
#include "story/StoryPageController.h"

#include <cmath>

#include "core/TavikStoriesManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"

void StoryPageController::Describe(platform::TypeBuilder<StoryPageController>& tb) {
  using S = StoryPageController;
  tb.Field("paragraph", &S::paragraph)
      .Field("pageNumber", &S::pageNumber)
      .Field("fontSizeBase", &S::fontSizeBase)
      .Field("alterFontSize", &S::alterFontSize)
      .Field("maxFadeDistance", &S::maxFadeDistance)
      .Field("dialogueCtrl", &S::dialogueCtrl)
      .Field("t", &S::t)
      .Field("initPos", &S::initPos)
      .Field("spriteRdr", &S::spriteRdr)
      .Field("txtLang", &S::txtLang)
      .Field("c", &S::c)
      .Field("absTouchDistance", &S::absTouchDistance)
      .Field("mouseDown", &S::mouseDown)
      .Field("startMousePos", &S::startMousePos)
      .Field("startPos", &S::startPos);
}

void StoryPageController::OnCreate() {
  t = GetTransform();
  // Without a manager the field keeps the value the scene gave it.
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) dialogueCtrl = manager->dialogueCtrl;
  txtLang = GetComponent<TextLanguage>();
}

void StoryPageController::OnStart() {
  initPos = GetTransform()->Position();
  placed_ = true;
  spriteRdr = GetComponent<platform::SpriteRenderer>();
  if (spriteRdr) c = spriteRdr->color;
  if (DialogueController* box = dialogueCtrl.Get()) box->ShowCompanionBubble();
}

void StoryPageController::OnEnable() {
  GetEngine().GetLog().Info(">> StoryPageController - OnEnable");
  // Before its start the resting place is not known yet: it is where the page is.
  if (placed_) GetTransform()->SetPosition(initPos);
}

// Without a main camera the raw pointer coordinates are used, so one pointer unit then drags the
// page by one world unit.
platform::Vec3 StoryPageController::PointerWorld() const {
  const platform::Vec2 p = GetEngine().GetService<platform::Input>().PointerPosition();
  const platform::Camera* camera = platform::Camera::Main();
  return camera ? camera->ScreenToWorldPoint({p.x, p.y, 0}) : platform::Vec3{p.x, p.y, 0};
}

void StoryPageController::OnTouchDown() {
  GetEngine().GetLog().Info("- OnPointerDown");
  mouseDown = true;
  // Page and pointer positions are taken together, so the page keeps its offset from the finger
  // instead of jumping to it.
  startPos = GetTransform()->Position();
  startMousePos = PointerWorld();
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) {
    if (manager->readingOptionsCtrl) manager->readingOptionsCtrl->HideReadingOptionsView();
    if (manager->languageOptionsCtrl) manager->languageOptionsCtrl->HideLanguageOptionsView();
  }
}

void StoryPageController::OnTouchUp() {
  GetEngine().GetLog().Info("- OnPointerUp");
  mouseDown = false;
  if (!spriteRdr) return;
  GetTransform()->SetPosition(initPos);
  c = {1, 1, 1, 1};
  spriteRdr->color = c;
}

void StoryPageController::OnUpdate() {
  platform::Transform& tr = *GetTransform();
  if (mouseDown) {
    platform::Vec3 at = tr.Position();
    // Worked out from the press, not from the last frame, so errors do not add up: a page at 1,
    // pressed at 2 with the pointer now at 3.5, goes to 2.5. Its y and z stay.
    at.x = startPos.x + (PointerWorld().x - startMousePos.x);
    tr.SetPosition(at);
  }
  // Measured after the move, so the fade matches this frame's position, and from initPos, not from
  // where the press began.
  absTouchDistance = std::fabs(initPos.x - tr.Position().x);
  if (platform::SpriteRenderer* sprite = spriteRdr.Get()) {
    c = sprite->color;
    // With maxFadeDistance 4, a distance of 1 gives 0.75. A maxFadeDistance of 0 never reaches the
    // division, since no distance is below it.
    c.a = absTouchDistance < maxFadeDistance ? (maxFadeDistance - absTouchDistance) / maxFadeDistance : 0;
    sprite->color = c;
  }
}
