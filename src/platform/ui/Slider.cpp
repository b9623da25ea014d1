/*
 * Keeps a number within a range and converts it to and from a place along a track. The setters go
 * through Set, which constrains, stores, shows and then notifies; pointer input gets there through
 * FollowPointer and SetNormalizedValue. A press fixes grip_, which the drag moves after it
 * subtract, so OnPointerDown has to come first.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float v) const {
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  // Clamping would let NaN through. Infinities of either sign also end at the lower limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) {
    // In a range of 0.5 to 3.5 the whole limits are 1 and 3, so 3.5 rounds to 4 and comes back to
    // 3. A range such as 0.2 to 0.8 holds no whole number, and there the value stays unrounded.
    const float wlo = std::ceil(lo), whi = std::floor(hi);
    if (wlo <= whi) v = std::clamp(std::round(v), wlo, whi);
  }
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  // Compared after constraining: with whole numbers, setting 2.3 on a slider at 2 notifies nobody.
  // The value is shown even if unchanged, because a new range moves the handle, and handlers run
  // last so that they see the new value.
  const bool changed = v != value_;
  value_ = v;
  ShowValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) { minValue_ = v, Set(value_, true); }
void Slider::SetMaxValue(float v) { maxValue_ = v, Set(value_, true); }
void Slider::SetWholeNumbers(bool on) { wholeNumbers_ = on, Set(value_, true); }

float Slider::NormalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  // Also holds for a range given backwards: from 10 to 0, a value of 7.5 gives -2.5 / -10, or
  // 0.25.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  n = std::clamp(n, 0.0f, 1.0f);
  SetValue(minValue_ + (maxValue_ - minValue_) * n);
}

int Slider::Axis() const {
  return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::ShowValue() {
  const int axis = Axis();
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // At 0.25 the fill's anchors run from 0 to 0.25, or from 0.75 to 1 when reversed; across the
    // axis they span the whole parent.
    Vec2 lo(0, 0), hi(1, 1);
    if (Reversed())
      lo[axis] = 1 - n;
    else
      hi[axis] = n;
    if (fill->AnchorMin() != lo || fill->AnchorMax() != hi) fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo(0, 0), hi(1, 1);
    lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
    if (handle->AnchorMin() != lo || handle->AnchorMax() != hi) handle->SetAnchors(lo, hi);
  }
}

void Slider::OnCreate() {
  Selectable::OnCreate();
  // The described fields are bound to the members, not the setters, so the starting value is
  // brought into range here, without notifying.
  value_ = Constrain(value_);
  ShowValue();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  ShowValue();
}

// The handle's parent takes precedence. The result is null with neither part set, or when the
// parent is not a RectTransform.
RectTransform* Slider::SlideArea() const {
  // The handle moves inside its parent, the fill inside its own.
  const RectTransform* handle = handleRect.Get();
  const RectTransform* fill = fillRect.Get();
  return dynamic_cast<RectTransform*>(handle ? handle->Parent() : fill ? fill->Parent() : nullptr);
}

void Slider::FollowPointer(const PointerEventData& e) {
  RectTransform* area = SlideArea();
  const Canvas* canvas = area ? Canvas::Of(*area) : nullptr;
  Vec2 local;
  if (!canvas || !canvas->ScreenToLocal(*area, e.position, local)) return;
  const int axis = Axis();
  const RectTransform::Rect& r = area->GetRect();
  const float span = r.Size()[axis];
  if (span <= 0) return;
  // On a track from 0 to 200 with a grip of 5, a pointer at 105 gives 0.5.
  float n = (local[axis] - grip_[axis] - r.Min()[axis]) / span;
  if (Reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // A grip left from an earlier drag would shift the value when the bar is pressed.
  grip_ = {0, 0};
  // Grabbing the handle keeps it under the finger where it was grabbed; pressing the bar
  // elsewhere brings the handle there at once.
  RectTransform* handle = handleRect.Get();
  RectTransform* area = SlideArea();
  const Canvas* canvas = handle ? Canvas::Of(*handle) : nullptr;
  Vec2 onHandle, onArea;
  if (canvas && area && canvas->ScreenToLocal(*handle, e.position, onHandle) && RectContains(*handle, onHandle) &&
      canvas->ScreenToLocal(*area, e.position, onArea)) {
    // The handle's centre is brought into the slide area's coordinates, the ones FollowPointer
    // subtracts the grip in. Returning without following leaves the value alone until the pointer
    // moves.
    const Vec2 c = handle->GetRect().Center();
    const Vec3 centre = area->InverseTransformPoint(handle->TransformPoint({c.x, c.y, 0}));
    grip_ = onArea - Vec2(centre.x, centre.y);
    return;
  }
  FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}

// Lets small adjustments take effect without first passing the drag threshold.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace platform
