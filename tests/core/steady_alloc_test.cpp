// What a steady frame of play does without allocating: timers whose closures hold references
// and a callback, and a renderer's own material instance made in room prepared beforehand.
// Its own executable: it counts every allocation of the process.
#include "alloc_counter.h"

#include "engine/core/inline_function.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"

#include <gtest/gtest.h>

using namespace engine;
using hvtest::newCallsDuring;

namespace {
struct Host : Component {
  int loads = 0;
};
using Callback = InlineFunction<void(int), 32>;
}  // namespace

TEST(SteadyTimers, SchedulingAndRunningClosuresOfRefsAndACallbackAllocatesNothing) {
  World w;
  auto* h = w.createObject("Ball")->addComponent<Host>();
  auto* other = w.createObject("Manager")->addComponent<Host>();
  Ref<Host> managerRef(other);
  // The shape of a shot's end: the ball, its manager's callback (itself holding a Ref), and a
  // second Ref, run later by a global timer and by the ball's own.
  Callback callback = [managerRef](int n) {
    if (managerRef) managerRef->loads += n;
  };
  for (int i = 0; i < 3; ++i) w.step(0.02f);

  // The counter sees allocations at all.
  EXPECT_GT(newCallsDuring(hvtest::allocateOnce), 0);

  const long calls = newCallsDuring([&] {
    for (int shot = 0; shot < 20; ++shot) {
      Ref<Host> self(h);
      Callback copy = callback;
      w.invokeGlobal(0.1, [self, copy, managerRef] {
        if (self) copy(1);
      });
      h->invoke(0.05, [self, copy] { copy(10); });
      h->invokeRepeating(0.02, 0.02, [self] {
        if (self) ++self->loads;
      });
      for (int f = 0; f < 8; ++f) w.step(0.02f);
      h->cancelAllInvokes();
    }
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other->loads, 20 * 11);
  EXPECT_GT(h->loads, 0);
}

TEST(SteadyMaterials, AnInstanceMadeInReservedRoomAllocatesNothingAndMatchesMaterial) {
  World w;
  auto shared = std::make_shared<Material>(ShaderKind::Lit, Color(0.5f, 0.6f, 0.7f, 1));
  shared->name = "Ball";
  auto fade = std::make_shared<Material>(ShaderKind::Transparent, Color(1, 1, 1, 1));
  fade->name = "BallFadeOutTransparent";
  fade->setFloat("_Glossiness", 0.25f);
  fade->setColor("_EmissionColor", Color(1, 0, 0, 1));
  fade->renderQueue = 3000;
  auto* made = w.createObject("A")->addComponent<MeshRenderer>(nullptr, fade);
  auto* reserved = w.createObject("B")->addComponent<MeshRenderer>(nullptr, shared);

  // The room, while the object is made, shaped like the material it will wear.
  reserved->reserveInstance(fade.get());
  EXPECT_FALSE(reserved->hasMaterialInstance());
  EXPECT_EQ(reserved->drawMaterial().get(), shared.get());
  // Later the renderer is given that material, which has changed meanwhile: the instance is
  // of its values then, as material() would make it.
  fade->setFloat("_Glossiness", 0.75f);
  fade->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
  reserved->setSharedMaterial(fade);

  const Material& expected = made->material();
  Material* instance = nullptr;
  EXPECT_EQ(newCallsDuring([&] { instance = &reserved->material(); }), 0);
  EXPECT_TRUE(reserved->hasMaterialInstance());
  EXPECT_EQ(reserved->drawMaterial().get(), instance);
  EXPECT_NE(instance, fade.get());
  EXPECT_EQ(instance->name, expected.name);
  EXPECT_EQ(instance->name, "BallFadeOutTransparent (Instance)");
  EXPECT_EQ(instance->shader, expected.shader);
  EXPECT_EQ(instance->color, expected.color);
  EXPECT_EQ(instance->floats(), expected.floats());
  EXPECT_EQ(instance->getColor("_EmissionColor"), Color(1, 0, 0, 1));
  EXPECT_EQ(instance->renderQueue, expected.renderQueue);
  // Fading the instance leaves the shared material alone, and it stays the renderer's.
  instance->color.a = 0;
  EXPECT_EQ(fade->color.a, 0.4f);
  EXPECT_EQ(&reserved->material(), instance);
}
