/*
 * Derives the size of a bubble and its tail, and their positions, from the static layout values of
 * UIResize, which must be up to date before ResizeUIElement runs.
 */
#include "ui/UIWindowsResize.h"

#include "ui/UIResize.h"

void UIWindowsResize::Describe(platform::TypeBuilder<UIWindowsResize>& t) {
  using W = UIWindowsResize;
  t.Field("bubble", &W::bubble)
      .Field("tail", &W::tail)
      .Field("pWidthTablet", &W::pWidthTablet)
      .Field("pWidthPhone", &W::pWidthPhone)
      .Field("rows", &W::rows)
      .Field("percentageXTail", &W::percentageXTail)
      .Field("posX", &W::posX)
      .Field("posY", &W::posY)
      .Field("wWindows", &W::wWindows)
      .Field("hWindows", &W::hWindows)
      .Field("hTail", &W::hTail)
      .Field("posYTail", &W::posYTail)
      .Op("ResizeUIElement", &W::ResizeUIElement);
}

void UIWindowsResize::ResizeUIElement() {
  wWindows = UIResize::wcanvas * (UIResize::isTablet ? pWidthTablet : pWidthPhone) / 100;
  hWindows = UIResize::hRowWindows * static_cast<float>(rows);
  if (bubble) bubble->SetSizeDelta({wWindows, hWindows});

  // With hRowWindows 100 and 3 rows, hWindows is 300, hTail 27.27 and posYTail about 298.6.
  hTail = UIResize::hRowWindows * 27.27f / 100;
  // The tail reaches a little into the window, so that no seam shows between them.
  posYTail = hWindows - 5 * hTail / 100;
  if (tail) {
    tail->SetSizeDelta({3 * hTail, hTail});
    // With hWindows 300, a percentageXTail of 50 gives x = 150, whatever the window's width.
    tail->SetAnchoredPosition({hWindows * percentageXTail / 100, posYTail});
  }

  if (bubble) bubble->SetAnchoredPosition({UIResize::hButtonsBar * posX, UIResize::hButtonsBar * posY});
}
