/*
 * Records a height difference and a world scale at start, then turns them into a local y scale
 * each frame.
 */
#include "ui/Stretch.h"

#include <cmath>

#include "platform/engine/Transform.h"

void Stretch::OnStart() {
  const platform::Transform* own = GetTransform();
  if (const platform::Object* target = dst.Get()) l0 = target->GetTransform()->Position().y - own->Position().y;
  i = own->LossyScale();
}

void Stretch::OnUpdate() {
  const platform::Object* target = dst.Get();
  if (!target) return;
  platform::Transform* own = GetTransform();
  const platform::Transform* parent = own->Parent();
  const float parentScaleY = parent ? parent->LossyScale().y : 1.0f;
  // With i.y 2, l0 4, a difference now of 6 and parent scale 1, v is 3.
  const float v = i.y * (target->GetTransform()->Position().y - own->Position().y) / l0 / parentScaleY;
  if (!std::isfinite(v)) return;
  const platform::Vec3 s = own->LocalScale();
  own->SetLocalScale({s.x, v, s.z});
}
