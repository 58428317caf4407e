// The presets make a basketball behave like one: lively on the floor, a little less off the
// board, dull off the rim; and a bouncing ball settles.
#include "court.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hvtest;
using engine::Vec3;

namespace {

enum class Surface { Floor, Board, Rim };

// Speed along the surface normal just after the first bounce over just before it.
float reboundRatio(Surface s) {
  Court court;
  court.floor();
  court.basket(Vec3(0, Basket::kRimHeight, 0), false);
  const Vec3 rim(0, Basket::kRimHeight, 0);
  Vec3 start(0), v(0), normal(0, 1, 0);
  switch (s) {
    case Surface::Floor:  // the ball's bottom 1.8 m up
      start = Vec3(3, 1.8f + 0.12f, 0), v = Vec3(0), normal = Vec3(0, 1, 0);
      break;
    case Surface::Board:
      start = rim + Vec3(0.5f, 0.4f, -1.0f), v = Vec3(0, 0, 5), normal = Vec3(0, 0, -1);
      break;
    case Surface::Rim:  // onto the top of the tube where two of its capsules meet
      start = rim + Vec3(0, 0.5f, -(Basket::kRimRadius + Basket::kTube)), v = Vec3(0), normal = Vec3(0, 1, 0);
      break;
  }
  engine::GameObject* ball = court.ball(start, v);
  float before = 0, after = 0;
  for (int i = 0; i < 100; ++i) {
    const float vn = glm::dot(body(ball).velocity(), normal);
    court.world.step(0.02f);
    const float vn2 = glm::dot(body(ball).velocity(), normal);
    if (vn < 0 && vn2 > 0) {
      before = -vn;
      after = vn2;
      break;
    }
  }
  return before > 0 ? after / before : -1.0f;
}

struct BounceCase {
  const char* name;
  Surface surface;
  float lo, hi;  // bounds on the rebound ratio (coefficient of restitution)
};

class Bounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(Bounce, ReboundIsBelievable) {
  const BounceCase& c = GetParam();
  const float r = reboundRatio(c.surface);
  RecordProperty("rebound_percent", static_cast<int>(r * 100));
  EXPECT_GT(r, c.lo) << c.name;
  EXPECT_LT(r, c.hi) << c.name;
}

// A ball dropped from 1.8 m on a wooden floor comes back to 1.2 - 1.4 m: a ratio near 0.85.
INSTANTIATE_TEST_SUITE_P(Presets, Bounce,
                         ::testing::Values(BounceCase{"hardwood", Surface::Floor, 0.78f, 0.90f},
                                           BounceCase{"backboard", Surface::Board, 0.62f, 0.80f},
                                           BounceCase{"rim", Surface::Rim, 0.45f, 0.68f}),
                         [](const ::testing::TestParamInfo<BounceCase>& p) { return std::string(p.param.name); });

TEST(Bounce, FloorLivelierThanBoardLivelierThanRim) {
  const float floor = reboundRatio(Surface::Floor);
  const float board = reboundRatio(Surface::Board);
  const float rim = reboundRatio(Surface::Rim);
  EXPECT_GT(floor, board);
  EXPECT_GT(board, rim);
}

TEST(Bounce, DroppedBallHeightDropsBounceByBounceAndSettles) {
  Court court;
  court.floor();
  engine::GameObject* ball = court.ball(Vec3(0, 1.92f, 0), Vec3(0));
  std::vector<float> apexes;
  float prevVy = 0;
  for (int i = 0; i < 1000; ++i) {
    court.world.step(0.02f);
    const float vy = body(ball).velocity().y;
    if (prevVy > 0 && vy <= 0) apexes.push_back(ball->transform().position().y - 0.12f);
    prevVy = vy;
  }
  ASSERT_GE(apexes.size(), 3u);
  EXPECT_GT(apexes[0], 1.2f);
  EXPECT_LT(apexes[0], 1.45f);
  for (size_t i = 1; i < apexes.size(); ++i) EXPECT_LT(apexes[i], apexes[i - 1]);
  EXPECT_NEAR(ball->transform().position().y, 0.12f, 0.005f) << "at rest on the floor after 20 s";
  EXPECT_LT(glm::length(body(ball).velocity()), 0.01f);
}

}  // namespace
