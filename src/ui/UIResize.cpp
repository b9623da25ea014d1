/*
 * Measures the canvas and lays out its bars and buttons in proportion to its width. Resize drives
 * the work: SetSizesWidthHeight stores the measured size, the shared sizes are derived from it,
 * and PlaceElements applies them to the rectangles that are set. The results are static, so other
 * screens read them without a reference to this object, but they hold useful values only after
 * Resize has run. The two MoveLanguage methods later shift one button with the same spacing.
 */
#include "ui/UIResize.h"

#include <string>

#include "core/TavikStoriesManager.h"
#include "platform/base/ShortestText.h"
#include "platform/engine/Engine.h"
#include "ui/UIWindowsResize.h"

using platform::RectTransform;
using platform::Vec2;

void UIResize::Describe(platform::TypeBuilder<UIResize>& t) {
  t.Field("manager", &UIResize::manager)
      .Field("canvas", &UIResize::canvas)
      .Field("topBar", &UIResize::topBar)
      .Field("bottomBar", &UIResize::bottomBar)
      .Field("buttonLibrary", &UIResize::buttonLibrary)
      .Field("containerHome", &UIResize::containerHome)
      .Field("containerLanguage", &UIResize::containerLanguage)
      .Field("containerReading", &UIResize::containerReading)
      .Field("buttonBackActivity", &UIResize::buttonBackActivity)
      .Field("containerCompanion", &UIResize::containerCompanion)
      .Field("containerCamera", &UIResize::containerCamera)
      .Field("containerScrenshoot", &UIResize::containerScrenshoot)
      .Field("containerVolume", &UIResize::containerVolume)
      .Field("containerPreviousPage", &UIResize::containerPreviousPage)
      .Field("containerNextPage", &UIResize::containerNextPage)
      .Field("wResizeLanguage", &UIResize::wResizeLanguage)
      .Field("wResizeReading", &UIResize::wResizeReading)
      .Field("sp", &UIResize::sp)
      .Op("Resize", &UIResize::Resize)
      .Op("SetSizesWidthHeight", &UIResize::SetSizesWidthHeight)
      .Op("MoveLanguageToModeAR", &UIResize::MoveLanguageToModeAR)
      .Op("MoveLanguageToModeStories", &UIResize::MoveLanguageToModeStories);
}

// sp is left as it is, since it belongs to an instance and not to the class.
void UIResize::ResetClassWideState() {
  wcanvas = hcanvas = 0;
  isTablet = false;
  hButtonsBar = posXBLibrary = wCompanion = hButtonBar = hButtonBarInside = hRowWindows = 0;
  posXBCamera = posXBCameraAux = wButtonSlider = 0;
}

void UIResize::OnCreate() {
  if (TavikStoriesManager* m = manager.Get()) m->ReviewPreferences();
}

void UIResize::OnStart() { Resize(); }

// On an object without a RectTransform the previous sizes stay, and the warning still logs
// wcanvas.
void UIResize::SetSizesWidthHeight() {
  if (const auto* rt = dynamic_cast<const RectTransform*>(GetTransform())) {
    wcanvas = rt->GetRect().width;
    hcanvas = rt->GetRect().height;
  }
  GetEngine().GetLog().Warning("<ui> = UIResize - WCanvas: " + platform::ShortestText(wcanvas));
}

// The order matters: most later sizes are parts of hButtonsBar, and PlaceElements works from the
// finished values. With phone percentages a width of 1000 gives hButtonsBar 200, posXBLibrary 150,
// hButtonBar 130, hButtonBarInside 110, hRowWindows 140 and sp 20; with tablet percentages it
// gives 110, 100, 88, 60.5, 77 and 11.
void UIResize::Resize() {
  SetSizesWidthHeight();
  const float w = wcanvas;
  isTablet = TavikStoriesManager::IsTablet(w);
  hButtonsBar = (isTablet ? 11 : 20) * w / 100;
  posXBLibrary = (isTablet ? 10 : 15) * w / 100;
  wCompanion = hButtonsBar;
  hButtonBar = (isTablet ? 80 : 65) * hButtonsBar / 100;
  hButtonBarInside = 55 * hButtonsBar / 100;
  hRowWindows = 0.7f * hButtonsBar;
  sp = 10 * hButtonsBar / 100;
  PlaceElements();
  if (TavikStoriesManager* m = manager.Get()) m->SetRangeSliderFontSize();
}

void UIResize::PlaceElements() {
  const float hb = hButtonsBar;
  // "Own height" and "height of X" are the height of the size delta, as sizes are.
  auto height = [](const platform::Ref<RectTransform>& r) { return r->SizeDelta().y; };

  if (RectTransform* r = topBar.Get()) r->SetSizeDelta({r->AnchorMax().x, hb});
  if (RectTransform* r = buttonLibrary.Get()) r->SetAnchoredPosition({posXBLibrary, r->AnchorMax().y});
  if (RectTransform* r = containerHome.Get()) {
    r->SetSizeDelta({hb, r->SizeDelta().y});
    r->SetAnchoredPosition({sp, r->AnchorMin().y});
  }
  if (RectTransform* r = containerLanguage.Get()) {
    r->SetSizeDelta({hb, r->SizeDelta().y});
    // One button width further left than containerReading, which stands at -sp: -220 against -20
    // for hb 200 and sp 20.
    r->SetAnchoredPosition({-hb - sp, r->AnchorMin().y});
  }
  if (RectTransform* r = containerReading.Get()) {
    // Without containerLanguage there is no height to copy, so the size stays the scene's and only
    // the position is set.
    if (containerLanguage) r->SetSizeDelta({hb, height(containerLanguage)});
    r->SetAnchoredPosition({-sp, r->AnchorMin().y});
  }
  if (RectTransform* r = buttonBackActivity.Get()) {
    r->SetSizeDelta({hb / 1.5f, hb / 1.5f});
    // Read after the resize, because the offset follows the new width. With coinciding anchors and
    // hb 200 the side is 133.3 and the offset 88.9 in x and -88.9 in y.
    const float side = r->GetRect().width;
    r->SetAnchoredPosition({side / 1.5f, -side / 1.5f});
  }
  if (UIWindowsResize* w = wResizeLanguage.Get()) w->ResizeUIElement();
  if (UIWindowsResize* w = wResizeReading.Get()) w->ResizeUIElement();

  if (RectTransform* r = bottomBar.Get()) r->SetSizeDelta({r->AnchorMin().x, hb});
  if (RectTransform* r = containerCompanion.Get()) {
    r->SetSizeDelta({wCompanion, wCompanion});
    r->SetAnchoredPosition({0, 0});
  }
  // The camera and volume buttons stand just clear of the companion, one on each side.
  posXBCamera = 0.5f * wcanvas - wCompanion / 1.7f;
  // Half the canvas less half the companion: 500 - 100 = 400 for a width of 1000 and a companion
  // of 200.
  posXBCameraAux = 0.5f * wcanvas - 0.5f * wCompanion;
  if (RectTransform* r = containerCamera.Get()) {
    r->SetSizeDelta({hb, r->SizeDelta().y});
    r->SetAnchoredPosition({posXBCamera, r->AnchorMin().y});
  }
  // Shares the camera button's height, x and lower anchor, so it is skipped when containerCamera
  // is empty.
  if (RectTransform* r = containerScrenshoot.Get(); r && containerCamera) {
    r->SetSizeDelta({hb, height(containerCamera)});
    r->SetAnchoredPosition({posXBCamera, containerCamera->AnchorMin().y});
  }
  if (RectTransform* r = containerVolume.Get()) {
    r->SetSizeDelta({hb, r->SizeDelta().y});
    r->SetAnchoredPosition({-posXBCamera, r->AnchorMin().y});
  }
  // One button width is kept free for the camera or volume button: 400 - 200 = 200 in the phone
  // example, 445 - 110 = 335 in the tablet one.
  wButtonSlider = posXBCameraAux - hb;
  if (RectTransform* r = containerPreviousPage.Get(); r && containerCamera)
    r->SetSizeDelta({wButtonSlider, height(containerCamera)});
  if (RectTransform* r = containerNextPage.Get()) r->SetSizeDelta({wButtonSlider, r->SizeDelta().y});
}

// Uses the sp of the last Resize, so one must have run. A later Resize moves the button back to
// its place for the stories.
void UIResize::MoveLanguageToModeAR() {
  if (RectTransform* r = containerLanguage.Get()) r->SetAnchoredPosition({-sp, r->AnchorMin().y});
}

// The same position that PlaceElements gives the button, so this undoes MoveLanguageToModeAR.
void UIResize::MoveLanguageToModeStories() {
  if (RectTransform* r = containerLanguage.Get()) r->SetAnchoredPosition({-hButtonsBar - sp, r->AnchorMin().y});
}

// The bounds ascend, so the first match is the bucket; a reported density of 0 falls in the first
// and gives 0.75.
float UIResize::GetMultiDpi() const {
  const float d = GetEngine().GetDevice().Dpi();
  if (d <= 120) return 0.75f;
  if (d <= 160) return 1;
  if (d <= 240) return 1.5f;
  if (d <= 320) return 2;
  if (d <= 480) return 3;
  return 4;
}
