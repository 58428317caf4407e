// bench_gui: the cost of one frame of a screen of 200 animated items (state animations through
// the action runner, curve animations), beside the same screen standing still, and the draw-list
// walk and pointer hit test the renderer and event system do every frame; and how a frame of
// an animated screen grows with its items.
#include "gui/curve_animations.h"
#include "gui/gui_animator.h"
#include "gui/gui_items.h"
#include "gui/gui_items_manager.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kItems = 200;

// A screen root with 200 image items in a grid, each with an animator holding two looks.
struct Screen {
  std::unique_ptr<World> world = std::make_unique<World>();
  GameObject* root = nullptr;
  GUIItemsManager* manager = nullptr;
  EventSystem* events = nullptr;

  explicit Screen(bool animators, bool curves, int itemCount = kItems) {
    world->input().setScreenSize(720, 1280);
    events = world->createObject("EventSystem")->addComponent<EventSystem>();
    root = world->createObject("Screen");
    root->addComponent<RectTransform>();
    root->addComponent<Canvas>();
    for (int i = 0; i < itemCount; ++i) {
      GameObject* o = world->createObject("Item", root);
      auto* rt = o->addComponent<RectTransform>();
      rt->setSizeDelta({60, 60});
      Vec3 home{static_cast<float>(i % 10 * 64 - 288), static_cast<float>(i / 10 * 60 - 570), 0};
      rt->setAnchoredPosition3D(home);
      o->addComponent<Image>();
      o->addComponent<GUIItemImage>();
      if (animators) {
        auto* a = o->addComponent<GUIAnimator>();
        GUIAnimationState in;
        in._AnimatedStateType = eAnimatedStateType::PTPostEnter;
        in._Position = home;
        in._Size = {60, 60};
        in._AnchorMin = in._AnchorMax = {0.5f, 0.5f};
        in._AnimationTime = 0.5f;
        GUIAnimationState out = in;
        out._AnimatedStateType = eAnimatedStateType::PTPostExit;
        out._Position = home + Vec3(400, 0, 0);
        out._Scale = {0.5f, 0.5f, 1};
        out._Color = Color(1, 1, 1, 0);
        a->_GUIAnimationState = {in, out};
      }
      if (curves) {
        auto* c = o->addComponent<AnimationWithCurves_UI>();
        c->_ModifyProperty = eProperty_UI::Scale;
        Curve pulse({{0, 0, 0, 0}, {0.25f, 0.2f, 0, 0}, {0.5f, 0, 0, 0}}, WrapMode::Clamp, WrapMode::Loop);
        c->_Xcurve = c->_Ycurve = c->_Zcurve = pulse;
      }
    }
    manager = root->addComponent<GUIItemsManager>();
    world->step(1.0f / 60);
  }

  // Enter and leave without end: every completion asks for the other look.
  void keepAnimating(bool entering = false) {
    manager->AnimateToState(entering ? eAnimatedStateType::PTPostEnter : eAnimatedStateType::PTPostExit,
                            [this, entering] { keepAnimating(!entering); }, false);
  }
};

void BM_StillScreen(benchmark::State& state) {
  Screen s(true, false);
  for (auto _ : state) s.world->step(1.0f / 60);
}
BENCHMARK(BM_StillScreen)->Unit(benchmark::kMicrosecond);

void BM_AnimatedScreen(benchmark::State& state) {
  Screen s(true, false);
  s.keepAnimating();
  for (auto _ : state) s.world->step(1.0f / 60);
  state.counters["items"] = kItems;
}
BENCHMARK(BM_AnimatedScreen)->Unit(benchmark::kMicrosecond);

void BM_CurvePulsingScreen(benchmark::State& state) {
  Screen s(false, true);
  for (auto _ : state) s.world->step(1.0f / 60);
  state.counters["items"] = kItems;
}
BENCHMARK(BM_CurvePulsingScreen)->Unit(benchmark::kMicrosecond);

void BM_DrawListAndHitTest(benchmark::State& state) {
  Screen s(false, false);
  std::vector<UiDrawItem> items;
  for (auto _ : state) {
    collectUiDrawList(*s.world, items);
    benchmark::DoNotOptimize(s.events->raycast({360, 640}));
  }
  state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_DrawListAndHitTest)->Unit(benchmark::kMicrosecond);

// A whole UI frame of an animated screen (the step, the draw list and the hit test) by items.

void BM_FrameByUiItems(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Screen s(true, false, n);
  s.keepAnimating();
  std::vector<UiDrawItem> items;
  for (auto _ : state) {
    s.world->step(1.0f / 60);
    collectUiDrawList(*s.world, items);
    benchmark::DoNotOptimize(s.events->raycast({360, 640}));
  }
  state.counters["items"] = n;
}
BENCHMARK(BM_FrameByUiItems)->ArgName("items")->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

// Prints each run's time a frame as a FIGURE line for the summary of make bench.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      if (name.rfind("BM_FrameByUiItems/items:", 0) != 0 || r.iterations == 0) continue;
      const double us = r.GetAdjustedRealTime();  // in the benchmark's unit, microseconds
      figures_.push_back("FIGURE gui.frame_with_" + name.substr(name.find(':') + 1) + "_items " + fmt(us) + "us - -");
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& f : figures_) std::printf("%s\n", f.c_str());
  }

 private:
  static std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
  }
  std::vector<std::string> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
