/*
 * Turns drags and page calls into a destination for the content and glides there frame by frame.
 * PrepareChildren reads the pages first, since clamping, the end of a drag and the dots depend on
 * their count. SetCurrentPage and OnEndDrag both set the destination, keep the previous index in
 * oldIndex and update the dots; OnUpdate then moves the content and raises the event once it has
 * settled. Content x is 0 on the first page and falls by pageWidth per page, so forward is
 * negative.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "ui/PageViewChild.h"

using platform::Object;
using platform::RectTransform;
using platform::Vec2;

namespace ASPageView {

namespace {
constexpr float kGlide = 7;          // the glide's interpolation factor per second
constexpr float kSettled = 0.05f;    // units from the destination that count as there
constexpr float kSpeedReach = 30;    // how far the last drag speed throws the content
RectTransform* Rect(Object* o) { return dynamic_cast<RectTransform*>(o->GetTransform()); }
}  // namespace

void PageView::Describe(platform::TypeBuilder<PageView>& t) {
  t.Field("OnPageIndexChanged", &PageView::OnPageIndexChanged)
      .Field("pageIndicator", &PageView::pageIndicator)
      .Field("doNotAllowBackwardNavigation", &PageView::doNotAllowBackwardNavigation)
      .Field("currentPageIndex", &PageView::currentPageIndex)
      .Field("oldIndex", &PageView::oldIndex)
      .Field("pageWidth", &PageView::pageWidth)
      .Field("animate", &PageView::animate)
      .Field("lastDragSpeed", &PageView::lastDragSpeed)
      .Field("destination", &PageView::destination)
      .Field("oldChildCount", &PageView::oldChildCount)
      .Field("startDragPos", &PageView::startDragPos)
      .Op("NextPage", &PageView::NextPage)
      .Op("PreviousPage", &PageView::PreviousPage);
}

// Without pages the upper bound would be -1, below the lower one, which std::clamp does not allow;
// hence the separate 0.
int PageView::Clamp(int index) const { return children_.empty() ? 0 : std::clamp(index, 0, PageCount() - 1); }

float PageView::ScreenToUnits(float pixels) const {
  const platform::Canvas* canvas = platform::Canvas::Of(*GetTransform());
  // At a scale factor of 2, a move of 30 pixels is 15 content units. Without a usable canvas
  // factor the pixels count as units.
  return canvas && canvas->ScaleFactor() > 0 ? pixels / canvas->ScaleFactor() : pixels;
}

void PageView::OnCreate() {
  if (content) destination = content->AnchoredPosition();
  PrepareChildren();
  // The width at creation too: a view whose size never changes still pages.
  if (RectTransform* own = Rect(GetObject())) pageWidth = own->GetRect().width;
  // Comes after PrepareChildren because the valid range is the number of pages just read.
  currentPageIndex = Clamp(currentPageIndex);
  UpdateIndicator();
}

void PageView::OnRectTransformDimensionsChange() {
  PrepareChildren();
  if (RectTransform* own = Rect(GetObject())) pageWidth = own->GetRect().width;
  animate = true;
}

void PageView::PrepareChildren() {
  children_.clear();
  if (!content) return;
  RectTransform* view = ViewRect();
  const int n = content->ChildCount();
  for (int i = 0; i < n; ++i) {
    Object* o = content->GetChild(i)->GetObject();
    auto* child = o->GetComponent<PageViewChild>();
    // A child without a PageViewChild is no page: it gets no size, no dot and no index.
    if (!child) continue;
    children_.emplace_back(child);
    if (RectTransform* r = Rect(o); r && view) r->SetSizeDelta(view->GetRect().Size());
    o->SetActive(true);
  }
  // Counts all children, not just pages, because OnUpdate compares it with ChildCount(). The page
  // count here would differ whenever the content holds another child, and the pages would be read
  // again each frame.
  oldChildCount = n;
}

void PageView::SetCurrentPage(int index) {
  index = Clamp(index);
  // Page 2 at a width of 400 lies at x = -800; the content's height stays as it is.
  if (content) destination = {-pageWidth * static_cast<float>(index), content->AnchoredPosition().y};
  oldIndex = currentPageIndex;
  currentPageIndex = index;
  UpdateIndicator();
  animate = pageWidth > 0;
}

void PageView::OnBeginDrag(platform::PointerEventData& e) {
  ScrollRect::OnBeginDrag(e);
  startDragPos = e.position;
  animate = false;
}

void PageView::OnDrag(platform::PointerEventData& e) {
  if (doNotAllowBackwardNavigation && e.position.x > startDragPos.x) {
    // Without speed the throw adds nothing, so OnEndDrag settles by the content's position alone.
    lastDragSpeed = 0;
    e.pointerDrag = nullptr;  // the drag ends here
    OnEndDrag(e);
    return;
  }
  ScrollRect::OnDrag(e);
  lastDragSpeed = ScreenToUnits(e.delta.x);
}

void PageView::OnEndDrag(platform::PointerEventData& e) {
  ScrollRect::OnEndDrag(e);
  // Past this point there is at least one page, so the lower bound of the clamp below cannot rise
  // above 0.
  if (!content || pageWidth <= 0 || children_.empty()) return;
  // The destination before the drag, from which the one-page limit is measured. Example with width
  // 400 and three pages, starting on page 1 (p = -400): let go at x = -550 with speed -5, the
  // throw gives -700, which rounds to -2 pages, so the target is -800 and the index 2.
  const float p = destination.x;
  const float x = content->AnchoredPosition().x;
  // Rounded to the nearest page, halves to the even one.
  const float a = std::nearbyint((x + lastDragSpeed * kSpeedReach) / pageWidth);
  const float target = std::clamp(a * pageWidth, pageWidth * static_cast<float>(1 - PageCount()), 0.0f);
  // From page 0 a throw that aims at -800 is held to -400, one page on.
  destination = {std::clamp(target, p - pageWidth, p + pageWidth), content->AnchoredPosition().y};
  oldIndex = currentPageIndex;
  currentPageIndex = Clamp(static_cast<int>(std::fabs(std::nearbyint(destination.x / pageWidth))));
  UpdateIndicator();
  animate = true;
}

void PageView::OnUpdate() {
  if (content && content->ChildCount() != oldChildCount) {
    PrepareChildren();
    oldIndex = Clamp(oldIndex);
    if (const int kept = Clamp(currentPageIndex); kept != currentPageIndex) {
      // Set before the call so that SetCurrentPage takes this same index as the old one, and the
      // glide back raises no event.
      currentPageIndex = kept;
      SetCurrentPage(kept);  // back onto a page that is still there
    } else {
      UpdateIndicator();
    }
  }
  if (!animate || !content || pageWidth <= 0) return;
  // A frame of 0.02 s covers 0.14 of the remaining way. The cap makes a frame of 0.2 s, which
  // would give 1.4, land on the destination instead of beyond it.
  const float t = std::min(1.0f, kGlide * GetEngine().GetTime().deltaTime);
  const Vec2 at = content->AnchoredPosition();
  SetContentAnchoredPosition(at + (destination - at) * t);
  // Each step covers only a share of what is left, so the glide ends by closeness, not by
  // equality.
  if (std::fabs(content->AnchoredPosition().x - destination.x) < kSettled) {
    animate = false;
    // A drag that falls back onto its own page leaves both indexes equal and raises nothing.
    if (oldIndex != currentPageIndex) {
      const int was = oldIndex;
      // State is settled before the event, so a handler that calls SetCurrentPage starts a new
      // glide that nothing here undoes.
      oldIndex = currentPageIndex;
      OnPageIndexChanged.Invoke(was, currentPageIndex);
    }
  }
}

void PageView::UpdateIndicator() {
  RectTransform* holder = pageIndicator.Get();
  if (!holder) return;
  platform::Engine& e = GetEngine();
  const platform::Template* full = e.LoadTemplate(std::string(kDotFolder) + kFullDot);
  const platform::Template* empty = e.LoadTemplate(std::string(kDotFolder) + kEmptyDot);
  // Lists the holder's children afresh on each call, so the loops below see every dot added or
  // removed; the returned copy also lets a dot be destroyed while the list is walked.
  auto dots = [holder] {
    std::vector<Object*> out;
    for (int i = 0; i < holder->ChildCount(); ++i) out.push_back(holder->GetChild(i)->GetObject());
    return out;
  };
  auto add = [&](const platform::Template* t, const char* name) -> Object* {
    if (!t) {
      if (!warnedNoDots_) e.GetLog().Error(std::string("<ui><page view> no dot template ") + kDotFolder + name);
      warnedNoDots_ = true;
      return nullptr;
    }
    Object* dot = e.Instantiate(*t, holder);
    // Later calls tell full dots from empty ones by this name alone.
    dot->SetName(name);
    return dot;
  };
  const int pages = PageCount();
  // Exactly one full dot while there are pages, none without.
  Object* fullDot = nullptr;
  for (Object* d : dots())
    if (d->Name() == kFullDot) {
      if (!fullDot && pages > 0)
        fullDot = d;
      else
        e.DestroyImmediate(d);
    }
  if (!fullDot && pages > 0) fullDot = add(full, kFullDot);
  while (static_cast<int>(dots().size()) > pages) {
    Object* extra = nullptr;
    for (Object* d : dots())
      if (d->Name() == kEmptyDot) extra = d;
    // Other children of the holder count towards the total but are not removed; without this exit
    // the loop would never end once the empty dots are gone.
    if (!extra) break;
    e.DestroyImmediate(extra);
  }
  while (static_cast<int>(dots().size()) < pages)
    if (!add(empty, kEmptyDot)) break;
  // With 4 pages and index 2 the order becomes empty, empty, full, empty.
  if (fullDot) fullDot->GetTransform()->SetSiblingIndex(currentPageIndex);
}

}  // namespace ASPageView
