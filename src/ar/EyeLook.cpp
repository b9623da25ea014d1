#include "ar/EyeLook.h"

#include <glm/geometric.hpp>

#include "ar/LookMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

using platform::Vec3;

void EyeLook::Describe(platform::TypeBuilder<EyeLook>& t) {
  t.Field("target", &EyeLook::target)
      .Field("angle", &EyeLook::angle)
      .Field("vec", &EyeLook::vec)
      .Field("look_speed", &EyeLook::look_speed);
}

void EyeLook::OnStart() {
  vec = look::SafeNormalize(vec);
  pvec = look::LocalToParent(*GetTransform(), vec);
  init_look_speed = look_speed;
}

void EyeLook::OnLateUpdate() {
  if (!target) return;
  platform::Transform& self = *GetTransform();

  const Vec3 t = look::SafeNormalize(look::ToLocal(self, target->GetTransform()->Position() - self.Position()));
  const float theta = look::AngleBetween(vec, t);
  const Vec3 turn = glm::cross(vec, t);
  if (theta > 0) {
    const float k = look_speed == 0 ? 1.0f : GetEngine().GetTime().deltaTime * look_speed;
    look::RotateSelf(self, turn, theta * k);
  }

  const Vec3 r = look::ParentToLocal(self, pvec);
  const float delta = look::AngleBetween(r, vec);
  if (delta <= angle) return;
  Vec3 back = glm::cross(r, vec);
  // Looking straight away from rest (the target was right behind it) names no axis to
  // come back about; skipping would leave the eye outside its cone, so it goes back the
  // way it turned.
  if (look::SafeNormalize(back) == Vec3(0, 0, 0))
    back = look::SafeNormalize(turn) != Vec3(0, 0, 0) ? turn : look::AnyPerpendicular(vec);
  look::RotateSelf(self, back, -(delta - angle));
}
