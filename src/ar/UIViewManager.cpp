#include "ar/UIViewManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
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
      .Op("HideWindowsPermission", &V::HideWindowsPermission);
}

void UIViewManager::ReviewSizeScreen() {
  platform::Object* o = GetEngine().Find("CanvasWindowsPermission");
  const auto* rt = o ? dynamic_cast<const platform::RectTransform*>(o->GetTransform()) : nullptr;
  if (!rt) return;
  screenWidth = rt->GetRect().width;
  screenHeight = rt->GetRect().height;
}

bool UIViewManager::IsTablet() {
  isTablet = screenWidth > 230;
  GetEngine().GetLog().Info(std::string("<ui> IsTablet() ") + (isTablet ? "True" : "False"));
  return isTablet;
}

void UIViewManager::HideWindowsPermission() {
  if (platform::Object* w = windowsPermission.Get()) w->SetActive(false);
}
