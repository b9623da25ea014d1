#pragma once
// The random source of a run. Seeded once (the --seed flag fixes it, so that scripted
// sessions repeat exactly); main thread only.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // A float in [min, max], both ends included.
  float Range(float min, float max);
  // An integer in [min, max): the upper bound is excluded; min when max <= min.
  int Range(int min, int max);
  // A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace platform
