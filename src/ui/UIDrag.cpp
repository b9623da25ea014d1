#include "ui/UIDrag.h"

#include "activities/draw/DDrawer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace {
// Bounds in the order tested: below lo gives lo, else above hi gives hi. An element
// smaller than the screen (scale below 1) has lo above hi and lands on one of them.
float Bound(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

void UIDrag::Describe(platform::TypeBuilder<UIDrag>& t) {
  t.Field("IgnoreGuiFingers", &UIDrag::IgnoreGuiFingers)
      .Field("RequiredFingerCount", &UIDrag::RequiredFingerCount)
      .Field("RequiredSelectable", &UIDrag::RequiredSelectable)
      .Field("Camera", &UIDrag::Camera);
}

// The gesture service follows fingers from their press on, so it must exist before the
// first drag.
void UIDrag::OnCreate() { GetEngine().GetService<platform::FingerGestures>(); }

void UIDrag::OnStart() {
  if (!RequiredSelectable) RequiredSelectable = GetComponent<platform::FingerSelectable>();
}

void UIDrag::OnUpdate() {
  const platform::FingerSelectable* selectable = RequiredSelectable.Get();
  if (selectable && !selectable->IsSelected()) return;
  const auto fingers =
      GetEngine().GetService<platform::FingerGestures>().GetFingers(IgnoreGuiFingers, RequiredFingerCount, selectable);
  if (fingers) DDrawer::cancel_stroke = true;
  Translate(fingers ? platform::FingerGestures::ScreenDelta(*fingers) : platform::Vec2(0, 0));
}

void UIDrag::Translate(platform::Vec2 d) {
  if (!Camera && !platform::Camera::Main()) return;
  platform::Transform* t = GetTransform();
  platform::Vec3 p = t->Position() + platform::Vec3(d.x, d.y, 0);
  const platform::Device& device = GetEngine().GetDevice();
  const auto halfW = static_cast<float>(device.ScreenWidth() / 2);
  const auto halfH = static_cast<float>(device.ScreenHeight() / 2);
  const platform::Vec3 s = t->LocalScale();
  p.x = Bound(p.x, halfW - (s.x - 1) * halfW, halfW + (s.x - 1) * halfW);
  p.y = Bound(p.y, halfH - (s.y - 1) * halfH, halfH + (s.y - 1) * halfH);
  t->SetPosition(p);
}
