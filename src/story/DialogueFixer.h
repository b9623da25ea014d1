#pragma once
// A bubble that only follows its text's size: as wide as 90 % of the main canvas, as
// tall as its lines and a padding that grows with the square of the font size. A touch
// asks the story reader to replay its segment. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class DialogueFixer : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(DialogueFixer, platform::Behaviour)
  static void Describe(platform::TypeBuilder<DialogueFixer>& t);

  // ---- set in the scene ----
  platform::Ref<platform::RectTransform> transformBubble, bubble, tail, rectText;
  platform::Ref<platform::Text> text;
  platform::Ref<platform::CanvasGroup> canvasGroup;
  float textPadding = 0;

  // not copied: computed at start and every frame
  float wBubble = 0;
  platform::Vec2 baseSize{1, 0};
  platform::Vec2 sizeFix{0, 0};
  int initialFontSize = 0;
  float fixedPadding = 0;
  float hTail = 0, hText = 0, wText = 0;
  float oldSizeY = 0;  // the last computed height

  // True while the height computed from the text differs from the last one.
  bool ChangeSize();
  // The label's box from the bubble's size.
  void RefreshSizeTextComponent();
  // Touched: in the reader, the segment is heard again.
  void RepeatSegment();

  void OnStart() override;
  void OnUpdate() override;

 private:
  float ComputedHeight();
};
