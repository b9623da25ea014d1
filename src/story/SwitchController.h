#pragma once
// The sliding on/off switch of the reading options, used for narration, night mode and
// sleep mode. Its knob sits on the left when the switch is on and on the right when it is
// off; a touch (ToggleSwitch, the switch's button) slides it across at `speed` units per
// second, runs the scene's actions for the new state and, for narration and night mode,
// stores the choice. Toggles are ignored while the knob moves. Main thread only.
//
// The knob's x is its anchored x; its width is its rectangle's width.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIEvent.h"

class SwitchController : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(SwitchController, platform::Behaviour)
  static void Describe(platform::TypeBuilder<SwitchController>& t);

  // What the switch sets: which class-wide flag it starts from and which key it stores.
  enum class CaseSwich { NARRATION = 0, MODE_NIGHT = 1, MODE_SLEEP = 2 };

  CaseSwich caseSwitch = CaseSwich::NARRATION;
  // Run when the switch is turned on, and off; bound in the scene.
  platform::UIEvent<> onEvent;
  platform::UIEvent<> offEvent;
  platform::Ref<platform::RectTransform> circle;  // the knob
  platform::Color colorActived;                   // the knob's colour while on
  platform::Color colorDesactived;                // and while off
  platform::Ref<platform::Image> imgCircle;       // the knob's image, taken at start
  float posX = 0;     // the knob's x as it moves
  float targetX = 0;  // where the knob stops
  float speed = 90;   // units per second
  bool goLeft = false;   // the knob is moving left (turning on)
  bool goRight = false;  // the knob is moving right (turning off)
  bool actived = false;  // the switch is on

  // The switch's button: on to off or off to on, then the actions and the stored value.
  void ToggleSwitch();
  // Logs " - LeftSwitch " and starts the knob moving left by 0.88 knob widths, on colour.
  void SetLeftSwitch();
  // Starts the knob moving right by 0.88 knob widths, off colour.
  void SetRightSwitch();
  // The knob jumps to its off place (0.9 knob widths), off colour.
  void SetNowRightSwitch();
  // Stores n under "NARRATION_MODE " and sets both narration flags to t.
  void SetNarrationMode(int n, bool t);
  // Stores n under "NIGHT_MODE" and sets the night flag to t.
  void SetNightMode(int n, bool t);
  void SetActivedColor();
  void SetDesactivedColor();

  // Takes the knob's image and shows the state of its flag (off: the knob at once on the right).
  void OnStart() override;
  // Moves a travelling knob on.
  void OnUpdate() override;

 private:
  float KnobX() const;
  float KnobWidth() const;
  void MoveKnobTo(float x);
};
