// BallsRotationScript: the spin about the local (1, 1, 1) axis, and the rim pulse on the ball's
// own material: untouched on the first frame, rising from 0, then swinging between 0.3 and the
// width read at start, never outside; disabling puts the width back.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/balls_rotation_script.h"

#include <cmath>

namespace {

using cosmeticstest::CosmeticsWorld;

class RotationTest : public CosmeticsWorld {
 protected:
  BallsRotationScript* Ball(float rimWidth, float degreesPerSecond = 90, engine::GameObject* parent = nullptr) {
    shared = std::make_shared<engine::Material>(engine::ShaderKind::RimLit);
    if (rimWidth >= 0) shared->setFloat("_RimWidth", rimWidth);
    engine::GameObject* ball = Renderable("DisplayBall", parent, shared);
    auto* spin = ball->addComponent<BallsRotationScript>();
    spin->_fSpeedOfRotaiton = degreesPerSecond;
    spin->_ReBalls = ball->getComponent<engine::MeshRenderer>();
    return spin;
  }
  static float Rim(BallsRotationScript* s) {
    return s->_ReBalls->drawMaterial()->getFloat("_RimWidth", -1);
  }
  engine::MaterialPtr shared;
};

struct PulseCase {
  float width;  // "_RimWidth" of the material at start
  float speed;  // _Speed
  float dt;
};

class RimPulse : public RotationTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(RimPulse, RisesFromZeroThenSwingsBetween0_3AndTheStartWidth) {
  const PulseCase c = GetParam();
  dt = c.dt;
  BallsRotationScript* s = Ball(c.width);
  s->_Speed = c.speed;
  Frame();
  EXPECT_FLOAT_EQ(s->mshaderwidth, c.width);
  EXPECT_FLOAT_EQ(Rim(s), c.width) << "the first frame only turns the pulse to widening";
  EXPECT_TRUE(s->mIsFadeOut);

  // Frames for a whole move: from 0 to the width, then each swing of width - 0.3 (give or
  // take one for rounding); each turn at a bound takes one frame of its own.
  const float step = c.speed * c.dt;
  const float rise = c.width / step, swing = (c.width - 0.3f) / step;
  std::vector<float> seen;
  for (int i = 0; i < static_cast<int>(rise + 3 * swing) + 8; ++i) {
    Frame();
    seen.push_back(Rim(s));
  }
  EXPECT_NEAR(seen[0], step, 1e-5f) << "rises from 0";
  auto firstAt = [&](float value, size_t from) {
    for (size_t i = from; i < seen.size(); ++i)
      if (seen[i] == value) return i;
    return seen.size();
  };
  const size_t top = firstAt(c.width, 0);
  ASSERT_LT(top, seen.size()) << "reaches the width exactly";
  EXPECT_NEAR(static_cast<float>(top + 1), rise, 1.01f);
  EXPECT_FLOAT_EQ(seen[top + 1], c.width) << "turns";
  EXPECT_NEAR(seen[top + 2], c.width - step, 1e-5f) << "narrows";
  const size_t bottom = firstAt(0.3f, top);
  ASSERT_LT(bottom + 2, seen.size()) << "narrows to 0.3 exactly";
  EXPECT_NEAR(static_cast<float>(bottom - top - 1), swing, 1.01f);
  EXPECT_FLOAT_EQ(seen[bottom + 1], 0.3f) << "turns";
  EXPECT_NEAR(seen[bottom + 2], 0.3f + step, 1e-5f) << "and widens again";
  EXPECT_LT(firstAt(c.width, bottom), seen.size()) << "and reaches the width again";
  for (size_t i = top; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 0.3f) << i;
    EXPECT_LE(seen[i], c.width) << i;
  }
  for (size_t i = 0; i < top; ++i) EXPECT_LT(seen[i], c.width) << "still rising at " << i;
  // Only this ball's own material pulses.
  EXPECT_FLOAT_EQ(shared->getFloat("_RimWidth"), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, RimPulse,
                         ::testing::Values(PulseCase{0.8f, 0.6f, 0.02f}, PulseCase{1.0f, 0.6f, 1.0f / 60},
                                           PulseCase{0.55f, 1.5f, 0.05f}));

TEST_F(RotationTest, SpinsAboutItsLocalDiagonalAtTheGivenSpeed) {
  struct Case {
    float degreesPerSecond;
    int frames;
  } cases[] = {{90, 50}, {-45, 30}, {360, 10}};
  engine::GameObject* stand = world.createObject("Stand");
  stand->transform().setEulerAngles({0, 40, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degreesPerSecond);
    BallsRotationScript* s = Ball(0.8f, c.degreesPerSecond, stand);
    const engine::Quat start = engine::quatFromEuler({10, 20, 30});
    s->transform().setLocalRotation(start);
    Frames(c.frames);
    const engine::Quat want = start * engine::angleAxis(c.degreesPerSecond * dt * static_cast<float>(c.frames),
                                                        engine::Vec3(1, 1, 1));
    EXPECT_GT(std::fabs(glm::dot(s->transform().localRotation(), want)), 1 - 1e-5f);
    world.destroy(&s->gameObject());
    Frame();
  }
}

TEST_F(RotationTest, DisablingPutsTheStartWidthBackAndStaysDisabled) {
  BallsRotationScript* s = Ball(0.8f);
  Frames(20);
  ASSERT_LT(Rim(s), 0.8f);
  s->setEnabled(false);
  EXPECT_FLOAT_EQ(Rim(s), 0.8f);
  const engine::Quat held = s->transform().localRotation();
  Frames(5);
  EXPECT_EQ(s->transform().localRotation(), held);

  // Switching the ball's object off does the same, and it stays off when shown again.
  BallsRotationScript* other = Ball(0.6f);
  Frames(20);
  ASSERT_LT(Rim(other), 0.6f);
  other->gameObject().setActive(false);
  EXPECT_FLOAT_EQ(Rim(other), 0.6f);
  other->gameObject().setActive(true);
  EXPECT_FALSE(other->enabled());
  Frames(5);
  EXPECT_FLOAT_EQ(Rim(other), 0.6f);
}

TEST_F(RotationTest, ABallSwitchedOffBeforeItsFirstFrameKeepsItsRim) {
  BallsRotationScript* s = Ball(0.8f);
  s->setEnabled(false);  // as the shop does for the balls not shown
  Frames(3);
  EXPECT_FLOAT_EQ(Rim(s), 0.8f);
}

TEST_F(RotationTest, AMaterialWithoutARimIsNeverGivenOne) {
  BallsRotationScript* s = Ball(-1);
  Frames(30);
  EXPECT_FALSE(s->_ReBalls->drawMaterial()->hasFloat("_RimWidth"));
  s->setEnabled(false);
  EXPECT_FALSE(s->_ReBalls->drawMaterial()->hasFloat("_RimWidth"));
}

TEST_F(RotationTest, WithoutARendererItStillSpins) {
  engine::GameObject* ball = world.createObject("Bare");
  auto* s = ball->addComponent<BallsRotationScript>();
  s->_fSpeedOfRotaiton = 90;
  Frames(10);
  EXPECT_LT(std::fabs(glm::dot(ball->transform().localRotation(), engine::Quat(1, 0, 0, 0))), 1 - 1e-4f);
}

}  // namespace
