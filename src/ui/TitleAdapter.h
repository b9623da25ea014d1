#pragma once
// The home screen's title: a frame that shows either a small icon alone or the title
// text, and changes between the two by animating its width while cross-fading icon and
// text. The whole title also fades in and out with the home view.
//
// The width eases out towards its target: every frame the frame's size moves by frame
// time / `seconds` of the way that is left, until its width is the target exactly. The
// icon and the text fade linearly, a full fade in `seconds`; the whole title in
// `secondsFade`. One width, one icon and one text sequence run at a time: a new request
// replaces the running one of its kind, which is why switching look half way reverses
// from where the title was. Whole-title fades are not tracked: each call starts another,
// so two fade-ins run twice as fast and a fade-in and a fade-out cancel out. Alphas stay
// within [0, 1]. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class TitleAdapter : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(TitleAdapter, platform::Behaviour)
  static void Describe(platform::TypeBuilder<TitleAdapter>& t);

  // ---- set in the scene ----
  platform::Ref<platform::CanvasGroup> cgroup;  // the whole title
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> text;
  float iconWidth = 0;  // the frame's width when only the icon shows

  float seconds = 0.2f;      // time base of the width animation and of the icon and text fades
  float secondsFade = 0.4f;  // a full fade of the whole title
  float textWidth = 0;       // the frame's width when the text shows
  platform::Ref<platform::RectTransform> rt;  // the frame: this object's rectangle

  // The running width, icon and text sequences. Not copied: runs of this object.
  platform::SequenceHandle widthFit, iconColor, textColor;

  // Animates to the icon-only look.
  void fitToIcon();
  // Animates to the text look: a text wider than the frame will be (30 % of the main
  // canvas on a tablet, 25 % on a phone) switches to wrapping onto several lines, and
  // never back.
  void fitToText();
  void BeginFadeInAll();
  void BeginFadeOutAll();
  // The text's natural width: the sum of the advances of its characters (as shown, colour
  // markup taken out) in its font at its size, in whole units.
  int getTextOverflowWidth();

  // Takes the frame and the text width of the main canvas (UIResize::wcanvas).
  void OnStart() override;

 private:
  static platform::Sequence WidthTo(platform::Ref<TitleAdapter> self, float width);
  static platform::Sequence FadeGraphic(platform::Ref<TitleAdapter> self, platform::Ref<platform::Graphic> g, bool in);
  static platform::Sequence FadeGroup(platform::Ref<TitleAdapter> self, bool in);
  void Replace(platform::SequenceHandle& running, platform::Sequence next);
};
