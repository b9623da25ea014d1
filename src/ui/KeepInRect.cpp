/*
 * Finds both rectangles once at start, then derives the scale from their sizes each frame.
 */
#include "ui/KeepInRect.h"

void KeepInRect::OnStart() {
  if (!rt) rt = dynamic_cast<platform::RectTransform*>(GetTransform());
  if (!rt_p && rt) rt_p = dynamic_cast<platform::RectTransform*>(rt->Parent());
}

void KeepInRect::OnUpdate() {
  platform::RectTransform* own = rt.Get();
  const platform::RectTransform* parent = rt_p.Get();
  if (!own || !parent) return;
  const platform::RectTransform::Rect& p = parent->GetRect();
  const platform::RectTransform::Rect& r = own->GetRect();
  // A parent 200 wide over an element 100 wide gives x scale 2.
  own->SetLocalScale({p.width / r.width, p.height / r.height, own->LocalScale().z});
}
