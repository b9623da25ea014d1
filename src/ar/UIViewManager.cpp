/*
 * Holds the first manager created as the shared instance, and through it switches the tracker
 * camera and the permission window on and off. Measuring and judging the screen are separate
 * steps: IsTablet reads only the width last stored, so ReviewSizeScreen has to run first, or the
 * initial width of 0 gives False.
 */
#include "ar/UIViewManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/tracking/TrackingService.h"
#include "ui/UIWindowsPermission.h"

void UIViewManager::Describe(platform::TypeBuilder<UIViewManager>& t) {
  using V = UIViewManager;
  t.Field("windowsPermission", &V::windowsPermission)
      .Field("uIWindowsPermission", &V::uIWindowsPermission)
      .Field("haveCameraPermission", &V::haveCameraPermission)
      .Field("screenWidth", &V::screenWidth)
      .Field("screenHeight", &V::screenHeight)
      .Field("isTablet", &V::isTablet)
      .Op("ReviewSizeScreen", &V::ReviewSizeScreen)
      .Op("ShowWindowsPermission", &V::ShowWindowsPermission)
      .Op("HideWindowsPermission", &V::HideWindowsPermission);
}

void UIViewManager::OnCreate() {
  // From here on the program prints no log lines; the log's listeners (the script runner,
  // the tests) still see every entry.
  GetEngine().GetLog().SetOutputEnabled(false);
  if (instance && instance.Get() != this) {
    GetEngine().Destroy(GetObject());
    // Leaving here keeps a duplicate from replacing the registered instance and from being kept
    // across scene loads.
    return;
  }
  instance = this;
  GetEngine().DontDestroyOnLoad(GetObject());
}

void UIViewManager::OnDestroy() {
  // A duplicate being destroyed comes through here too; without the comparison it would clear the
  // registration of the instance that stays.
  if (instance.Get() == this) instance.Reset();
}

void UIViewManager::ActiveCamera(bool state, platform::TrackerCamera* vB, bool /*lights*/) {
  if (!vB) return;
  if (state) {
    vB->SetEnabled(true);
    vB->StartCapture();
    GetEngine().GetService<platform::TrackingService>().SetAutofocus(true);
  } else {
    // The reverse of the order above: capture ends while the component is still enabled.
    vB->StopCapture();
    vB->SetEnabled(false);
  }
}

void UIViewManager::ReviewSizeScreen() {
  platform::Object* o = GetEngine().Find("CanvasWindowsPermission");
  const auto* rt = o ? dynamic_cast<const platform::RectTransform*>(o->GetTransform()) : nullptr;
  // Reached with null both when no object is found and when its transform is not a rectangle; the
  // sizes measured earlier then stay.
  if (!rt) return;
  screenWidth = rt->GetRect().width;
  screenHeight = rt->GetRect().height;
}

bool UIViewManager::IsTablet() {
  // The bound is exclusive: a width of 230 is a phone, 230.5 a tablet.
  isTablet = screenWidth > 230;
  GetEngine().GetLog().Info(std::string("<ui> IsTablet() ") + (isTablet ? "True" : "False"));
  return isTablet;
}

void UIViewManager::ShowWindowsPermission() {
  if (platform::Object* w = windowsPermission.Get()) w->SetActive(true);
}

void UIViewManager::HideWindowsPermission() {
  if (platform::Object* w = windowsPermission.Get()) w->SetActive(false);
}
