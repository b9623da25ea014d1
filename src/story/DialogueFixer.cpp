/*
 * Fits a dialogue bubble's height to its text. The start step records the scene's font size and
 * padding, then applies the shared reading size; after that each update compares a computed height
 * with the last one handled and resizes bubble and text only when it differs. The width stays as
 * set at the start.
 */
#include "story/DialogueFixer.h"

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "story/Tale.h"
#include "ui/UIResize.h"

using namespace platform;
using G = TavikStoriesGlobalVariables;

void DialogueFixer::Describe(TypeBuilder<DialogueFixer>& t) {
  t.Field("transformBubble", &DialogueFixer::transformBubble)
      .Field("bubble", &DialogueFixer::bubble)
      .Field("tail", &DialogueFixer::tail)
      .Field("rectText", &DialogueFixer::rectText)
      .Field("text", &DialogueFixer::text)
      .Field("canvasGroup", &DialogueFixer::canvasGroup)
      .Field("textPadding", &DialogueFixer::textPadding)
      .Op("RepeatSegment", &DialogueFixer::RepeatSegment);
}

void DialogueFixer::OnStart() {
  const bool tablet = TavikStoriesManager::IsTablet(UIResize::wcanvas);
  // Read before the shared size overwrites it below: ComputedHeight scales the padding against
  // this original size.
  initialFontSize = text ? text->fontSize : 0;
  fixedPadding = textPadding;
  // On a canvas 1000 wide the bubble is 900, its text 855 and its tail 144 by 36.
  wBubble = UIResize::wcanvas * 90 / 100;
  if (text) {
    text->lineSpacing = tablet ? G::lineSpaceTablet : G::lineSpacePhone;
    text->fontSize = G::fontSizeBubbles;
  }
  const float f = text ? static_cast<float>(text->fontSize) : 0;
  baseSize = {1, 2 * f};
  const float h = bubble ? bubble->GetRect().height : 0;
  if (bubble) bubble->SetSizeDelta({wBubble, h});
  hTail = wBubble * 4 / 100;
  if (tail) tail->SetSizeDelta({4 * hTail, hTail});
  wText = wBubble * 95 / 100;
  hText = h * (tablet ? 70.0f : 80.0f) / 100;
  if (rectText) rectText->SetSizeDelta({wText, hText});
}

float DialogueFixer::ComputedHeight() {
  if (!text) return baseSize.y;
  const float f = static_cast<float>(text->fontSize);
  const float ratio = initialFontSize > 0 ? f / static_cast<float>(initialFontSize) : 1;
  // Scales from the untouched fixedPadding, so repeated calls do not compound. A font grown from
  // 20 to 30 gives 1.5 × 1.5 = 2.25 times the padding.
  textPadding = fixedPadding * ratio * ratio;
  return baseSize.y + textPadding + static_cast<float>(text->LineCount()) * f;
}

// Also updates textPadding, through ComputedHeight.
bool DialogueFixer::ChangeSize() { return ComputedHeight() != oldSizeY; }

void DialogueFixer::OnUpdate() {
  const float computed = ComputedHeight();
  // The computed value only detects a change; the height applied below is larger, so oldSizeY must
  // keep the computed one or every update would resize.
  if (computed == oldSizeY || !text || !bubble) return;
  const float f = static_cast<float>(text->fontSize);
  const float height = computed + textPadding + f * static_cast<float>(text->LineCount() + 1);
  bubble->SetSizeDelta({wBubble, height});
  // Runs after the resize because it takes the text's size from the bubble's rectangle.
  RefreshSizeTextComponent();
  oldSizeY = computed;
}

void DialogueFixer::RefreshSizeTextComponent() {
  if (!bubble) return;
  const bool tablet = TavikStoriesManager::IsTablet(UIResize::wcanvas);
  wText = bubble->GetRect().width * 95 / 100;
  hText = bubble->GetRect().height * (tablet ? 75.0f : 85.0f) / 100;
  if (rectText) rectText->SetSizeDelta({wText, hText});
}

void DialogueFixer::RepeatSegment() {
  const Scene* scene = GetEngine().ActiveScene();
  // Only raises a flag shared by all tales; in other scenes a touch does nothing.
  if (scene && scene->Name() == G::Instance()->storyViewScene) Tale::bubbleTouched = true;
}
