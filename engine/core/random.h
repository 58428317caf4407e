// One seedable random source. Integer ranges exclude the maximum; float ranges include it.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t nextU64();
  // [min, max); returns min when max <= min.
  int range(int min, int max);
  // [min, max], both ends reachable.
  float range(float min, float max);
  // [0, 1] inclusive.
  float value();

 private:
  uint64_t s_[4]{};
};

// The game's shared source; the shell seeds it from --seed.
Random& random();

}  // namespace engine
