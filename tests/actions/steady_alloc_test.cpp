// Running action trees allocate nothing per step once started. Its own executable: it counts
// every allocation of the process.
#include "actions/action_set.h"
#include "actions/composite.h"
#include "actions/ease.h"
#include "actions/image_color.h"
#include "actions/item_color.h"
#include "actions/material.h"
#include "actions/move.h"
#include "actions/rect_actions.h"
#include "actions/rotate_scale.h"
#include "actions/timing.h"
#include "actions/vertex_color.h"

#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Replaces the global new and delete operators with versions that can count, then checks that a
// long-running action tree steps without touching the heap. Counting is switched on just around
// the measured calls, so building the scene, the tree and the test messages is left out. The total
// is set to zero before each window and read after the switch is off again. The tree runs through
// one whole iteration first, so the measured steps see it in its repeating state.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Out of line, so that the compiler does not pair an inlined new with the free below.
[[gnu::noinline]] void* operator new(std::size_t n) {
  // Relaxed order is enough, as the counter is just a total and publishes no other data to another
  // thread.
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // A request for zero bytes must still give a non-null pointer, but malloc(0) may return null,
  // which would look like a failed allocation. Asking for one byte avoids that.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the replaced operators comes from malloc, so the matching deletes have to use free;
// the sized and array forms below follow the same pairing.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// This form reports failure by returning null, so it cannot forward to the throwing operator above
// and counts for itself.
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Forwards to the single-object form, which does the counting, so an array allocation is counted
// once and not twice.
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace QMFramework::CAction;

namespace {
// Holds a colour behind a getter and a setter for CUIChageColorTo. It starts white, so the change
// to black moves three channels on each step.
class ColorItem : public engine::Component {
 public:
  engine::Color GetColor() { return color; }
  void SetColor(engine::Color c) { color = c; }
  engine::Color color = engine::Color::white();
};
}  // namespace

TEST(SteadyState, SteppingARunningTreeAllocatesNothing) {
  engine::World w;
  engine::GameObject* o = w.createObject("Element");
  auto* rt = o->addComponent<engine::RectTransform>();
  auto* image = o->addComponent<engine::Image>();
  auto* item = o->addComponent<ColorItem>();
  auto material = std::make_shared<engine::Material>();
  // Gives the shader parameter a start value of 0, from which the tree animates it to 1.
  material->setFloat("_Cutoff", 0);
  auto mesh = engine::meshes::box({1, 1, 1});
  // Sets white vertex colours for the vertex colour action to start from.
  mesh->setAllColors(engine::Color::white());
  engine::GameObject* body = w.createObject("Body");
  body->addComponent<engine::MeshRenderer>(mesh, material);
  mesh.reset();

  const float t = 2;
  // The count of -1 keeps the tree repeating: it is still running after the more than four
  // iterations stepped below.
  auto tree = CRepeat::Repeat(
      CSequence::SequenceWithActions(
          {CDelayTime::Delay(0.1f),
           CEaseWRTCurve::EaseWith(CSpawnAction::SpawnWithActions({
                                       CRTMoveTo::MoveTo(rt, {0, 300, 0}, t),
                                       CRTAnchorTo::ChangeAnchorTo(rt, {0, 0}, {1, 1}, t),
                                       CRTPivotTo::ChangePivotTo(rt, {0, 1}, t),
                                       CRTChangeSizeTo::ChangeSizeTo(rt, {10, 10}, t),
                                       CRTRotateTo::Rotate(rt, {0, 0, 90}, t),
                                       CRTScaleTo::ScaleTo(rt, {2, 2, 2}, t),
                                       CImageColorTo::ChangeColorTo(image, {1, 1, 1, 0}, t),
                                       CUIChageColorTo::ChangeColorTo(item, {0, 0, 0, 1}, t),
                                       CChangeMaterialColorTo::ChangeColor(material, {1, 0, 0, 1}, t),
                                       CChangeShaderParamTo::ChangeParameterOf(material, "_Cutoff", 1, t),
                                       CChangeVertexColorTo::ChangeColor(body, {0, 1, 0, 1}, t),
                                       CJumpTo::Jump(&body->transform(), {1, 0, 0}, t, 1),
                                       CRotateBy::Rotate(&body->transform(), {0, 90, 0}, t),
                                   }),
                                   engine::Curve::easeInOut(0, 0, 1, 1)),
           CEaseElastic::EaseWith(CScaleBy::Scale(&body->transform(), {0.1f, 0.1f, 0.1f}, 0.5f), EaseType::EaseOut),
           CCallFunc::CallBackWith([] {})}),
      -1);
  // The terms follow the step counts of 0.02 s: 6 for the 0.1 s delay and 101 for the 2 s spawn,
  // 133 in all with the elastic scale.
  int iterationSteps = 6 + 101 + 26;  // delay, eased spawn, elastic scale
  auto runner = CActionSet::CreateAndRunWithMainAction(tree, nullptr, eActionUpdateMode::Update_FPSIndependant);
  // The five extra frames carry the tree past its first restart before anything is measured.
  for (int i = 0; i < iterationSteps + 5; ++i) w.step(1.0f / 60);  // one whole iteration first

  // The counter sees allocations at all: building an action allocates.
  gAllocations = 0;
  // Without this positive check, a counter that never worked would also report the zeros expected
  // below.
  gCounting = true;
  auto spare = CDelayTime::Delay(1);
  gCounting = false;
  EXPECT_GT(gAllocations.load(), 0);

  // Three more iterations, restarts included, stepped directly and by the runner.
  gAllocations = 0;
  gCounting = true;
  // Stepping the tree directly keeps the world's own frame work out of the count.
  for (int i = 0; i < 3 * iterationSteps; ++i) tree->Update(0.02f);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);

  gAllocations = 0;
  gCounting = true;
  // Calls the runner's hook without World::step, so the window covers the runner and its tree but
  // not the rest of the frame.
  for (int i = 0; i < 10; ++i) runner->update();
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // A tree that had stopped would also allocate nothing, so the zeros count for something only
  // while it is still running.
  EXPECT_EQ(tree->State(), ActionState::ActionRun);
}
