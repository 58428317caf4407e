// DestroyParticleScript: a spent effect is gone 0.8 s of game time after its first frame, not
// before, whatever the frame time; stopped game time holds it.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/destroy_particle_script.h"

#include "engine/scene3d/particle_system.h"

namespace {

using cosmeticstest::CosmeticsWorld;

class SpentEffect : public CosmeticsWorld, public ::testing::WithParamInterface<float> {};

// An effect can only go on a frame boundary, hence a window one frame wide. With dt 0.3 the frames
// after the first end at 0.3, 0.6 and 0.9 s, so it goes at 0.9, between 0.8 and 1.1. The 1e-5
// allows for rounding in the summed time.
TEST_P(SpentEffect, IsDestroyed0_8SecondsAfterItsFirstFrame) {
  dt = GetParam();
  engine::GameObject* burst = world.createObject("BlockBurst");
  burst->addComponent<engine::ParticleSystem>(16);
  burst->addComponent<DestroyParticleScript>();
  engine::ObjectRef ref(burst);
  Frame();
  const double first = world.time().time;
  // Stays -1 if the effect outlives all 200 frames, which then fails the lower bound below.
  double gone = -1;
  for (int i = 0; i < 200 && gone < 0; ++i) {
    Frame();
    // The ref turns false once the object is destroyed; the raw burst pointer could not be asked.
    if (!ref) gone = world.time().time - first;
  }
  EXPECT_GE(gone, DestroyParticleScript::kLifetime - 1e-5);
  EXPECT_LT(gone, DestroyParticleScript::kLifetime + dt + 1e-5);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SpentEffect, ::testing::Values(0.02f, 1.0f / 60, 0.1f, 0.3f));

TEST_F(CosmeticsWorld, StoppedGameTimeHoldsASpentEffect) {
  engine::GameObject* burst = world.createObject("BlockBurst");
  burst->addComponent<DestroyParticleScript>();
  engine::ObjectRef ref(burst);
  Frame();
  world.setTimeScale(0);
  Frames(200);
  EXPECT_TRUE(ref);
  world.setTimeScale(1);
  // 41 frames of 0.02 are 0.82 s, one frame more than the 0.8 s needed, to leave room for
  // rounding.
  Frames(41);
  EXPECT_FALSE(ref);
}

TEST_F(CosmeticsWorld, DestroyParticleRemovesTheObjectAtTheEndOfTheFrame) {
  engine::GameObject* burst = world.createObject("GoalBlast");
  engine::GameObject* child = world.createObject("Sparks", burst);
  auto* script = burst->addComponent<DestroyParticleScript>();
  engine::ObjectRef ref(burst), childRef(child);
  // Called directly before any frame has run, so the lifetime plays no part. The child has no
  // script and must go with its parent.
  script->DestroyParticle();
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
}

}  // namespace
