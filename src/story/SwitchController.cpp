/*
 * Keeps the switch's state, its knob and the stored setting together. ToggleSwitch picks a target
 * and a direction flag through SetLeftSwitch or SetRightSwitch, runs the event and stores the
 * choice; OnUpdate then moves the knob until the flag clears. The slides are relative to where the
 * knob stands, while SetNowRightSwitch uses a fixed place. For sleep mode a toggle runs the events
 * but stores nothing itself.
 */
#include "story/SwitchController.h"

#include <algorithm>

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"

using M = TavikStoriesManager;

void SwitchController::Describe(platform::TypeBuilder<SwitchController>& t) {
  using S = SwitchController;
  t.Field("caseSwitch", &S::caseSwitch)
      .Field("onEvent", &S::onEvent)
      .Field("offEvent", &S::offEvent)
      .Field("circle", &S::circle)
      .Field("colorActived", &S::colorActived)
      .Field("colorDesactived", &S::colorDesactived)
      .Field("imgCircle", &S::imgCircle)
      .Field("posX", &S::posX)
      .Field("targetX", &S::targetX)
      .Field("speed", &S::speed)
      .Field("goLeft", &S::goLeft)
      .Field("goRight", &S::goRight)
      .Field("actived", &S::actived)
      .Op("ToggleSwitch", &S::ToggleSwitch)
      .Op("SetLeftSwitch", &S::SetLeftSwitch)
      .Op("SetRightSwitch", &S::SetRightSwitch)
      .Op("SetNowRightSwitch", &S::SetNowRightSwitch)
      .Op("SetActivedColor", &S::SetActivedColor)
      .Op("SetDesactivedColor", &S::SetDesactivedColor);
}

// Without a knob, x and width both read 0, so a slide's target equals its start and the next
// OnUpdate clears the flag.
float SwitchController::KnobX() const { return circle ? circle->AnchoredPosition().x : 0.0f; }

float SwitchController::KnobWidth() const { return circle ? circle->GetRect().width : 0.0f; }

void SwitchController::MoveKnobTo(float x) {
  if (platform::RectTransform* knob = circle.Get()) knob->SetAnchoredPosition({x, knob->AnchoredPosition().y});
}

void SwitchController::OnStart() {
  if (circle) imgCircle = circle->GetObject()->GetComponent<platform::Image>();
  bool on = false;
  switch (caseSwitch) {
    case CaseSwich::NARRATION: on = M::NARRATION_MODE_APP; break;
    case CaseSwich::MODE_NIGHT: on = M::NIGHT_MODE_APP; break;
    case CaseSwich::MODE_SLEEP: on = M::SLEEP_MODE_APP; break;
  }
  actived = on;
  // An on switch keeps the knob position and colour it has in the scene. No event runs here, so
  // starting up does not repeat the switch's actions.
  if (!on) SetNowRightSwitch();
}

void SwitchController::ToggleSwitch() {
  // A slide begun halfway would measure its target from a passing x and leave the knob off its two
  // places.
  if (goLeft || goRight) return;  // the knob is still on its way
  if (actived) {
    SetRightSwitch();
    offEvent.Invoke();
    // The event has already run, so its actions still found the old flag and actived. The stored
    // number is 2 for off and 1 for on.
    if (caseSwitch == CaseSwich::NARRATION) SetNarrationMode(2, false);
    if (caseSwitch == CaseSwich::MODE_NIGHT) SetNightMode(2, false);
    actived = false;
  } else {
    // The slide is set up before the event, so an action that calls SetNowRightSwitch replaces its
    // target.
    SetLeftSwitch();
    onEvent.Invoke();
    if (caseSwitch == CaseSwich::NARRATION) SetNarrationMode(1, true);
    if (caseSwitch == CaseSwich::MODE_NIGHT) SetNightMode(1, true);
    actived = true;
  }
}

void SwitchController::SetLeftSwitch() {
  GetEngine().GetLog().Info(" - LeftSwitch ");
  posX = KnobX();
  // A knob 50 wide standing at 45 gets the target 45 − 44 = 1.
  targetX = posX - KnobWidth() * 0.88f;
  goLeft = true;
  SetActivedColor();
}

void SwitchController::SetRightSwitch() {
  posX = KnobX();
  // The same distance as the left slide, so an on and off pair brings the knob back: 1 + 44 = 45
  // for a width of 50.
  targetX = posX + KnobWidth() * 0.88f;
  goRight = true;
  SetDesactivedColor();
}

void SwitchController::SetNowRightSwitch() {
  // Does not depend on the knob's present x: a width of 50 gives 45. A direction flag still set is
  // cleared by the next OnUpdate, which finds the knob on its target.
  targetX = KnobWidth() * 0.9f;
  SetDesactivedColor();
  posX = targetX;
  MoveKnobTo(targetX);
}

void SwitchController::OnUpdate() {
  if (!goLeft && !goRight) return;
  // The knob is read every frame rather than carried in posX, because an action of the
  // toggle may make it jump (the sleep overlay's SetNowRightSwitch) while it travels.
  // It stops exactly on the target, so a long run of toggles does not drift.
  const float step = speed * GetEngine().GetTime().deltaTime;
  const float x = KnobX();
  if (goRight) {
    // At speed 90 a frame of 0.02 s is a step of 1.8; from 44 towards 45 the min gives 45, and
    // goRight clears.
    if (x < targetX) MoveKnobTo(std::min(x + step, targetX));
    posX = KnobX();
    goRight = posX < targetX;
  } else {
    if (x > targetX) MoveKnobTo(std::max(x - step, targetX));
    posX = KnobX();
    goLeft = posX > targetX;
  }
}

// n and t must agree, as ToggleSwitch passes them: 1 with true, 2 with false.
void SwitchController::SetNarrationMode(int n, bool t) {
  GetEngine().Prefs().SetInt(M::NARRATION_MODE, n);
  M::NARRATION_MODE_APP = t;
  M::ACTIVED_NARRATION_MODE_APP = t;
}

void SwitchController::SetNightMode(int n, bool t) {
  GetEngine().Prefs().SetInt(M::NIGHT_MODE, n);
  M::NIGHT_MODE_APP = t;
}

void SwitchController::SetActivedColor() {
  if (imgCircle) imgCircle->color = colorActived;
}

void SwitchController::SetDesactivedColor() {
  // A knob without an image still slides; only the colour change is skipped.
  if (imgCircle) imgCircle->color = colorDesactived;
}
