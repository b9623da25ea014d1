#pragma once
// A page of a PageView: it finds the view among its ancestors and takes the size of its
// viewport. Without a view above it stays as it is. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace ASPageView {

class PageView;

class PageViewChild : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(PageViewChild, platform::Behaviour)
  static void Describe(platform::TypeBuilder<PageViewChild>& t);

  platform::Ref<PageView> parentPageView;

  // The view above, searched while none was found; null without one.
  PageView* GetParentPageView();
  // Sizes this page to the view's viewport.
  void ResizeToFitParentPageView();
  void OnStart() override;
};

}  // namespace ASPageView
