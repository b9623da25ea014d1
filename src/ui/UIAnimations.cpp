/*
 * Moves a panel by its anchored position, one step per OnUpdate. The Begin methods raise go and a
 * direction flag; OnUpdate moves the panel and, on arrival, clears both and has Rest take the new
 * posY and targetY.
 */
#include "ui/UIAnimations.h"

#include "platform/engine/Engine.h"

using platform::Vec2;
using platform::Vec3;

void UIAnimations::Describe(platform::TypeBuilder<UIAnimations>& t) {
  using U = UIAnimations;
  t.Field("rect", &U::rect)
      .Field("speed", &U::speed)
      .Field("posY", &U::posY)
      .Field("targetY", &U::targetY)
      .Field("go", &U::go)
      .Field("hideToUp", &U::hideToUp)
      .Field("hideToDown", &U::hideToDown)
      .Op("BeginShowDown", &U::BeginShowDown)
      .Op("BeginHideUp", &U::BeginHideUp);
}

void UIAnimations::OnStart() {
  if (!rect) rect = dynamic_cast<platform::RectTransform*>(GetTransform());
  if (platform::RectTransform* r = rect.Get()) Rest(r->AnchoredPosition().y);
}

void UIAnimations::Rest(float y) {
  posY = y;
  targetY = posY + (rect ? rect->GetRect().height : 0);
}

void UIAnimations::BeginShowDown() {
  if (go) return;
  hideToDown = true;
  go = true;
}

// During a slide down this jump puts y at 0, so the next OnUpdate ends that slide; a running slide
// up starts over from 0.
void UIAnimations::BeginHideUp() {
  if (!go) {
    hideToUp = true;
    go = true;
  }
  if (platform::RectTransform* r = rect.Get()) r->SetAnchoredPosition({0, 0});
}

void UIAnimations::OnUpdate() {
  platform::RectTransform* r = rect.Get();
  if (!go || !r) return;
  // The panel's up axis, in its parent's plane.
  const Vec3 up = r->LocalRotation() * Vec3(0, 1, 0);
  const float distance = speed * GetEngine().GetTime().deltaTime;
  if (hideToUp) {
    if (r->AnchoredPosition().y < targetY) r->SetAnchoredPosition(r->AnchoredPosition() + Vec2(up) * distance);
    // Tested after the move, so the slide ends in the frame it arrives. Any overshoot stays and
    // becomes the new posY.
    if (r->AnchoredPosition().y >= targetY) {
      go = hideToUp = false;
      Rest(r->AnchoredPosition().y);
    }
  }
  if (hideToDown) {
    if (r->AnchoredPosition().y > 0) r->SetAnchoredPosition(r->AnchoredPosition() - Vec2(up) * distance);
    if (r->AnchoredPosition().y <= 0) {
      // Also clears the x that a tilted up axis has added.
      r->SetAnchoredPosition({0, 0});
      go = hideToDown = false;
      Rest(0);
    }
  }
}
