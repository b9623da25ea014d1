/*
 * Links a page to its view from the page's side. The view found by the first successful search is
 * kept in parentPageView and reused, and OnStart sizes the page from it.
 */
#include "ui/PageViewChild.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "ui/PageView.h"

namespace ASPageView {

void PageViewChild::Describe(platform::TypeBuilder<PageViewChild>& t) {
  t.Field("parentPageView", &PageViewChild::parentPageView);
}

// The walk begins at the parent, so the nearest view above wins and one on this same object is not
// considered.
PageView* PageViewChild::GetParentPageView() {
  if (!parentPageView)
    for (platform::Transform* p = GetTransform()->Parent(); p; p = p->Parent())
      if (auto* view = p->GetObject()->GetComponent<PageView>()) {
        parentPageView = view;
        break;
      }
  return parentPageView.Get();
}

void PageViewChild::ResizeToFitParentPageView() {
  PageView* view = GetParentPageView();
  auto* rect = dynamic_cast<platform::RectTransform*>(GetTransform());
  if (!view || !rect || !view->ViewRect()) return;
  rect->SetSizeDelta(view->ViewRect()->GetRect().Size());
}

void PageViewChild::OnStart() { ResizeToFitParentPageView(); }

}  // namespace ASPageView
