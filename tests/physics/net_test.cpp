// The net: hangs from the rim and follows it, gives way to a ball passing through, and never
// pushes back on the ball.
#include "court.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hvtest;
using engine::Vec3;

namespace {

// The component pointer is dereferenced unchecked, so pass only a basket built with withNet true;
// otherwise b.net stays null.
engine::NetCloth& netOf(Basket& b) { return *b.net->getComponent<engine::NetCloth>(); }

TEST(Net, HangsFromTheRimAndFollowsItWhenTheBasketMoves) {
  Court court;
  court.floor();
  Basket b = court.basket();
  court.run(2.0);
  const engine::NetCloth& net = netOf(b);
  const auto& shape = net.shape();
  const int segs = shape.segments;
  ASSERT_EQ(net.nodePositions().size(), static_cast<size_t>(shape.rings * segs));
  // Nodes are stored ring after ring from the rim down, segs to a ring, so node s of a ring is at
  // ring * segs + s. The lambda reads the live net, so a call after more steps gives the ring's
  // new mean position.
  auto ringCenter = [&](int ring) {
    Vec3 c(0);
    for (int s = 0; s < segs; ++s) c += net.nodePositions()[static_cast<size_t>(ring * segs + s)];
    return c / static_cast<float>(segs);
  };
  const Vec3 rim(0, Basket::kRimHeight, 0);
  // The first segs nodes are the top ring. Their distance from the rim's axis can be taken from x
  // and z alone because this basket stands at x = z = 0.
  for (int s = 0; s < segs; ++s) {
    const Vec3 p = net.nodePositions()[static_cast<size_t>(s)];
    EXPECT_NEAR(p.y, rim.y, 1e-4f);
    EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z)), shape.topRadius, 1e-4f);
  }
  const float drop = rim.y - ringCenter(shape.rings - 1).y;
  EXPECT_GT(drop, 0.9f * shape.length) << "it hangs its length";
  EXPECT_LT(drop, 1.2f * shape.length) << "and does not stretch much";
  EXPECT_LT(glm::length(Vec3(ringCenter(shape.rings - 1).x, 0, ringCenter(shape.rings - 1).z)), 0.01f)
      << "straight down";

  // The basket slides 0.5 m along x over half a second; the net comes along.
  for (int i = 1; i <= 25; ++i) {
    // The root moves before the step, so each frame simulates the net under its new rim position.
    // At i = 25 the offset is 0.02 * 25 = 0.5 m.
    b.root->transform().setPosition(rim + Vec3(0.02f * static_cast<float>(i), 0, 0));
    court.world.step(0.02f);
  }
  EXPECT_NEAR(net.nodePositions()[0].x, 0.5f + shape.topRadius, 1e-4f) << "the rim ring is pinned";
  // The lower rings are not pinned and may trail or swing after the slide, so they get time to
  // settle before the bottom is measured.
  court.run(3.0);
  EXPECT_NEAR(ringCenter(shape.rings - 1).x, 0.5f, 0.01f) << "the bottom settles under the moved rim";
}

TEST(Net, BasketPutSomewhereNewHangsItsNetThereAtOnce) {
  Court court;
  Basket b = court.basket();
  court.run(1.0);
  const engine::NetCloth& net = netOf(b);
  // A jump of about 4.5 m in one frame, against 0.02 m a frame in the slide above. Only one step
  // follows, so a net dragged along by its rim would have no time to settle.
  b.root->transform().setPosition(Vec3(4, Basket::kRimHeight, 2));  // the next level's basket
  court.world.step(0.02f);
  const auto& shape = net.shape();
  Vec3 bottom(0);
  for (int s = 0; s < shape.segments; ++s)
    bottom += net.nodePositions()[static_cast<size_t>((shape.rings - 1) * shape.segments + s)];
  bottom /= static_cast<float>(shape.segments);
  EXPECT_NEAR(bottom.x, 4.0f, 0.01f);
  EXPECT_NEAR(bottom.z, 2.0f, 0.01f);
  EXPECT_NEAR(bottom.y, Basket::kRimHeight - shape.length, 0.02f) << "hanging, not strewn across the court";
}

// followAll lets the net react to dynamic spheres in general, while followThisBall registers just
// the dropped ball through follow(). Either one should be enough to make the net move.
struct PassCase {
  const char* name;
  Vec3 dropFrom;  // relative to the rim center
  bool followAll;
  bool followThisBall;
  bool netMoves;
};

class NetPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(NetPass, NetMovesOnlyWhenAFollowedBallPassesThroughIt) {
  const PassCase& c = GetParam();
  Court court;
  court.floor();
  Basket b = court.basket();
  engine::NetCloth& net = netOf(b);
  net.setFollowDynamicSpheres(c.followAll);
  court.run(2.0);  // let it settle
  // A copy, since the net's own positions change with the steps that follow. It is taken before
  // the ball exists, so it holds the undisturbed shape.
  const std::vector<Vec3> rest = net.nodePositions();
  const Vec3 rim(0, Basket::kRimHeight, 0);
  engine::GameObject* ball = court.ball(rim + c.dropFrom, Vec3(0));
  if (c.followThisBall) net.follow(*ball->getComponent<engine::SphereCollider>());
  float moved = 0;
  for (int i = 0; i < 60; ++i) {
    court.world.step(0.02f);
    // The largest shift of any node in any frame is kept, so a net that swings back before the
    // loop ends still counts as moved.
    for (size_t k = 0; k < rest.size(); ++k) moved = std::max(moved, glm::length(net.nodePositions()[k] - rest[k]));
  }
  RecordProperty("largest_node_move_mm", static_cast<int>(moved * 1000));
  if (c.netMoves) EXPECT_GT(moved, 0.03f) << c.name;
  else EXPECT_LT(moved, 0.002f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Balls, NetPass,
    ::testing::Values(PassCase{"through_the_ring", Vec3(0, 0.6f, 0), true, false, true},
                      PassCase{"beside_the_basket", Vec3(1.0f, 0.6f, -0.8f), true, false, false},
                      PassCase{"through_but_not_followed", Vec3(0, 0.6f, 0), false, false, false},
                      PassCase{"through_and_named", Vec3(0, 0.6f, 0), false, true, true}),
    [](const ::testing::TestParamInfo<PassCase>& p) { return std::string(p.param.name); });

TEST(Net, NeverChangesTheBallsPath) {
  // The same drop through a basket with and without a net: the ball moves exactly alike.
  std::vector<Vec3> paths[2];
  for (int withNet = 0; withNet < 2; ++withNet) {
    Court court;
    court.floor();
    court.basket(Vec3(0, Basket::kRimHeight, 0), withNet == 1);
    // The drop is slightly off center but clears the rim: falling 0.6 m takes about 0.35 s, so x
    // grows from 0.03 to about 0.065, and 0.065 + 0.12 is still under the inner radius of 0.2286.
    engine::GameObject* ball = court.ball(Vec3(0.03f, Basket::kRimHeight + 0.6f, 0), Vec3(0.1f, 0, 0));
    for (int i = 0; i < 60; ++i) {
      court.world.step(0.02f);
      paths[withNet].push_back(ball->transform().position());
    }
  }
  // The comparison is exact, so even a tiny push from the net would show, and two runs of the same
  // scene must repeat bit for bit.
  for (size_t i = 0; i < paths[0].size(); ++i) ASSERT_EQ(paths[0][i], paths[1][i]) << "frame " << i;
}

}  // namespace

namespace {

TEST(Net, SleepsWhileStillAndWakesBeforeABallReachesIt) {
  Court court;
  court.floor();
  Basket b = court.basket();
  engine::NetCloth& net = netOf(b);
  court.run(2.0);
  ASSERT_EQ(court.physics.stats().netsAsleep, 1) << "a still net with no ball near sleeps";
  const std::vector<Vec3> rest = net.nodePositions();
  const Vec3 rim(0, Basket::kRimHeight, 0);
  engine::GameObject* ball = court.ball(rim + Vec3(0, 2.5f, 0), Vec3(0));
  int wokeAt = -1, movedAt = -1;
  for (int i = 0; i < 120 && movedAt < 0; ++i) {
    court.world.step(0.02f);
    // The court has a single net, so a count of 0 means it is awake. Both frame numbers come from
    // the same loop, so movedAt > wokeAt needs at least one frame awake with the net still within
    // 2 mm of rest.
    if (wokeAt < 0 && court.physics.stats().netsAsleep == 0) wokeAt = i;
    float moved = 0;
    for (size_t k = 0; k < rest.size(); ++k) moved = std::max(moved, glm::length(net.nodePositions()[k] - rest[k]));
    if (moved > 0.002f) movedAt = i;
  }
  ASSERT_GE(wokeAt, 0) << "the falling ball woke it";
  ASSERT_GE(movedAt, 0) << "and pushed it";
  EXPECT_GT(movedAt, wokeAt) << "awake before the ball touched it";
  EXPECT_GT(wokeAt, 0) << "not while the ball was still far above";
  court.world.destroy(ball);
  court.run(5.0);
  EXPECT_EQ(court.physics.stats().netsAsleep, 1) << "asleep again once it hangs still";
  float left = 0;
  for (size_t k = 0; k < rest.size(); ++k) left = std::max(left, glm::length(net.nodePositions()[k] - rest[k]));
  EXPECT_LT(left, 0.01f) << "back where it hung";
}

TEST(Net, AWorldThatDrawsNothingNeverStepsIt) {
  Court court;
  court.world.setPicturesWanted(false);
  court.floor();
  Basket b = court.basket();
  // Taken before the first step, so the exact comparison at the end covers every frame of the run.
  const std::vector<Vec3> hung = netOf(b).nodePositions();
  court.run(0.1);
  EXPECT_EQ(court.physics.stats().netsAsleep, 1);
  court.ball(Vec3(0, Basket::kRimHeight + 0.6f, 0), Vec3(0));
  // Long enough for the ball to fall past the net, which it reaches after about 0.35 s.
  court.run(1.5);
  EXPECT_EQ(court.physics.stats().netsAsleep, 1);
  EXPECT_EQ(netOf(b).nodePositions(), hung) << "it stays as it was hung";
}

}  // namespace
