// The aiming bot's helper threads: every item of a job runs once, whatever the number of
// helpers, job after job, and the caller gets the results in its own order.
#include "gameplay/shot/plan_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <vector>

namespace {

// A result that depends on the item alone, slow enough for the helpers to share the job.
double Slow(size_t i) {
  double x = static_cast<double>(i) + 1;
  for (int k = 0; k < 2000; ++k) x = std::sqrt(x * x + static_cast<double>(k % 7));
  return x;
}

TEST(PlanWorkers, EveryItemRunsOnceAndTheResultsDoNotDependOnTheHelpers) {
  std::vector<double> reference(257);
  for (size_t i = 0; i < reference.size(); ++i) reference[i] = Slow(i);
  for (int helpers : {0, 1, 3, 7}) {
    SCOPED_TRACE(helpers);
    PlanWorkers workers(helpers);
    EXPECT_EQ(workers.Helpers(), helpers);
    // Many jobs back to back, of every size from none to a few hundred: a helper late for one
    // job must take nothing of the next.
    for (size_t count : {0u, 1u, 2u, 3u, 5u, 64u, 257u, 2u, 1u, 100u}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> runs(count);
        std::vector<double> out(count, -1);
        auto item = [&](size_t i) {
          runs[i].fetch_add(1);
          out[i] = Slow(i);
        };
        workers.For(count, item);
        for (size_t i = 0; i < count; ++i) {
          ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << count;
          ASSERT_EQ(out[i], reference[i]) << "item " << i;
        }
      }
    }
  }
}

TEST(PlanWorkers, HelpersTakePartAndTheCallerWaitsForTheirItems) {
  PlanWorkers workers(3);
  std::vector<std::atomic<int>> done(64);
  std::atomic<int> elsewhere{0};
  const auto caller = std::this_thread::get_id();
  auto item = [&](size_t i) {
    if (std::this_thread::get_id() != caller) {
      elsewhere.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else {
      // The caller holds on to its item until a helper has one (or ten seconds are up).
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (elsewhere.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done[i].store(1);
  };
  workers.For(done.size(), item);
  // Back only when every item is finished, the helpers' too.
  for (size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i].load(), 1) << i;
  EXPECT_GT(elsewhere.load(), 0);
}

}  // namespace
