/*
 * Draws a texture, or a part of it, as a single quad over the element's rectangle.
 */
#include "platform/ui/RawImage.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

void RawImage::SetNativeSize() {
  auto* rt = dynamic_cast<RectTransform*>(GetTransform());
  if (!texture || !rt) return;
  // The last two parts of uvRect are fractions of the texture: 512 pixels across with z at 0.5
  // give a width of 256.
  rt->SetSizeWithCurrentAnchors(0, static_cast<float>(texture->Width()) * uvRect.z);
  rt->SetSizeWithCurrentAnchors(1, static_cast<float>(texture->Height()) * uvRect.w);
}

std::vector<UIQuad> RawImage::Quads() const {
  const auto* rt = dynamic_cast<const RectTransform*>(GetTransform());
  if (!rt) return {};
  const RectTransform::Rect& r = rt->GetRect();
  if (!texture) return {{r.Min(), r.Max(), {0, 0}, {1, 1}}};
  return {{r.Min(), r.Max(), {uvRect.x, uvRect.y}, {uvRect.x + uvRect.z, uvRect.y + uvRect.w}}};
}

}  // namespace platform
