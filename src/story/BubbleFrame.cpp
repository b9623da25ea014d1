/*
 * Goes over the object's direct children late in each frame and corrects the anchored position of
 * the active bubbles, each axis on its own. The correction starts from where a bubble stands now,
 * so one that already fits is not written to.
 */
#include "story/BubbleFrame.h"

#include "platform/engine/Object.h"
#include "story/TavikStoryBubbleFixer.h"

using platform::RectTransform;

void BubbleFrame::Describe(platform::TypeBuilder<BubbleFrame>& t) { t.Field("clear", &BubbleFrame::clear); }

// In [0, 300], a bubble at [-20, 180] moves by 20; one at [0, 400] is too wide and moves by 150 -
// 200 = -50, sticking out equally on both sides.
float BubbleFrame::Shift(float lo, float hi, float min, float max) {
  if (hi - lo > max - min) return (min + max) / 2 - (lo + hi) / 2;
  if (lo < min) return min - lo;
  if (hi > max) return max - hi;
  return 0;
}

void BubbleFrame::KeepInside(const RectTransform& frame, RectTransform& bubble, float clear) {
  const platform::Vec2 anchor = bubble.AnchorMin();
  // With stretched anchors the size delta is not the bubble's size, so the edges below would be
  // wrong.
  if (anchor != bubble.AnchorMax()) return;
  const RectTransform::Rect& f = frame.GetRect();
  // A frame without a size would pull every bubble to its centre.
  if (f.width <= 0 || f.height <= 0) return;
  // The bubble's pivot in the frame's coordinates, and its edges around it.
  const platform::Vec2 at = bubble.AnchoredPosition(), size = bubble.SizeDelta(), pivot = bubble.Pivot();
  const float left = f.x + anchor.x * f.width + at.x - pivot.x * size.x;
  const float bottom = f.y + anchor.y * f.height + at.y - pivot.y * size.y;
  const platform::Vec2 move{Shift(left, left + size.x, f.x, f.x + f.width),
                            Shift(bottom, bottom + size.y, f.y, f.y + f.height * (1 - clear))};
  if (move.x != 0 || move.y != 0) bubble.SetAnchoredPosition(at + move);
}

void BubbleFrame::OnLateUpdate() {
  const auto* frame = dynamic_cast<const RectTransform*>(GetTransform());
  if (!frame) return;
  for (int i = 0; i < GetTransform()->ChildCount(); ++i) {
    platform::Transform* child = GetTransform()->GetChild(i);
    platform::Object* o = child->GetObject();
    if (!o->ActiveInHierarchy() || !o->GetComponent<TavikStoryBubbleFixer>()) continue;
    if (auto* bubble = dynamic_cast<RectTransform*>(child)) KeepInside(*frame, *bubble, clear);
  }
}
