#pragma once
// The story's speech bubble: it takes a width from its kind and the device class, grows
// with its text's lines up to a limit, scrolls a longer text line by line in step with
// the narration, hangs its tail towards the speaker and recolours itself at night.
//
// The bubble's parts are set in the scene:
//
//   transformBubble / bubble   the bubble's rectangle, with its picture (an Image)
//     tail                     the tail's rectangle, with its picture
//     scrollView               the viewport: a rectangle with a RectMask, centred
//       contentScrollView      the scrolled content, hanging from the viewport's top
//         rectText / text      the label, hanging from the content's top, 0 high
//   barShadow                  a shadow bar object (may be empty)
//   cGroup                     the bubble's fade
//
// Heights follow the label's measured line pitch p: the viewport (yScrollView % of the
// bubble's height, 5 % more for COMPANION) holds exactly min(n, limitLinesCount) lines,
// n being the label's line count, and the content moves by whole lines (heightLine), so
// only whole lines are ever seen. Sizes are in main canvas units (UIResize). Main thread.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"

class TavikCanvasGroup;

class TavikStoryBubbleFixer : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TavikStoryBubbleFixer, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TavikStoryBubbleFixer>& t);

  enum class TYPE_BUBBLE {
    LEFT_HALF = 0,
    LEFT_COMPLETED = 1,
    RIGHT_HALF = 2,
    RIGHT_COMPLETED = 3,
    CENTER_HALF = 4,
    CENTER_COMPLETED = 5,
    COMPANION = 6
  };

  // ---- class-wide: widths cached on the first set-up of each device class, and the
  // last font size applied by any story bubble ----
  static inline float wBubbleLHT = 0, wBubbleLCT = 0, wBubbleRHT = 0, wBubbleRCT = 0, wBubbleCHT = 0,
                      wBubbleCCT = 0;
  static inline float wBubbleLHP = 0, wBubbleLCP = 0, wBubbleRHP = 0, wBubbleRCP = 0, wBubbleCHP = 0,
                      wBubbleCCP = 0;
  static inline float wBubbleCOM = 0;
  static inline int lastFontValue = 0;
  static void ResetClassWideState();

  // ---- set in the scene ----
  platform::Ref<platform::RectTransform> transformBubble, bubble, tail, rectText;
  platform::Ref<platform::Text> text;
  platform::Ref<platform::Object> barShadow;
  TYPE_BUBBLE typeBubble = TYPE_BUBBLE::CENTER_COMPLETED;
  float textPadding = 0;
  platform::Ref<platform::RectTransform> characterOwner;  // the speaker, in the bubble's parent space
  platform::Ref<TavikCanvasGroup> cGroup;
  platform::Ref<platform::RectTransform> scrollView, contentScrollView;
  float spaceX = 0, spaceY = 0;  // offsets, percent of the owner's width and height
  float percentageXTail = 1;     // the tail's x in percent of wBubble (COMPANION: the scene's)

  // ---- run time ----
  // not copied: computed by each set-up and refresh
  float wBubble = 0;
  platform::Vec2 baseSize{1, 0};
  platform::Vec2 sizeFix{0, 0};
  float fixedPadding = 0;
  int initialFontSize = 0;
  float hTail = 0, hText = 0, wText = 0, posYTail = 0;
  bool lastNightMode = false;
  float timeClip = 0;  // seconds the narration clip takes; set by the sequencer after SetParameters
  bool narrationMode = true;
  float yRectText = 0, yScrollView = 75;
  int limitLinesCount = 3;
  float mult = 1.2f;
  bool limit = false;  // more lines than limitLinesCount
  float heightLine = 0, lineTime = 0;
  bool running = false;  // the line animation ran since the last set-up
  int linesMoved = 0, linesText = 0;
  float spaceMoved = 0;
  float posXBubble = 0, posYBubble = 0, sX = 0, sY = 0;

  // Set up for a new text: width and tail from the kind, font size from the reading
  // options, limits, viewport, and the content at its first line. Clears timeClip.
  void SetParameters();
  // Size, content, tail and position from the label's current lines; runs every frame.
  void RefreshBubble();
  void ShowBarShadow();
  void HideBarShadow();
  // All lines have been on show: no limit, or the content moved n − 2 lines (n − 3 for
  // COMPANION).
  bool AllLinesViewed();
  void MoveNextContentScroll();
  void MoveBackContentScroll();
  // Starts the line animation once per set-up, for a text of more than one line over the
  // limit, on a bubble active in the scene.
  void RunBeginMovesLines();
  void StopBeginMovesLines();
  void MoveContetInitialPosition();
  // The bubble was touched: the sequencer replays, or (narration off) the text scrolls a
  // line or the page turns.
  void RepeatSegment();
  void SetNightShift();
  void UnsetNightShift();
  void SetModeNight();

  // ---- steps ----
  void SetLimits();
  void SetBubbleBaseSize();
  void RefreshLimitSpace(int sizeFont);
  void SetLimitLineByBubbleType(int cn, int pn);
  void RefreshSizeContent();
  void RefreshTailPosition();
  void SetPositionBubble();
  void SetInitialPositionBubble();

  void OnStart() override;
  void OnUpdate() override;

  // Width (percent of wcanvas) and tail x (percent of wBubble) of a kind on a device class.
  struct KindValues {
    float widthTablet, widthPhone, tailX;
  };
  static KindValues ValuesOf(TYPE_BUBBLE kind);

 private:
  float CachedWidth(bool tablet) const;
  static void FillCache(bool tablet, float wcanvas);
  // The label's line pitch, or the font's nominal one before any line is laid out.
  float LinePitch();
  float ViewFactor() const;  // the viewport's share of the bubble's height
  platform::Sequence BeginMovesLines(int n);
  platform::SequenceHandle lines_;  // not copied: the running line animation
};
