/*
 * Holds back the home view until the interface has been placed. OnStart gathers the placement
 * components below the manager's object once; OnUpdate then checks that list each frame, and the
 * first pass with nothing pending shows the view and ends the watch.
 */
#include "core/UIStartup.h"

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "ui/UIScreenRelativePosition.h"

void UIStartup::Describe(platform::TypeBuilder<UIStartup>& t) {
  t.Field("tavikStoriesManager", &UIStartup::tavikStoriesManager)
      .Field("uiPositionScr", &UIStartup::uiPositionScr)
      .Field("objsToDisable", &UIStartup::objsToDisable);
}

namespace {
void Gather(platform::Object& o, std::vector<platform::Ref<UIScreenRelativePosition>>& out) {
  // Collects the object's own components, then those of its children at every depth.
  for (UIScreenRelativePosition* p : o.GetComponents<UIScreenRelativePosition>()) out.emplace_back(p);
  platform::Transform* t = o.GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) Gather(*t->GetChild(i)->GetObject(), out);
}
}  // namespace

void UIStartup::OnStart() {
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (manager) tavikStoriesManager = manager->GetObject();
  uiPositionScr.clear();
  if (platform::Object* root = tavikStoriesManager.Get()) Gather(*root, uiPositionScr);
}

void UIStartup::OnUpdate() {
  // Destroyed elements and those without disableOnPositionated do not hold start-up back. An empty
  // list shows the home view on the first update.
  for (const auto& p : uiPositionScr)
    if (p && p->disableOnPositionated && !p->positionFixed) {
      GetEngine().GetLog().Info("NOOOOOT YEEET");
      return;
    }
  if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->SetUIHomeModeView();
  SetEnabled(false);
}
