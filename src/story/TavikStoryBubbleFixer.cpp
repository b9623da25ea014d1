/*
 * Lays out a speech bubble every frame from its text's line count and moves long texts through a
 * small viewport. SetParameters must run for each new text: it fixes the width, font size and line
 * limit and rewinds the content. RefreshBubble, called from OnUpdate, then derives the height, the
 * viewport, the tail and the position, and measures the line height that scrolling uses. Once
 * timeClip is set and narration is on, that refresh also starts the timed line moves. Touches
 * enter through RepeatSegment, and widths are shared by all bubbles through a static cache.
 */
#include "story/TavikStoryBubbleFixer.h"

#include <algorithm>
#include <cmath>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "story/Tale.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"

using namespace platform;
using Kind = TavikStoryBubbleFixer::TYPE_BUBBLE;
using G = TavikStoriesGlobalVariables;
using M = TavikStoriesManager;

void TavikStoryBubbleFixer::Describe(TypeBuilder<TavikStoryBubbleFixer>& t) {
  t.Field("transformBubble", &TavikStoryBubbleFixer::transformBubble)
      .Field("bubble", &TavikStoryBubbleFixer::bubble)
      .Field("tail", &TavikStoryBubbleFixer::tail)
      .Field("rectText", &TavikStoryBubbleFixer::rectText)
      .Field("text", &TavikStoryBubbleFixer::text)
      .Field("barShadow", &TavikStoryBubbleFixer::barShadow)
      .Field("typeBubble", &TavikStoryBubbleFixer::typeBubble)
      .Field("textPadding", &TavikStoryBubbleFixer::textPadding)
      .Field("characterOwner", &TavikStoryBubbleFixer::characterOwner)
      .Field("cGroup", &TavikStoryBubbleFixer::cGroup)
      .Field("scrollView", &TavikStoryBubbleFixer::scrollView)
      .Field("contentScrollView", &TavikStoryBubbleFixer::contentScrollView)
      .Field("spaceX", &TavikStoryBubbleFixer::spaceX)
      .Field("spaceY", &TavikStoryBubbleFixer::spaceY)
      .Field("percentageXTail", &TavikStoryBubbleFixer::percentageXTail)
      .Op("RepeatSegment", &TavikStoryBubbleFixer::RepeatSegment)
      .Op("SetNightShift", &TavikStoryBubbleFixer::SetNightShift)
      .Op("UnsetNightShift", &TavikStoryBubbleFixer::UnsetNightShift);
}

// Zero means "not filled yet", so after this the next SetParameters computes the widths again from
// the current canvas.
void TavikStoryBubbleFixer::ResetClassWideState() {
  wBubbleLHT = wBubbleLCT = wBubbleRHT = wBubbleRCT = wBubbleCHT = wBubbleCCT = 0;
  wBubbleLHP = wBubbleLCP = wBubbleRHP = wBubbleRCP = wBubbleCHP = wBubbleCCP = 0;
  wBubbleCOM = 0;
  lastFontValue = 0;
}

TavikStoryBubbleFixer::KindValues TavikStoryBubbleFixer::ValuesOf(TYPE_BUBBLE kind) {
  switch (kind) {
    case Kind::LEFT_HALF: return {45, 45, -30};
    case Kind::LEFT_COMPLETED: return {80, 85, -30};
    case Kind::RIGHT_HALF: return {45, 45, 30};
    case Kind::RIGHT_COMPLETED: return {80, 85, 30};
    case Kind::CENTER_HALF: return {50, 50, 1};
    case Kind::CENTER_COMPLETED: return {80, 80, 1};
    case Kind::COMPANION: return {90, 90, 0};
  }
  // Reached only by a number outside the enum; it gives the CENTER_COMPLETED values.
  return {80, 80, 1};
}

// Fills the widths of one device class at once, with the LEFT_HALF field telling whether that was
// done. On a phone canvas 1000 wide LEFT_COMPLETED gets 1000 * 85 / 100 = 850. Later canvas widths
// of the same class do not change the cache, but a width of 0 leaves it unfilled for the next
// call.
void TavikStoryBubbleFixer::FillCache(bool tablet, float w) {
  auto width = [&](Kind k) { return w * (tablet ? ValuesOf(k).widthTablet : ValuesOf(k).widthPhone) / 100; };
  if (tablet && wBubbleLHT == 0) {
    wBubbleLHT = width(Kind::LEFT_HALF);
    wBubbleLCT = width(Kind::LEFT_COMPLETED);
    wBubbleRHT = width(Kind::RIGHT_HALF);
    wBubbleRCT = width(Kind::RIGHT_COMPLETED);
    wBubbleCHT = width(Kind::CENTER_HALF);
    wBubbleCCT = width(Kind::CENTER_COMPLETED);
  }
  if (!tablet && wBubbleLHP == 0) {
    wBubbleLHP = width(Kind::LEFT_HALF);
    wBubbleLCP = width(Kind::LEFT_COMPLETED);
    wBubbleRHP = width(Kind::RIGHT_HALF);
    wBubbleRCP = width(Kind::RIGHT_COMPLETED);
    wBubbleCHP = width(Kind::CENTER_HALF);
    wBubbleCCP = width(Kind::CENTER_COMPLETED);
  }
  // One field serves both device classes, because COMPANION has 90 percent on each.
  if (wBubbleCOM == 0) wBubbleCOM = width(Kind::COMPANION);
}

float TavikStoryBubbleFixer::CachedWidth(bool tablet) const {
  switch (typeBubble) {
    case Kind::LEFT_HALF: return tablet ? wBubbleLHT : wBubbleLHP;
    case Kind::LEFT_COMPLETED: return tablet ? wBubbleLCT : wBubbleLCP;
    case Kind::RIGHT_HALF: return tablet ? wBubbleRHT : wBubbleRHP;
    case Kind::RIGHT_COMPLETED: return tablet ? wBubbleRCT : wBubbleRCP;
    case Kind::CENTER_HALF: return tablet ? wBubbleCHT : wBubbleCHP;
    case Kind::CENTER_COMPLETED: return tablet ? wBubbleCCT : wBubbleCCP;
    case Kind::COMPANION: return wBubbleCOM;
  }
  return 0;
}

// On a phone this is 0.8, or 0.84 for COMPANION; on a tablet 0.75, or 0.7875. RefreshBubble
// divides by it and RefreshSizeContent multiplies by it, so both must use the same factor for the
// viewport to fit whole lines.
float TavikStoryBubbleFixer::ViewFactor() const {
  return yScrollView / 100 * (typeBubble == Kind::COMPANION ? 1.05f : 1.0f);
}

float TavikStoryBubbleFixer::LinePitch() {
  if (!text) return 0;
  const float p = text->GetLayout().linePitch;
  // The fallback for phone size 10 is 0.95 * 1.12 * 10 = 10.64.
  return p > 0 ? p : text->lineSpacing * mult * static_cast<float>(text->fontSize);
}

void TavikStoryBubbleFixer::SetParameters() {
  // Also clears running, without which RefreshSizeContent would not start the line moves for the
  // new text.
  StopBeginMovesLines();
  // A canvas width of 0 would make every bubble width below 0.
  if (UIResize::wcanvas == 0) {
    // Set up before the canvas was measured: the main canvas measures itself first.
    if (Object* root = GetEngine().Find("Tavik Stories"); root && root->GetTransform()->ChildCount() > 0)
      if (auto* resize = root->GetTransform()->GetChild(0)->GetObject()->GetComponent<UIResize>())
        resize->SetSizesWidthHeight();
  }
  const float w = UIResize::wcanvas;
  const bool tablet = M::IsTablet(w);
  FillCache(tablet, w);
  wBubble = CachedWidth(tablet);
  if (typeBubble != Kind::COMPANION) percentageXTail = ValuesOf(typeBubble).tailX;

  if (text) text->fontSize = G::fontSizeBubbles;
  const int f = text ? text->fontSize : G::fontSizeBubbles;
  // Needs the font size set just above, since line spacing depends on it.
  SetLimits();

  yScrollView = tablet ? 75.0f : 80.0f;
  wText = wBubble * 93 / 100;
  const float h = bubble ? bubble->GetRect().height : 0;
  hText = h * yScrollView / 100;
  yRectText = (tablet ? -0.1f : -0.13f) * static_cast<float>(f);
  if (scrollView) {
    scrollView->SetSizeDelta({wText, hText});
    scrollView->SetAnchoredPosition({0, 0});
  }
  if (rectText) rectText->SetAnchoredPosition({rectText->AnchoredPosition().x, 0});

  initialFontSize = f;
  fixedPadding = textPadding;
  SetBubbleBaseSize();
  if (bubble) bubble->SetSizeDelta({wBubble, h});

  // On a canvas 1000 wide a character's tail is 38 high and 4 * 38 = 152 wide.
  hTail = (typeBubble == Kind::COMPANION ? 4.0f : 3.8f) * w / 100;
  if (tail) tail->SetSizeDelta({4 * hTail, hTail});
  // The viewport stays 0 high until RefreshSizeContent finds laid-out lines and gives it its
  // height.
  if (scrollView) scrollView->SetSizeDelta({wText, 0});
  MoveContetInitialPosition();
  // Whoever sets timeClip must do so after this call; while it is 0 no refresh starts the line
  // moves.
  timeClip = 0;
}

void TavikStoryBubbleFixer::SetLimits() { RefreshLimitSpace(text ? text->fontSize : G::fontSizeBubbles); }

void TavikStoryBubbleFixer::SetBubbleBaseSize() { baseSize = {1, static_cast<float>(initialFontSize)}; }

// Picks the nominal line factor and a tighter spacing for the small font sizes of the device
// class, then sets the line limit: 4 for COMPANION, 3 for the other kinds.
void TavikStoryBubbleFixer::RefreshLimitSpace(int sizeFont) {
  float s = 1;
  if (M::IsTablet(UIResize::wcanvas)) {
    mult = 1.2f;
    if (sizeFont == 14) s = 0.9f;
    else if (sizeFont == 15 || sizeFont == 16) s = 0.95f;
  } else {
    mult = 1.12f;
    if (sizeFont == 8) s = 0.9f;
    else if (sizeFont == 9 || sizeFont == 10) s = 0.95f;
  }
  if (text) text->lineSpacing = s;
  SetLimitLineByBubbleType(4, 3);
}

void TavikStoryBubbleFixer::SetLimitLineByBubbleType(int cn, int pn) {
  limitLinesCount = typeBubble == Kind::COMPANION ? cn : pn;
}

void TavikStoryBubbleFixer::RefreshBubble() {
  if (!text || !bubble) return;
  // The label's width first, so that n is the count at the width it is shown with.
  if (rectText) rectText->SetSizeDelta({wText * 95 / 100, 0});
  const int n = text->LineCount();
  const float f = static_cast<float>(text->fontSize);
  const float p = LinePitch();
  float height;
  if (n > 0) {
    // The viewport holds exactly min(n, limitLinesCount) whole lines.
    limit = n > limitLinesCount;
    // Dividing by the viewport's share makes the viewport itself come out at whole lines. With 5
    // lines, a limit of 3, a pitch of 12 and a factor of 0.8 the bubble is 36 / 0.8 = 45 high and
    // its viewport 45 * 0.8 = 36.
    height = static_cast<float>(std::min(n, limitLinesCount)) * p / ViewFactor();
  } else {
    limit = false;
    // No line is laid out yet, so the height is estimated from the font: phone size 10 gives 10 +
    // 10 * 0.95 * 1.12 * 1.5 = 25.96.
    height = baseSize.y + f * text->lineSpacing * mult * 1.5f;
  }
  baseSize = {1, f};
  bubble->SetSizeDelta({wBubble, height});
  // Every bubble picks a new size up in its next refresh, not only the first to see it.
  if (lastFontValue != G::fontSizeBubbles || text->fontSize != G::fontSizeBubbles) {
    // The height above was still computed with the old size; the next refresh brings it in line.
    text->fontSize = G::fontSizeBubbles;
    lastFontValue = G::fontSizeBubbles;
    RefreshLimitSpace(G::fontSizeBubbles);
  }
  // Size first, because the content and the tail both read the bubble's new height.
  RefreshSizeContent();
  RefreshTailPosition();
  SetPositionBubble();
}

void TavikStoryBubbleFixer::RefreshSizeContent() {
  const int n = text ? text->LineCount() : 0;
  // Also protects the divisions by n below.
  if (n == 0 || !bubble) return;
  const float h = bubble->GetRect().height;
  if (scrollView) {
    scrollView->SetSizeDelta({wText, h * ViewFactor()});
    scrollView->SetAnchoredPosition({0, 0});
  }
  const float preferred = text->PreferredHeight();
  if (contentScrollView) contentScrollView->SetSizeDelta({wText, preferred * 1.5f});
  heightLine = preferred / static_cast<float>(n);
  // running keeps the moves from being restarted every frame. A 10 s clip over 5 lines gives a
  // lineTime of 2 s.
  if (M::NARRATION_MODE_APP && !running && timeClip > 0) {
    lineTime = timeClip / static_cast<float>(n);
    RunBeginMovesLines();
  }
}

void TavikStoryBubbleFixer::RefreshTailPosition() {
  if (!bubble) return;
  // A bubble 100 high puts the tail at -49, just short of half the height.
  posYTail = bubble->GetRect().height * -0.49f;
  if (tail) tail->SetAnchoredPosition({wBubble * percentageXTail / 100, posYTail});
}

// Places COMPANION relative to the buttons bar and the other kinds relative to their speaker. It
// runs in every refresh, so the bubble follows a speaker that moves or changes size; without a
// speaker it stays where it is.
void TavikStoryBubbleFixer::SetPositionBubble() {
  RectTransform* self = transformBubble ? transformBubble.Get() : bubble.Get();
  if (!self) return;
  if (typeBubble == Kind::COMPANION) {
    const float k = M::IsTablet(UIResize::wcanvas) ? 0.9f : 0.75f;
    self->SetAnchoredPosition({0, UIResize::hButtonsBar * k});
    return;
  }
  if (!characterOwner) return;
  const Vec2 at = characterOwner->AnchoredPosition();
  const float h = characterOwner->GetRect().height, w = characterOwner->GetRect().width;
  sX = spaceX * w / 100;
  sY = spaceY * h / 100;
  Vec2 p = at;
  // Both shifts are shares of the speaker's height. For a speaker at (100, 50) that is 240 high,
  // the left kinds and CENTER_HALF give (140, 170), the right kinds (60, 200) and CENTER_COMPLETED
  // (100, 170), before sX and sY are added.
  switch (typeBubble) {
    case Kind::LEFT_HALF:
    case Kind::LEFT_COMPLETED:
    case Kind::CENTER_HALF: p = {at.x + h / 6, at.y + h * 0.5f}; break;
    case Kind::RIGHT_HALF:
    case Kind::RIGHT_COMPLETED: p = {at.x - h / 6, at.y + h / 1.6f}; break;
    case Kind::CENTER_COMPLETED: p = {at.x, at.y + h * 0.5f}; break;
    case Kind::COMPANION: break;
  }
  posXBubble = p.x + sX;
  posYBubble = p.y + sY;
  self->SetAnchoredPosition({posXBubble, posYBubble});
}

void TavikStoryBubbleFixer::SetInitialPositionBubble() { SetPositionBubble(); }

void TavikStoryBubbleFixer::ShowBarShadow() {
  if (barShadow) barShadow->SetActive(true);
}

void TavikStoryBubbleFixer::HideBarShadow() {
  if (barShadow) barShadow->SetActive(false);
}

bool TavikStoryBubbleFixer::AllLinesViewed() {
  if (!limit) return true;
  const int n = text ? text->LineCount() : 0;
  // For 5 lines in a character's bubble the target is 5 - 2 = 3 moves, and the comparison is
  // exact.
  linesText = n - (typeBubble == Kind::COMPANION ? 3 : 2);
  return linesText == linesMoved;
}

// The count and the offset change together, because AllLinesViewed judges by the count while the
// content is placed by the offset.
void TavikStoryBubbleFixer::MoveNextContentScroll() {
  ++linesMoved;
  spaceMoved += heightLine;
  if (contentScrollView) contentScrollView->SetAnchoredPosition({contentScrollView->AnchoredPosition().x, spaceMoved});
}

void TavikStoryBubbleFixer::MoveBackContentScroll() {
  --linesMoved;
  spaceMoved -= heightLine;
  if (contentScrollView) contentScrollView->SetAnchoredPosition({contentScrollView->AnchoredPosition().x, spaceMoved});
}

void TavikStoryBubbleFixer::MoveContetInitialPosition() {
  if (contentScrollView) contentScrollView->SetAnchoredPosition({contentScrollView->AnchoredPosition().x, 0});
  linesMoved = 0;
  spaceMoved = 0;
}

void TavikStoryBubbleFixer::RunBeginMovesLines() {
  const int n = text ? text->LineCount() : 0;
  if (n > 1 && limit && GetObject()->ActiveInHierarchy()) {
    // Stays true after the moves have finished, so the refresh does not run them a second time;
    // StopBeginMovesLines clears it.
    running = true;
    lines_ = StartSequence(BeginMovesLines(n));
  }
}

// Waits once per line but moves only after the first n - 2 waits. With 5 lines and a lineTime of 2
// s the moves come at 2.5, 5 and 7.5 s, and the sequence ends at 12.5 s. n is fixed at the start.
Sequence TavikStoryBubbleFixer::BeginMovesLines(int n) {
  for (int l = 0; l < n; ++l) {
    co_await Wait(lineTime + 0.5f);
    if (l < n - 2) MoveNextContentScroll();
  }
}

void TavikStoryBubbleFixer::StopBeginMovesLines() {
  if (running) StopSequence(lines_);
  running = false;
}

void TavikStoryBubbleFixer::RepeatSegment() {
  Tale::bubbleTouched = true;
  const Scene* scene = GetEngine().ActiveScene();
  if (!scene || scene->Name() != G::Instance()->storyViewScene) return;
  // A touch turns narration back on when it is enabled but currently off.
  if (M::ACTIVED_NARRATION_MODE_APP) M::NARRATION_MODE_APP = true;
  if (M::NARRATION_MODE_APP) {
    // The old moves must end before new ones start, or both would shift the content.
    StopBeginMovesLines();
    MoveContetInitialPosition();
    RunBeginMovesLines();
    return;
  }
  // With narration off a touch turns the page only once the text has been scrolled through; before
  // that it moves one line.
  if (AllLinesViewed()) {
    GlobalSoundsManager::Instance()->PlayBookPageChangedSound();
    if (Tale* tale = M::Instance()->taleStorie.Get()) tale->GoSegment(Tale::segment_index + 1);
  } else {
    GlobalSoundsManager::Instance()->PlayBtn1ClickSound();
    MoveNextContentScroll();
  }
}

namespace {
void Recolour(const Ref<RectTransform>& r, const Color& c) {
  if (r)
    if (auto* img = r->GetObject()->GetComponent<Image>()) img->color = c;
}
}  // namespace

void TavikStoryBubbleFixer::SetNightShift() {
  const G* g = G::Instance();
  Recolour(bubble, g->containerNightShiftColor);
  Recolour(tail, g->containerNightShiftColor);
  if (barShadow)
    if (auto* img = barShadow->GetComponent<Image>()) img->color = g->containerNightShiftColor;
  if (text) text->color = g->textNightShiftColor;
}

void TavikStoryBubbleFixer::UnsetNightShift() {
  const G* g = G::Instance();
  Recolour(bubble, g->containerColor);
  Recolour(tail, g->containerColor);
  if (barShadow)
    if (auto* img = barShadow->GetComponent<Image>()) img->color = g->containerColor;
  if (text) text->color = g->dialogueNormalColor;
}

void TavikStoryBubbleFixer::SetModeNight() {
  if (M::NIGHT_MODE_APP) SetNightShift();
  else UnsetNightShift();
}

void TavikStoryBubbleFixer::OnStart() {
  lastNightMode = M::NIGHT_MODE_APP;
  SetModeNight();
  if (scrollView)
    if (auto* scroll = scrollView->GetObject()->GetComponent<ScrollRect>()) {
      // With dragging off on both axes the content moves only through the line steps, which keeps
      // linesMoved true to its position.
      scroll->horizontal = false;
      scroll->vertical = false;
    }
}

void TavikStoryBubbleFixer::OnUpdate() {
  RefreshBubble();
  if (M::NIGHT_MODE_APP != lastNightMode) {
    SetModeNight();
    lastNightMode = M::NIGHT_MODE_APP;
  }
  // Acts only in the frame where narration is found switched off, so lines scrolled by touch
  // afterwards are not rewound.
  if (narrationMode && !M::NARRATION_MODE_APP) {
    StopBeginMovesLines();
    MoveContetInitialPosition();
  }
  narrationMode = M::NARRATION_MODE_APP;
}
