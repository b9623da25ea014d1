/*
 * Keeps the pictures sized to this object's rectangle and loaded around the active page. Sizes are
 * checked every late update, while loading and releasing run only at start and when ShownPage
 * gives a new index. The index last handled is kept in shown, which is how a change is noticed.
 */
#include "story/PageGallery.h"

#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/render/Texture.h"

void PageGallery::Describe(platform::TypeBuilder<PageGallery>& t) {
  t.Field("pages", &PageGallery::pages)
      .Field("pictures", &PageGallery::pictures)
      .Field("paths", &PageGallery::paths)
      .Field("frames", &PageGallery::frames)
      .Field("aspect", &PageGallery::aspect)
      .Field("reach", &PageGallery::reach);
}

int PageGallery::ShownPage() const {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] && pages[i]->ActiveSelf()) return static_cast<int>(i);
  return -1;
}

void PageGallery::KeepNear(int i) {
  platform::Resources& resources = GetEngine().GetResources();
  for (size_t j = 0; j < pictures.size() && j < paths.size(); ++j) {
    platform::Image* image = pictures[j].Get();
    if (!image) continue;
    // With reach 1 and i = 4, entries 3 to 5 are near. For i = -1 the first test makes every entry
    // far; the distance alone would count entry 0 as near, as |0 - (-1)| is 1.
    const bool near = i >= 0 && std::abs(static_cast<int>(j) - i) <= reach;
    if (near && !image->sprite) {
      image->sprite = platform::LoadSprite(GetEngine(), paths[j]);
    } else if (!near && image->sprite) {
      image->sprite = nullptr;
      resources.Forget<platform::Sprite>(paths[j]);
      resources.Forget<platform::Texture>(paths[j]);
    }
  }
}

void PageGallery::Fit() {
  const auto* parent = dynamic_cast<const platform::RectTransform*>(GetObject()->GetTransform());
  if (!parent) return;
  const float w = parent->GetRect().width;
  // A width of 1280 with aspect 260 / 640 gives a height of 520.
  const platform::Vec2 size{w, w * aspect};
  for (const auto& image : pictures)
    if (image)
      if (auto* r = dynamic_cast<platform::RectTransform*>(image->GetObject()->GetTransform()); r && r->SizeDelta() != size)
        r->SetSizeDelta(size);
  for (const auto& r : frames)
    if (r && r->SizeDelta() != size) r->SetSizeDelta(size);
}

void PageGallery::OnStart() {
  Fit();
  shown = ShownPage();
  KeepNear(shown);
}

void PageGallery::OnLateUpdate() {
  Fit();
  if (const int now = ShownPage(); now != shown) {
    shown = now;
    KeepNear(now);
  }
}
