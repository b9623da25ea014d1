/*
 * Keeps a start-and-stop state between frames: fix says whether a turn is under way, tw how long
 * one has been due. The facing itself is carried in lax, in the parent's space, so the figure
 * follows its parent while its animation cannot drag it round. OnStart has to fill lax before the
 * first step, because every step with a target begins by restoring it.
 */
#include "ar/CharacterLook.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "ar/LookMath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

using platform::Vec3;

namespace {
constexpr float kNearTarget = 0.2f;  // projected distance below which a target has no direction
constexpr float kDone = 0.6f;        // degrees: close enough, the turn ends
constexpr float kFullWeight = 30;    // degrees from which layer 0 gets its full weight
}  // namespace

void CharacterLook::Describe(platform::TypeBuilder<CharacterLook>& t) {
  t.Field("target", &CharacterLook::target)
      .Field("axis", &CharacterLook::axis)
      .Field("vec", &CharacterLook::vec)
      .Field("angle", &CharacterLook::angle)
      .Field("delay", &CharacterLook::delay)
      .Field("velocity", &CharacterLook::velocity);
}

Vec3 CharacterLook::Up() const { return look::SafeNormalize(axis); }

void CharacterLook::Align(const Vec3& a, const Vec3& d) {
  platform::Transform& t = *GetTransform();
  // cross(dl, a) is the axis that turns dl onto a, so the negative angle turns a onto dl.
  const Vec3 dl = look::SafeNormalize(look::ToLocal(t, d));
  look::RotateSelf(t, glm::cross(dl, a), -look::AngleBetween(dl, a));
}

void CharacterLook::OnStart() {
  const Vec3 up = Up();
  vec = look::SafeNormalize(vec - up * glm::dot(vec, up));
  lax = look::LocalToParent(*GetTransform(), vec);
  anim = GetComponent<platform::Animator>();
}

void CharacterLook::OnLateUpdate() {
  if (!target) return;
  platform::Transform& self = *GetTransform();
  const Vec3 up = Up();

  Align(vec, look::ParentToWorld(self, lax));
  const Vec3 u = look::SafeNormalize(look::ToWorld(self, up));

  Vec3 t = look::ToLocal(self, target->GetTransform()->Position() - self.Position());
  t -= up * glm::dot(t, up);
  const float m = glm::length(t);
  float weight = 0;
  // Nearer than this, fix and tw keep their values, so a turn pauses and resumes later.
  if (m > kNearTarget) {
    t /= m;
    const float g = look::AngleBetween(t, vec);
    const float o = std::abs(g);
    if (fix) {
      if (o > kDone) {
        // With velocity 0.1 and 40 degrees left the figure turns 4 degrees at full weight; with 15
        // left, 1.5 at weight 0.5.
        look::RotateSelf(self, glm::cross(t, vec), -(g * velocity));
        weight = std::min(1.0f, o / kFullWeight);
      } else {
        fix = false;
        tw = 0;
      }
    } else if (o > angle) {
      tw += GetEngine().GetTime().deltaTime;
      if (tw > delay) fix = true;
    } else {
      tw = 0;
    }
  }
  weight_ = weight;
  if (anim) anim->SetLayerWeight(0, weight);

  Align(up, u);
  lax = look::LocalToParent(self, vec);
}
