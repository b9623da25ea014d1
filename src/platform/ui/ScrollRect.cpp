/*
 * Moves a content rectangle inside a view by dragging, gliding and springing back. The drag
 * handlers place the content relative to the positions recorded when the drag began, while
 * OnLateUpdate measures the resulting movement into velocity_ and, once the drag is over, glides
 * on with it. Both take the limits at the edges from CalculateOffset and write through
 * SetContentAnchoredPosition, which holds the axes that do not scroll. previous_ carries the
 * position from one late update to the next, for the measured speed and for onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {
// How far content pulled `over` units past its edge is seen to move: less and less.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // Approaches viewSize but never reaches it, and keeps the sign of `over`: with a view of 100, a
  // pull of 100 shows as 1 - 1 / 1.55 of the view, about 35.5 units.
  return (1 - 1 / ((std::abs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Op("StopMovement", &ScrollRect::StopMovement);
}

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(GetTransform());
}

// The corners go through world space, so the content's own scale and rotation count; the result is
// the upright box around them. Without content or view it is an empty box at the origin.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Bounds b;
  const RectTransform* c = content.Get();
  const RectTransform* view = ViewRect();
  if (!c || !view) return b;
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  b.min = Vec2(INFINITY, INFINITY);
  b.max = Vec2(-INFINITY, -INFINITY);
  for (const Vec3& w : corners) {
    const Vec3 p = view->InverseTransformPoint(w);
    b.min = glm::min(b.min, Vec2(p.x, p.y));
    b.max = glm::max(b.max, Vec2(p.x, p.y));
  }
  return b;
}

// Each scrolling axis is worked out alone. With a view from 0 to 100 and content from -20 to 180,
// a delta of 50 puts the low edge at 30, so the offset is -30.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0, 0);
  const RectTransform* c = content.Get();
  const RectTransform* view = ViewRect();
  if (movementType == MovementType::Unrestricted || !c || !view) return offset;
  Bounds b = ContentBounds();
  const RectTransform::Rect& v = view->GetRect();
  const bool scrolls[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!scrolls[a]) continue;
    float lo = b.min[a] + delta[a], hi = b.max[a] + delta[a];
    // Content smaller than the view is held as if it were as large, around its pivot.
    const float room = v.Size()[a] - (hi - lo);
    // The pivot decides which edge small content rests against: 60 units at 10 to 70 in a view of
    // 0 to 100, with pivot 1, count as -30 to 70, and the offset of 30 brings the top to 100.
    if (room > 0) {
      lo -= room * c->Pivot()[a];
      hi += room * (1 - c->Pivot()[a]);
    }
    if (lo > v.Min()[a])
      offset[a] = v.Min()[a] - lo;
    else if (hi < v.Max()[a])
      offset[a] = v.Max()[a] - hi;
  }
  return offset;
}

Vec2 ScrollRect::NormalizedPosition() const {
  Vec2 n(0, 0);
  const RectTransform* view = ViewRect();
  if (!content || !view) return n;
  const Bounds b = ContentBounds();
  const RectTransform::Rect& v = view->GetRect();
  for (int a = 0; a < 2; ++a) {
    const float extra = (b.max[a] - b.min[a]) - v.Size()[a];
    // Content from -50 to 150 in a view from 0 to 100 has 100 units to spare and gives 0.5. The
    // test also keeps the division from zero.
    if (extra > 0) n[a] = (v.Min()[a] - b.min[a]) / extra;
  }
  return n;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 now = c->AnchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) c->SetAnchoredPosition(position);
}

bool ScrollRect::LocalPoint(Vec2 screen, Vec2& local) const {
  const RectTransform* view = ViewRect();
  const Canvas* canvas = view ? Canvas::Of(*view) : nullptr;
  return canvas && canvas->ScreenToLocal(*view, screen, local);
}

// A press alone stops a glide, before it is known whether a drag will follow.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  // From where the drag began, so that the content follows the pointer beyond the
  // threshold even when a frame brought a long move.
  if (!content || !LocalPoint(e.dragStartPosition, pointerStart_)) return;
  contentStart_ = content->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  Vec2 local;
  if (!dragging_ || !content || !LocalPoint(e.position, local)) return;
  // Taken from the start of the drag, not added up frame by frame, so that limits applied in
  // earlier frames leave no error behind.
  Vec2 position = contentStart_ + (local - pointerStart_);
  const Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vec2 view = ViewRect()->GetRect().Size();
    // The position has just been put back at the edge. The offset points inward, so subtracting
    // the damped length stretches the content outward again.
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view[a]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
  // Movement made while disabled must not count as speed or as a change in the first late update
  // afterwards.
  hasPrevious_ = false;
}

void ScrollRect::OnLateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = GetEngine().GetTime().deltaTime;
  // The speed below divides by dt. previous_ stays as it was, so a move made in such a frame is
  // reported by the next one that has a positive dt.
  if (dt <= 0) return;
  const Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && (offset != Vec2(0, 0) || velocity_ != Vec2(0, 0))) {
    Vec2 position = c->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        // Spring back: the distance left shrinks by e every `elasticity` seconds.
        const float left = offset[a] * std::exp(-dt / std::max(elasticity, 1e-4f));
        position[a] += offset[a] - (std::abs(left) < 0.01f ? 0 : left);
        velocity_[a] = 0;
      } else if (inertia) {
        // decelerationRate is the share of speed kept after one second, whatever the frame rate:
        // at 0.135, a speed of 1000 falls to 135. Below 1 unit a second the glide ends.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // The bounds are measured where the content still is, so the move not yet made is passed as
    // the delta.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentAnchoredPosition(position);
  }
  const Vec2 now = c->AnchoredPosition();
  if (dragging_ && inertia && hasPrevious_) {
    const Vec2 measured = (now - previous_) / dt;
    // Smooths the speed over several frames: at a dt of 0.02 the new measurement weighs 20%, from
    // 0.1 up it replaces the old. Holding the pointer still before letting go therefore lets the
    // glide die away.
    velocity_ = glm::mix(velocity_, measured, std::min(dt * 10, 1.0f));
  }
  // Positions are compared, so moves made by other code are reported too.
  if (hasPrevious_ && now != previous_) onValueChanged.Invoke(NormalizedPosition());
  previous_ = now;
  hasPrevious_ = true;
}

}  // namespace platform
