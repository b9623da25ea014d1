/*
 * Sizes a window from the screen width that the shared UIViewManager measures, and has the same
 * manager hide it on a touch.
 */
#include "ui/UIWindowsPermission.h"

#include "ar/UIViewManager.h"
#include "platform/engine/Engine.h"

void UIWindowsPermission::Describe(platform::TypeBuilder<UIWindowsPermission>& t) {
  t.Field("rectWindows", &UIWindowsPermission::rectWindows)
      .Field("wW", &UIWindowsPermission::wW)
      .Field("granted", &UIWindowsPermission::granted)
      .Op("SetSizeUI", &UIWindowsPermission::SetSizeUI)
      .Op("TouchButton", &UIWindowsPermission::TouchButton);
}

void UIWindowsPermission::OnStart() { SetSizeUI(); }

void UIWindowsPermission::SetSizeUI() {
  UIViewManager* view = UIViewManager::instance.Get();
  if (!view) return;
  view->ReviewSizeScreen();
  const float w = view->screenWidth;
  if (view->IsTablet()) {
    // A width of 1000 gives 570 here and 800 on a phone, so heights of 969 and 1360.
    wW = 57 * w / 100;
    GetEngine().GetLog().Info("<ui> - Tablet");
  } else {
    wW = 80 * w / 100;
    GetEngine().GetLog().Info("<ui> - Phone");
  }
  if (platform::RectTransform* r = rectWindows.Get()) {
    r->SetSizeDelta({wW, 1.7f * wW});
    r->SetLocalPosition({0, 0, 0});
  }
}

void UIWindowsPermission::TouchButton() {
  if (UIViewManager* view = UIViewManager::instance.Get()) view->HideWindowsPermission();
  // Set even when there is no manager to hide the window.
  granted = true;
}
