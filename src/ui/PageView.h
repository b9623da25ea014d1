#pragma once
// A paging scroll view: its content holds pages side by side, each as wide as the view
// (pageWidth); a drag moves the content, and letting go settles it on a page at most one
// page from where it was, gliding there (linear interpolation, factor 7 × frame time)
// and then telling OnPageIndexChanged(old, new). Dots under pageIndicator show the pages,
// the full one at the current page; they are copies of the templates
// "Page View/Prefabs/PageIndicatorFullCircle" and "...EmptyCircle".
//
// The index stays within the pages (0 with none); without pages there are no dots; while
// the width is 0 nothing pages. Content that gains or loses children is read again on the
// next frame. doNotAllowBackwardNavigation ends a drag that goes back (to the right).
// Main thread only.

#include <vector>

#include "platform/engine/Handle.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEvent.h"

namespace ASPageView {

class PageViewChild;

class PageView : public platform::ScrollRect {
 public:
  TAVIK_COMPONENT(PageView, platform::ScrollRect)
  static void Describe(platform::TypeBuilder<PageView>& t);

  static constexpr const char* kFullDot = "PageIndicatorFullCircle";
  static constexpr const char* kEmptyDot = "PageIndicatorEmptyCircle";
  static constexpr const char* kDotFolder = "Page View/Prefabs/";

  platform::UIEvent<int, int> OnPageIndexChanged;  // old index, new index
  platform::Ref<platform::RectTransform> pageIndicator;  // holds the dots
  bool doNotAllowBackwardNavigation = false;

  // ---- the run ----
  int currentPageIndex = 0;
  int oldIndex = 0;
  float pageWidth = 0;
  bool animate = false;
  float lastDragSpeed = 0;
  platform::Vec2 destination{0, 0};
  int oldChildCount = 0;
  platform::Vec2 startDragPos{0, 0};

  void SetCurrentPage(int index);
  void NextPage() { SetCurrentPage(currentPageIndex + 1); }
  void PreviousPage() { SetCurrentPage(currentPageIndex - 1); }
  const std::vector<platform::Ref<PageViewChild>>& GetPageViewChildren() const { return children_; }
  int PageCount() const { return static_cast<int>(children_.size()); }

  void OnCreate() override;
  void OnRectTransformDimensionsChange() override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;
  void OnUpdate() override;

 private:
  void PrepareChildren();
  void UpdateIndicator();
  // The index clamped to the pages: 0..pages − 1, 0 with none.
  int Clamp(int index) const;
  float ScreenToUnits(float pixels) const;
  std::vector<platform::Ref<PageViewChild>> children_;  // not copied: read from the content
  bool warnedNoDots_ = false;  // not copied: the missing templates are said once
};

}  // namespace ASPageView
