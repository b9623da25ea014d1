/*
 * Lays out child rectangles in a row or a column, with axis_ choosing the main axis. SetLayout
 * gathers the children that take part, sizes them, shares out spare room and hands each rectangle
 * to Place. It runs on enabling and when the group's own dimensions change, and Place skips values
 * that already match.
 */
#include "platform/ui/LayoutGroup.h"

#include <cmath>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {

bool Same(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

// A negative preferred size means unset and counts as 0, as does a missing or disabled
// LayoutElement.
Vec2 Preferred(const RectTransform& rt) {
  Vec2 s(0, 0);
  if (const auto* e = rt.GetObject()->GetComponent<LayoutElement>(); e && e->Enabled()) {
    if (e->preferredWidth >= 0) s.x = e->preferredWidth;
    if (e->preferredHeight >= 0) s.y = e->preferredHeight;
  }
  return s;
}

// Puts a child's rectangle at min (its bottom left corner, in the parent's coordinates)
// with the given size, anchored at the parent's top left corner.
void Place(RectTransform& child, const RectTransform::Rect& parent, Vec2 min, Vec2 size) {
  const Vec2 topLeft(0, 1);
  if (child.AnchorMin() != topLeft || child.AnchorMax() != topLeft) child.SetAnchors(topLeft, topLeft);
  if (!Same(child.SizeDelta(), size)) child.SetSizeDelta(size);
  const Vec2 anchor(parent.x, parent.y + parent.height);
  // In a parent with its top left corner at (-100, 50), a 20 by 20 child with min (-90, 20) and a
  // centred pivot gets (-90 + 10 + 100, 20 + 10 - 50) = (20, -20).
  const Vec2 position = min + size * child.Pivot() - anchor;
  if (!Same(child.AnchoredPosition(), position)) child.SetAnchoredPosition(position);
}

}  // namespace

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
      .Op("SetLayout", &LayoutGroup::SetLayout);
}

void LayoutGroup::OnEnable() { SetLayout(); }

void LayoutGroup::OnRectTransformDimensionsChange() {
  if (IsActiveAndEnabled()) SetLayout();
}

void LayoutGroup::SetLayout() {
  auto* self = dynamic_cast<RectTransform*>(GetTransform());
  // laying_ turns away a nested call made while children are being placed; every path past this
  // point must clear it again.
  if (!self || laying_) return;
  laying_ = true;
  std::vector<RectTransform*> children;
  for (int i = 0; i < self->ChildCount(); ++i) {
    auto* rt = dynamic_cast<RectTransform*>(self->GetChild(i));
    if (!rt || !rt->GetObject()->ActiveSelf() || rt->GetObject()->IsDestroying()) continue;
    if (const auto* e = rt->GetObject()->GetComponent<LayoutElement>(); e && e->Enabled() && e->ignoreLayout) continue;
    children.push_back(rt);
  }
  const RectTransform::Rect r = self->GetRect();
  const Vec2 innerMin(r.x + padding.left, r.y + padding.bottom);
  const Vec2 innerSize(r.width - padding.left - padding.right, r.height - padding.top - padding.bottom);
  const int main = axis_, cross = 1 - axis_;
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  // The alignment counts in rows of three from the top left: 5 gives 5 % 3 / 2 = 1 across and 5 /
  // 3 / 2 = 0.5 down, which is right and middle.
  const int anchor = static_cast<int>(childAlignment);
  // Where the block sits: 0 at the start of an axis (left; top), 1 at its end.
  const float along[2] = {static_cast<float>(anchor % 3) / 2, static_cast<float>(anchor / 3) / 2};

  const size_t n = children.size();
  std::vector<Vec2> size(n);
  std::vector<float> slot(n);
  float total = n > 1 ? spacing * static_cast<float>(n - 1) : 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 preferred = Preferred(*children[i]);
    const Vec2 own = children[i]->GetRect().Size();
    size[i][main] = control[main] ? preferred[main] : own[main];
    size[i][cross] = control[cross] ? (expand[cross] ? innerSize[cross] : preferred[cross]) : own[cross];
    total += size[i][main];
  }
  float room = innerSize[main] - total;
  for (size_t i = 0; i < n; ++i) slot[i] = size[i][main];
  // With 300 inside, children of 100 and 50 and spacing 10, room is 140 and each slot grows by 70,
  // to 170 and 120. A child whose main size is not controlled keeps its size and is aligned within
  // its slot.
  if (expand[main] && room > 0 && n > 0) {
    const float share = room / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
      if (control[main]) size[i][main] += share;
      slot[i] += share;
    }
    room = 0;
  }

  // Room is negative when the children overflow: -40 with centred alignment starts at -20, so they
  // stick out equally at both ends.
  float at = room * along[main];  // distance from the start edge of the main axis
  for (size_t i = 0; i < n; ++i) {
    const float inSlot = (slot[i] - size[i][main]) * along[main];
    const float crossOffset = (innerSize[cross] - size[i][cross]) * along[cross];
    Vec2 min;
    if (main == 0) {  // a row: left to right; across, from the top
      min.x = innerMin.x + at + inSlot;
      min.y = innerMin.y + innerSize.y - crossOffset - size[i].y;
    } else {  // a column: top to bottom; across, from the left
      // y grows upwards, so the distance from the top is subtracted, and the child's height too,
      // to reach its bottom edge.
      min.y = innerMin.y + innerSize.y - (at + inSlot) - size[i].y;
      min.x = innerMin.x + crossOffset;
    }
    Place(*children[i], r, min, size[i]);
    at += slot[i] + spacing;
  }
  laying_ = false;
}

}  // namespace platform
