#pragma once
// What the two option windows of the reader share (the reading options and the language
// window are twins): opening and closing by a fade of the window's canvas group, and the
// night colours of its images and labels. Main thread only.
//
// Open or closed: the group takes touches (interactable and blocking) exactly while the
// window is open. Each change stops the running fade and starts one towards the new state
// from the current alpha, by frame time × 1000 ÷ fadeMilliseconds a frame; the window's
// object stays active at alpha 0 once closed. Disabling the component closes the window
// at once (alpha 0).

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TavikCanvasGroup.h"

class OptionsWindow : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(OptionsWindow, platform::Behaviour)
  static void Describe(platform::TypeBuilder<OptionsWindow>& b);

  // Images recoloured in night mode; set in the scene.
  std::vector<platform::Ref<platform::Image>> UIImages;
  // Every text label under the window (inactive ones included), collected at start.
  std::vector<platform::Ref<platform::Text>> texts;
  platform::Ref<platform::Transform> t;  // the window's transform, from start
  // Time of a full fade; at start, animationsSpeedInMilliseconds of the global settings.
  float fadeMilliseconds = 200;
  bool show = false;               // the window is open
  platform::SequenceHandle fade;  // the fade started last, it may have ended (not copied: a run)

  // The images take containerNightShiftColor and the labels textNightShiftColor.
  virtual void SetNightShift();
  // The images take containerColor and the labels textNormalColor.
  virtual void UnsetNightShift();

  void OnStart() override;
  void OnDisable() override;

 protected:
  // The window's object and its fade, as each window names them.
  virtual platform::Object* WindowObject() const = 0;
  virtual TavikCanvasGroup* WindowFade() const = 0;
  // Whether a change may start its fade now.
  virtual bool MayStartFade() const = 0;

  // Flips show, activating the window's object when it opens, and fades.
  void ToggleView();
  // Closes and fades.
  void HideView();

 private:
  void Animate();
  void TakeTouches(bool on) const;
  void Recolor(const platform::Color& container, const platform::Color& text) const;
};
