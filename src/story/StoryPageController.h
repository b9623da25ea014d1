#pragma once
// One page of a StoryManager's set: a sprite with a collider that the finger drags
// sideways, fading as it goes from its place (transparent at maxFadeDistance world units
// or more), and that returns opaque to its place when let go. Pressing it closes the
// reading options and the language window; when it starts it shows the companion's
// dialogue box. Main thread only.

#include "core/TextLanguage.h"
#include "story/DialogueController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/gestures/SwipeDetector.h"

class StoryPageController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoryPageController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoryPageController>& t);

  // ---- set in the scene ----
  int paragraph = 0;
  int pageNumber = 1;  // 1 for the page shown first
  int fontSizeBase = 0, alterFontSize = 0;  // scene values no code reads
  float maxFadeDistance = 4;

  // ---- taken at creation and start ----
  platform::Ref<DialogueController> dialogueCtrl;  // the manager's dialogue box
  platform::Ref<platform::Transform> t;
  platform::Vec3 initPos{0, 0, 0};
  platform::Ref<platform::SpriteRenderer> spriteRdr;
  platform::Ref<TextLanguage> txtLang;
  platform::Color c{1, 1, 1, 1};

  // ---- the drag ----
  float absTouchDistance = 0;
  bool mouseDown = false;
  platform::Vec3 startMousePos{0, 0, 0};
  platform::Vec3 startPos{0, 0, 0};

  void OnSwipe(platform::SwipeDirection, float) {}

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnTouchDown() override;
  void OnTouchUp() override;
  // The drag, then the fade by distance.
  void OnUpdate() override;

 private:
  platform::Vec3 PointerWorld() const;
  bool placed_ = false;  // not copied: initPos was taken
};
