/*
 * Holds one pose, which each measurement either replaces or pulls part of the way towards itself.
 */
#include "platform/tracking/PoseSmoother.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

const CubePose& PoseSmoother::Add(const CubePose& measured) {
  if (!last_) return *(last_ = measured);
  const glm::dquat a = glm::quat_cast(last_->rotation), b = glm::quat_cast(measured.rotation);
  // q and -q are the same rotation, hence abs; the clamp keeps rounding from leaving acos's
  // domain.
  const double degrees = 2 * std::acos(std::clamp(std::abs(glm::dot(a, b)), 0.0, 1.0)) * 180 / std::numbers::pi;
  const double mm = glm::length(measured.translation - last_->translation);
  // Measured against the smoothed pose, a 4 mm shift is taken whole, while 2 mm moves it 0.7 mm.
  if (degrees > kStillDegrees || mm > kStillMm) return *(last_ = measured);
  last_->rotation = glm::mat3_cast(glm::slerp(a, b, kBlend));
  last_->translation += (measured.translation - last_->translation) * kBlend;
  return *last_;
}

}  // namespace platform
