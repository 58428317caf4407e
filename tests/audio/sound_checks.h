// Measurements the sound tests share.
#pragma once

#include <vector>

namespace engine::audio::testing {

std::vector<float> channel(const std::vector<float>& interleaved, int channels, int which);
std::vector<float> downmix(const std::vector<float>& interleaved, int channels);
// Normalised correlation of two signals over their common length.
double correlation(const std::vector<float>& a, const std::vector<float>& b);

// How the last sample of a loop leads into its first, next to the steps inside the loop.
struct LoopJoin {
  double jump = 0;          // |first - last|
  double bend = 0;          // |second difference| across the join
  double typicalJump = 0;   // 99.9th percentile of |x[i+1] - x[i]| inside
  double typicalBend = 0;   // 99.9th percentile of the second difference inside
  bool seamless() const { return jump <= typicalJump && jump <= 0.05 && bend <= typicalBend; }
};
LoopJoin loopJoin(const std::vector<float>& mono);

}  // namespace engine::audio::testing
