/*
 * Keeps a rectangle at a set distance from one side of the screen. OnCreate and OnEnable go
 * through Place, which resolves rt before UpdatePosition uses it, and each late update repeats the
 * placement. Place leaves positionFixed alone; OnLateUpdate sets it.
 */
#include "ui/UIScreenRelativePosition.h"

#include "platform/engine/Engine.h"

void UIScreenRelativePosition::Describe(platform::TypeBuilder<UIScreenRelativePosition>& t) {
  using U = UIScreenRelativePosition;
  t.Field("screenEdge", &U::screenEdge)
      .Field("xOffset", &U::xOffset)
      .Field("disableOnPositionated", &U::disableOnPositionated)
      .Field("positionFixed", &U::positionFixed)
      .Field("rt", &U::rt)
      .Op("UpdatePosition", &U::UpdatePosition);
}

void UIScreenRelativePosition::Place() {
  if (!rt) rt = dynamic_cast<platform::RectTransform*>(GetTransform());
  UpdatePosition();
}

void UIScreenRelativePosition::OnCreate() { Place(); }

void UIScreenRelativePosition::OnEnable() { Place(); }

void UIScreenRelativePosition::OnLateUpdate() {
  UpdatePosition();
  positionFixed = true;
}

void UIScreenRelativePosition::UpdatePosition() {
  // Without a rectangle nothing moves, yet OnLateUpdate still sets positionFixed.
  platform::RectTransform* r = rt.Get();
  if (!r) return;
  const platform::Vec3 p = r->Position();
  switch (screenEdge) {
    case ScreenEdge::LEFT:
      r->SetPosition({xOffset, p.y, 0});
      r->SetAnchors({0, 1}, {0, 1});
      break;
    case ScreenEdge::RIGHT:
      // On a screen 1080 pixels wide, an xOffset of 40 gives x = 1040.
      r->SetPosition({static_cast<float>(GetEngine().GetDevice().ScreenWidth()) - xOffset, p.y, 0});
      r->SetAnchors({1, 1}, {1, 1});
      break;
    default:
      r->SetPosition({p.x, p.y, 0});
      r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      break;
  }
}
