// The frame loop's own cost: many components, each with per-frame and per-step updates,
// timers and routines, against a bare loop over the same work.
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
struct Spinner : Component {
  float angle = 0;
  void update() override { angle += world().time().deltaTime() * 90.0f; }
  void fixedUpdate() override { angle *= 0.999f; }
};

struct Waiter : Component {
  int laps = 0;
  Routine lap() {
    for (;;) {
      ++laps;
      co_await waitSeconds(0.1);
    }
  }
  void start() override { startRoutine(lap()); }
};

void BM_FrameWithComponents(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* o = w.createObject("Item");
    o->addComponent<Spinner>();
    if (i % 10 == 0) o->addComponent<Waiter>();
  }
  for (auto _ : state) w.step(1.0f / 60.0f);
  state.counters["components"] = n;
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(5000);

// The same arithmetic without the engine: the floor the frame loop is measured against.
void BM_BareLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> angles(static_cast<size_t>(n), 0.0f);
  for (auto _ : state) {
    for (float& a : angles) a += (1.0f / 60.0f) * 90.0f;
    benchmark::DoNotOptimize(angles.data());
  }
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLoop)->Arg(100)->Arg(1000)->Arg(5000);

void BM_CreateAndDestroy(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) w.createObject("Dot")->addComponent<Spinner>();
    for (GameObject* o : w.roots()) w.destroy(o);
    w.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroy);
}  // namespace

BENCHMARK_MAIN();
