#pragma once
// The layout of the main canvas. The same screens run on phones and tablets of any size,
// so when the canvas starts, the sizes that many screens share are computed from its
// width (one set of percentages for phones, one for tablets), published as class-wide
// values, and the bars and buttons of the canvas are placed with them.
//
// Lengths are canvas units (see platform/ui/CanvasScaler.h). In the placements, a size
// is a rectangle's size delta and a position its anchored position; what the layout
// leaves alone (anchors, pivots, the other axis) is the scene's. Empty references are
// skipped. The canvas that carries this component must start before the screens that
// read the values: they read them in their own start. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

class TavikStoriesManager;
class UIWindowsResize;

class UIResize : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(UIResize, platform::Behaviour)
  static void Describe(platform::TypeBuilder<UIResize>& t);

  // ---- class-wide values, set once by Resize (0 until the canvas is measured) ----
  static inline float wcanvas = 0;  // the canvas rectangle's width...
  static inline float hcanvas = 0;  // ...and height
  static inline bool isTablet = false;  // TavikStoriesManager::IsTablet(wcanvas)
  static inline float hButtonsBar = 0;  // height of the bars: tablet 11 %, phone 20 % of the width
  static inline float posXBLibrary = 0;  // the library button's x: tablet 10 %, phone 15 % of the width
  static inline float wCompanion = 0;  // the companion's side: hButtonsBar
  static inline float hButtonBar = 0;  // a button in a bar: tablet 80 %, phone 65 % of hButtonsBar
  static inline float hButtonBarInside = 0;  // 55 % of hButtonsBar
  static inline float hRowWindows = 0;  // a row of an option window: 0.7 hButtonsBar
  static inline float posXBCamera = 0;  // the camera, screenshot and volume buttons' x
  static inline float posXBCameraAux = 0;  // where the page buttons end
  static inline float wButtonSlider = 0;  // the page buttons' width

  // ---- set in the scene ----
  platform::Ref<TavikStoriesManager> manager;
  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::RectTransform> topBar, bottomBar, buttonLibrary, containerHome, containerLanguage,
      containerReading, buttonBackActivity, containerCompanion, containerCamera, containerScrenshoot, containerVolume,
      containerPreviousPage, containerNextPage;
  platform::Ref<UIWindowsResize> wResizeLanguage, wResizeReading;  // the two option windows
  float sp = 0;  // spacing: 10 % of hButtonsBar, set by Resize

  // Reads the settings (the manager's ReviewPreferences) before anything is laid out.
  void OnCreate() override;
  // Resize.
  void OnStart() override;

  // Measures the canvas, computes the class-wide values and sp, places the bars, the
  // buttons and the option windows, then lets the manager narrow the font-size slider's
  // range to the device (SetRangeSliderFontSize).
  void Resize();
  // wcanvas and hcanvas from this object's rectangle; logs the warning
  // "<ui> = UIResize - WCanvas: " followed by wcanvas.
  void SetSizesWidthHeight();
  // The language button's place: where the reading button is (the AR view, which has no
  // reading button), or left of it (the reader).
  void MoveLanguageToModeAR();
  void MoveLanguageToModeStories();
  // The density factor of the screen's dots per inch d, each bound in the lower bucket:
  // d <= 120: 0.75, <= 160: 1, <= 240: 1.5, <= 320: 2, <= 480: 3, above: 4.
  float GetMultiDpi() const;

  // Puts the class-wide values back to 0, as at a fresh process start.
  static void ResetClassWideState();

 private:
  void PlaceElements();
};
