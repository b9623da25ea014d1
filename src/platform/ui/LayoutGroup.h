#pragma once
// Layout groups: place the children of an element in a row (HorizontalLayoutGroup, left to
// right) or a column (VerticalLayoutGroup, top to bottom), inside the element's rectangle
// less its padding, with `spacing` units between neighbours.
//
// Along the row (the column):
//   - a child keeps its own size, or, when the group controls child size on that axis,
//     takes its preferred size: that of its LayoutElement, 0 when it asks for none (its
//     present size would grow on every layout of an expanding group);
//   - with force expand, room left over is shared equally: controlled children grow by
//     their share, the others stay as they are, each placed in a slot grown by the share;
//   - the block of children sits at the start, middle or end of the inner rectangle as
//     childAlignment says (left/centre/right for a row, upper/middle/lower for a column),
//     and so does each child in its slot.
// Across it:
//   - a controlled child takes the whole inner height (width) with force expand, else its
//     preferred one; an uncontrolled child keeps its size;
//   - each child is aligned by childAlignment.
// Inactive children, and those whose LayoutElement says ignoreLayout, are left alone. The
// group anchors its children at its top left corner.
//
// Layout runs when the group is enabled, when its rectangle changes size, and at the
// Layout phase of every frame (see CanvasRegistry), parents before children; SetLayout
// runs it at once.

#include "platform/engine/Component.h"
#include "platform/render/TextMesh.h"

namespace platform {

class RectTransform;

// childAlignment takes the anchor points of a block of render/TextMesh.h (TextAnchor), the
// one definition of them, so that a file may use both a layout group and a 3D text.

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// What a child asks of the group that places it; a negative size asks nothing.
class LayoutElement : public Behaviour {
 public:
  TAVIK_COMPONENT(LayoutElement, Behaviour)
  static void Describe(TypeBuilder<LayoutElement>& t) {
    t.Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("ignoreLayout", &LayoutElement::ignoreLayout);
  }
  float preferredWidth = -1;
  float preferredHeight = -1;
  bool ignoreLayout = false;
};

class LayoutGroup : public Behaviour {
 public:
  TAVIK_COMPONENT(LayoutGroup, Behaviour)
  static void Describe(TypeBuilder<LayoutGroup>& t);

  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // Places the children now.
  void SetLayout();

  void OnEnable() override;
  void OnRectTransformDimensionsChange() override;

 protected:
  explicit LayoutGroup(int axis = 0) : axis_(axis) {}

 private:
  int axis_;  // 0: a row, 1: a column (not copied: the type says it)
  bool laying_ = false;  // not copied: a layout in progress
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  TAVIK_COMPONENT(HorizontalLayoutGroup, LayoutGroup)
  HorizontalLayoutGroup() : LayoutGroup(0) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  TAVIK_COMPONENT(VerticalLayoutGroup, LayoutGroup)
  VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace platform
