// Steady frames allocate nothing in the renderer: after a warm-up, collecting a scene and its
// UI into a frame and drawing it makes no heap allocation (counted by replacing operator new).
#include "tests/render/render_fixture.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/scene_collector.h"
#include "engine/render/ui_collector.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/screen.h"
#include "engine/scene3d/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because the operators below serve every thread of the program. Both start from constants,
// so they are ready even for allocations made before main.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
// HV_ALLOC_TRAP=1 stops at the first counted allocation (run under a debugger to see where).
bool gTrap = false;
}  // namespace

// GCC takes free() in a replaced operator delete for a mismatch; here it is the pair of the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  // Sees only what goes through operator new; a direct malloc, as in a C library, is not counted.
  if (gCounting.load(std::memory_order_relaxed)) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTrap) __builtin_trap();
  }
  // malloc(0) may return null, which would look like a failure here, while operator new has to
  // give a real pointer for size 0; hence at least one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single form, so an array allocation is counted there, and counted once.
void* operator new[](std::size_t n) { return operator new(n); }
// Every form of delete ends in free(), because both forms of new take their memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace hvtest {
namespace {
using namespace engine;
using namespace engine::render;

class AllocationTest : public RenderTest {};

TEST_F(AllocationTest, SteadyFramesOfSceneAndUiAllocateNothing) {
  constexpr int kW = 360, kH = 640;
  screen::setSize(kW, kH);
  World world;
  world.input().setScreenSize(kW, kH);
  GameObject* cam = world.createObject("Main Camera");
  cam->transform().setPosition({0, 4, -8});
  cam->transform().lookAt({0, 1, 0});
  cam->addComponent<Camera>()->clearFlags = ClearFlags::Skybox;
  GameObject* sun = world.createObject("Sun");
  sun->transform().setForward(glm::normalize(Vec3(0.3f, -1, 0.4f)));
  sun->addComponent<DirectionalLight>();
  world.createObject("Floor")->addComponent<MeshRenderer>(meshes::plane(20, 20),
                                                          std::make_shared<Material>(ShaderKind::Lit, Color::gray()));
  // The 25 dots share one mesh and one material and stand in a row from x = -2.5 to 2.3.
  auto dot = meshes::sphere(0.05f, 8, 6);
  auto dotMat = std::make_shared<Material>(ShaderKind::UnlitTransparent, Color(1, 1, 1, 0.7f));
  for (int i = 0; i < 25; ++i) {
    GameObject* d = world.createObject("Dot");
    d->transform().setPosition({0.2f * static_cast<float>(i) - 2.5f, 1.5f, 0});
    d->addComponent<MeshRenderer>(dot, dotMat);
  }
  GameObject* fx = world.createObject("Fire");
  auto* ps = fx->addComponent<ParticleSystem>(200);
  // Looping keeps particles coming through the warm-up and the measured frames, so the measurement
  // is not made on a burnt-out effect.
  ps->looping = true;
  ps->emissionRate = 120;
  ps->startLifetime = 1.0f;
  GameObject* ball = world.createObject("Ball");
  ball->addComponent<MeshRenderer>(meshes::sphere(0.12f), std::make_shared<Material>(ShaderKind::Lit, Color(1, 0.5f, 0)));
  ball->addComponent<TrailRenderer>(64);

  GameObject* root = world.createObject("Canvas");
  root->addComponent<RectTransform>();
  root->addComponent<Canvas>();
  GameObject* panel = world.createObject("Panel", root);
  panel->addComponent<RectTransform>()->setSizeDelta({500, 300});
  engine::Image* img = panel->addComponent<engine::Image>();
  img->shape = ImageShape::RoundedRect;
  img->cornerRadius = 20;
  GameObject* label = world.createObject("Score", panel);
  label->addComponent<RectTransform>()->setSizeDelta({460, 80});
  Text* text = label->addComponent<Text>();
  // Bold and colour tags plus an outline here, and plain text further down, put both ways of
  // setting text into the measured frames.
  text->setText("Score <b>1250</b> <color=#FFCC00>x3</color>");
  text->setFontSize(40);
  label->addComponent<Outline>();
  GameObject* plain = world.createObject("Plain", panel);
  plain->addComponent<RectTransform>()->setSizeDelta({460, 40});
  Text* plainText = plain->addComponent<Text>();
  plainText->setRichText(false);
  plainText->setText("Best 9000");

  SceneCollector scene;
  UiCollector ui;
  std::vector<UiDrawItem> items;
  // The collectors, the item list and the frame live outside the lambda, so storage they grew in
  // one frame can serve the next. Created anew inside it, they would have to allocate again each
  // time.
  RenderFrame frame;
  ASSERT_TRUE(target_->resize(kW, kH));
  // Plays one frame: moves the ball, steps the world and gathers its objects uncounted, then
  // counts from fill() to the end of render(). The order matters, as fill() and build() work on
  // what gather() and collectUiDrawList() have just collected.
  auto oneFrame = [&](int i) {
    // The ball has to move for its trail to have a shape. Its height climbs from 1 to 1.49 over 50
    // frames, then drops back to 1.
    ball->transform().setPosition({std::sin(static_cast<float>(i) * 0.1f), 1 + 0.01f * static_cast<float>(i % 50), 0});
    world.step(1.0f / 60.0f);
    // The scene registry's and the canvas model's own walks are theirs, outside what is counted.
    scene.gather(world);
    collectUiDrawList(world, items);
    gCounting = true;
    scene.fill(kW, kH, frame);
    ui.build(items, {static_cast<float>(kW), static_cast<float>(kH)}, frame);
    renderer_->render(frame, target_->target());
    gCounting = false;
  };
  // Sixty steps of 1/60 make one simulated second, in which buffers and caches may still grow.
  for (int i = 0; i < 60; ++i) oneFrame(i);
  // These three checks make sure that particles, a trail and both texts are present; an empty
  // scene would reach zero allocations without proving anything.
  ASSERT_GT(ps->aliveCount(), 50);
  ASSERT_GT(frame.trails.size(), 0u);
  ASSERT_GT(frame.uiTexts.size(), 1u);
  // The warm-up ran through the same counting lambda, so its allocations are cleared here. The
  // trap is armed only now for the same reason: earlier it would stop at an expected allocation.
  gAllocations = 0;
  gTrap = std::getenv("HV_ALLOC_TRAP") != nullptr;
  // The index carries on from 60, so the ball continues its path instead of jumping back to the
  // start.
  for (int i = 60; i < 120; ++i) oneFrame(i);
  EXPECT_EQ(gAllocations.load(), 0) << "heap allocations in 60 steady frames";
  // Guards the result once more: glyphs must really have been drawn.
  EXPECT_GT(renderer_->stats().glyphs, 10);
}

}  // namespace
}  // namespace hvtest
