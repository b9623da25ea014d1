#pragma once
// The companion's dialogue box on the persistent main canvas: every screen lets the
// companion say one of its lines in it, with the line's clip. It also owns the story
// text's font size, which follows the reading options' font-size slider.
//
// The box is a COMPANION story bubble (bubbleFixer) above the bottom bar. A timed hide
// waits for the clip at its speed plus 2 s; a new line, ShowCompanionBubble or
// HideAllDialogue cancels it. Main thread only.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class TavikStoryBubbleFixer;

class DialogueController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(DialogueController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<DialogueController>& t);

  // ---- set in the scene ----
  platform::Ref<TavikStoryBubbleFixer> bubbleFixer;  // the box's bubble, of kind COMPANION
  platform::Ref<platform::Text> dialogueText;
  platform::Ref<platform::CanvasGroup> allCG, tavikCG;
  platform::Ref<platform::Image> dialogueContainer, dialogueTail;
  platform::Ref<platform::Slider> fontSizeSlider;  // the reading options' font size

  // not copied: computed at start and by the slider
  float fontSizeDiff = 0, fontSizeBase = 0;
  float lastFontSizeSliderValue = 0;
  int initialFontSize = 0;
  bool displayed = false;       // the box is shown
  bool doneParameters = false;  // the box's bubble was set up
  bool firstime = true;

  // The story text's base size from the device class, then the size for the stored
  // slider position.
  void InitialFontSizeBase();
  void ShowCompanionBubble();
  void HideCompanionBubble();
  // Stops the companion's speech and hides the box.
  void HideAllDialogue();
  // The box's alpha jumps to 1 or 0.
  void ShowAllNow();
  void HideAllNow();
  // Shows line namefile (CompanionSentences) and plays "Sounds/" + language + path +
  // namefile through the companion's speech player; with hide, the box goes 2 s after
  // the clip ends (a missing clip: no timed hide).
  void SetDialogueTextAudio(const std::string& path, const std::string& namefile, bool hide);
  // The slider moved: a value other than 0 and other than the stored position sets the
  // story text's size and stores the position.
  void SetFontSizeFromSlider();
  // fontSizeBubbles from the stored slider position: base × (1 + position / 10), truncated.
  void SetFontSizeFromValue();
  void setLastFontSizeSliderValue();
  void SetNightShift();
  void UnsetNightShift();

  void OnStart() override;

 private:
  static platform::Sequence HideLater(platform::Ref<DialogueController> self, float seconds);
  void CancelTimedHide();
  platform::SequenceHandle hide_;  // not copied: the pending timed hide
};
