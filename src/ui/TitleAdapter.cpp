/*
 * Switches a title between icon and text by running separate sequences for the frame's width, the
 * icon's colour and the text's colour, started through Replace; FadeGroup fades the whole title.
 * The sequences hold handles and test them again after each wait, so they end when what they drive
 * is gone. Widths come from UIResize::wcanvas, which must be set before OnStart and fitToText read
 * it.
 */
#include "ui/TitleAdapter.h"

#include <algorithm>
#include <cmath>

#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/text/Markup.h"
#include "ui/UIResize.h"

using platform::Graphic;
using platform::NextFrame;
using platform::Ref;
using platform::Sequence;
using platform::Vec2;

namespace {

// The class-wide rule: asking an instance would make a stray manager where none exists.
bool OnTablet() { return TavikStoriesManager::IsTablet(UIResize::wcanvas); }

// The part of a change made in one frame of dt seconds when the whole change takes
// `time`; no time at all is the whole change.
float PartOf(float dt, float time) { return time > 0 ? dt / time : 1.0f; }

}  // namespace

void TitleAdapter::Describe(platform::TypeBuilder<TitleAdapter>& t) {
  using T = TitleAdapter;
  t.Field("cgroup", &T::cgroup)
      .Field("icon", &T::icon)
      .Field("text", &T::text)
      .Field("iconWidth", &T::iconWidth)
      .Field("seconds", &T::seconds)
      .Field("secondsFade", &T::secondsFade)
      .Field("textWidth", &T::textWidth)
      .Field("rt", &T::rt)
      .Op("fitToIcon", &T::fitToIcon)
      .Op("fitToText", &T::fitToText)
      .Op("BeginFadeInAll", &T::BeginFadeInAll)
      .Op("BeginFadeOutAll", &T::BeginFadeOutAll);
}

void TitleAdapter::OnStart() {
  rt = dynamic_cast<platform::RectTransform*>(GetTransform());
  textWidth = (OnTablet() ? 40 : 25) * UIResize::wcanvas / 100;
}

// Markup is parsed out first so that tags add no width. The sum is rounded once at the end, so the
// fractions of single advances are not lost; without a text the result is 0.
int TitleAdapter::getTextOverflowWidth() {
  platform::Text* t = text.Get();
  if (!t) return 0;
  platform::StyledText shown;
  platform::ParseMarkup(t->text, t->richText, shown);
  float width = 0;
  for (char32_t c : shown.chars) width += t->CharacterAdvance(c);
  return static_cast<int>(std::lround(width));
}

// textWidth is worked out before WidthTo is called, which takes its target by value and would not
// see a later change.
void TitleAdapter::fitToText() {
  const int o = getTextOverflowWidth();
  textWidth = (OnTablet() ? 30 : 25) * UIResize::wcanvas / 100;
  if (textWidth < static_cast<float>(o) && text) text->horizontalOverflow = platform::HorizontalOverflow::Wrap;
  Replace(widthFit, WidthTo(this, textWidth));
  Replace(iconColor, FadeGraphic(this, Ref<Graphic>(icon), false));
  Replace(textColor, FadeGraphic(this, Ref<Graphic>(text), true));
}

void TitleAdapter::fitToIcon() {
  Replace(widthFit, WidthTo(this, iconWidth));
  Replace(iconColor, FadeGraphic(this, Ref<Graphic>(icon), true));
  Replace(textColor, FadeGraphic(this, Ref<Graphic>(text), false));
}

void TitleAdapter::BeginFadeInAll() { StartSequence(FadeGroup(this, true)); }

void TitleAdapter::BeginFadeOutAll() { StartSequence(FadeGroup(this, false)); }

// Without the stop, two sequences of one kind would pull the same width or alpha towards different
// ends.
void TitleAdapter::Replace(platform::SequenceHandle& running, Sequence next) {
  StopSequence(running);
  running = StartSequence(std::move(next));
}

// The height is read once and written back with each step. With frames of 0.05 s and seconds at
// 0.2, a width going from 100 to 300 passes 150 and 187.5.
Sequence TitleAdapter::WidthTo(Ref<TitleAdapter> self, float width) {
  platform::RectTransform* r = self ? self->rt.Get() : nullptr;
  if (!r) co_return;
  const float h = r->SizeDelta().y;
  for (;;) {
    r = self ? self->rt.Get() : nullptr;
    if (!r || r->SizeDelta().x == width) co_return;
    // A frame longer than seconds gives a quotient above 1; the clamp makes the step land on the
    // target, not beyond it.
    const float part = std::clamp(PartOf(self->GetEngine().GetTime().deltaTime, self->seconds), 0.0f, 1.0f);
    const Vec2 from = r->SizeDelta();
    Vec2 to = from + (Vec2(width, h) - from) * part;
    // A few units in the last place from the width, the eased step rounds to no progress
    // and would never reach it exactly: there it lands on it.
    if (part > 0 && std::abs(width - to.x) >= std::abs(width - from.x)) to = {width, h};
    r->SetSizeDelta(to);
    co_await NextFrame();
  }
}

// The colour is copied once and written back whole, so a tint set elsewhere during the fade is
// overwritten at the next step.
Sequence TitleAdapter::FadeGraphic(Ref<TitleAdapter> self, Ref<Graphic> g, bool in) {
  if (!self || !g) co_return;
  platform::Color c = g->color;
  while (self && g && (in ? c.a < 1 : c.a > 0)) {
    const float step = PartOf(self->GetEngine().GetTime().deltaTime, self->seconds);
    c.a = std::clamp(c.a + (in ? step : -step), 0.0f, 1.0f);
    g->color = c;
    co_await NextFrame();
  }
}

// Reads the group's alpha anew in each step, where FadeGraphic keeps its own copy; this is why
// concurrent fades add up.
Sequence TitleAdapter::FadeGroup(Ref<TitleAdapter> self, bool in) {
  for (;;) {
    platform::CanvasGroup* group = self ? self->cgroup.Get() : nullptr;
    if (!group || (in ? group->alpha >= 1 : group->alpha <= 0)) co_return;
    const float step = PartOf(self->GetEngine().GetTime().deltaTime, self->secondsFade);
    group->alpha = std::clamp(group->alpha + (in ? step : -step), 0.0f, 1.0f);
    co_await NextFrame();
  }
}
