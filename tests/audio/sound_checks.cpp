/*
 * Measures float signals for the sound tests. Interleaved audio is first reduced to one signal by
 * picking a channel or averaging them all; the result can then be compared with another signal or
 * checked as a loop. Nothing is kept between calls.
 */
#include "sound_checks.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::testing {
namespace {
// Taken by value because nth_element reorders it. The rank is truncated: for 1000 values and q =
// 0.999, k is 998, the second largest.
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}
}  // namespace

// channels must be at least 1, or the index never advances.
std::vector<float> channel(const std::vector<float>& x, int channels, int which) {
  std::vector<float> out;
  for (size_t i = static_cast<size_t>(which); i < x.size(); i += static_cast<size_t>(channels)) out.push_back(x[i]);
  return out;
}

std::vector<float> downmix(const std::vector<float>& x, int channels) {
  std::vector<float> out(x.size() / static_cast<size_t>(channels), 0.0f);
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < channels; ++c) out[i] += x[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] / static_cast<float>(channels);
  return out;
}

// No mean is removed, and scale cancels out: {1, 0} against {2, 0} gives 2 / sqrt(1 * 4) = 1. A
// silent or empty signal gives 0 rather than a division by zero.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
  size_t n = std::min(a.size(), b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

LoopJoin loopJoin(const std::vector<float>& x) {
  LoopJoin j;
  const size_t n = x.size();
  if (n < 4) return j;
  std::vector<double> steps, bends;
  steps.reserve(n);
  bends.reserve(n);
  for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(static_cast<double>(x[i]) - x[i - 1]));
  for (size_t i = 2; i < n; ++i) bends.push_back(std::fabs(static_cast<double>(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
  j.typicalJump = percentile(steps, 0.999);
  j.typicalBend = percentile(bends, 0.999);
  j.jump = std::fabs(static_cast<double>(x[0]) - x[n - 1]);
  // Treats x[0] as the sample after x[n-1]. For {0, 0.1, 0.2, 0.3} the bend is |0 - 0.6 + 0.2| =
  // 0.4, though inside the loop it is about 0.
  j.bend = std::fabs(static_cast<double>(x[0]) - 2.0 * x[n - 1] + x[n - 2]);
  return j;
}

}  // namespace engine::audio::testing
