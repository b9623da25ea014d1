#include "platform/engine/Random.h"

#include <algorithm>

namespace platform {

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 24 random bits over [0, 2^24] so that both ends can come out.
  const auto bits = static_cast<uint32_t>(gen_() % ((1u << 24) + 1));
  const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

}  // namespace platform
