#pragma once
// An option window shaped as a speech bubble (the language and reading options): its
// size, its tail and its place, from the layout values of the main canvas (UIResize), so
// that the window keeps its proportions to the bars on phones and tablets alike. The
// main canvas's UIResize calls ResizeUIElement when it lays out. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class UIWindowsResize : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIWindowsResize, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIWindowsResize>& t);

  // ---- set in the scene ----
  platform::Ref<platform::RectTransform> bubble;  // the window
  platform::Ref<platform::RectTransform> tail;    // its pointer
  float pWidthTablet = 0;     // window width, in percent of the canvas width, on a tablet...
  float pWidthPhone = 0;      // ...and on a phone
  int rows = 1;               // window height, in rows of UIResize::hRowWindows
  float percentageXTail = 0;  // the tail's x, in percent of the window's height (not its width)
  float posX = 0, posY = 0;   // the window's position, in units of UIResize::hButtonsBar

  // ---- computed by ResizeUIElement ----
  float wWindows = 0, hWindows = 0;  // the window's size
  float hTail = 0;                   // the tail's height
  float posYTail = 0;                // the tail's y

  // Sizes and places the window and its tail (size: the size delta; position: the
  // anchored position):
  //   window size (wcanvas × pWidth{Tablet,Phone} / 100, hRowWindows × rows)
  //   tail size (3 hTail, hTail), hTail = 27.27 % of hRowWindows
  //   tail position (hWindows × percentageXTail / 100, hWindows − 5 % of hTail)
  //   window position (hButtonsBar × posX, hButtonsBar × posY)
  // An empty bubble or tail is skipped; the computed values are set either way.
  void ResizeUIElement();
};
