// Math conventions, curves and the random source.
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <set>

using namespace engine;

TEST(Math, ApproximatelyUsesARelativeTolerance) {
  struct Case {
    float a, b;
    bool same;
  };
  const Case cases[] = {
      {1.0f, 1.0f, true}, {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true},
      {1e6f, 1e6f + 2.0f, false}, {0.0f, FLT_MIN, true}, {0.0f, 1e-30f, false}, {-1.0f, 1.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(Math, MoveTowardsNeverOvershoots) {
  struct Case {
    float from, to, step, expect;
  };
  // The step is an unsigned distance and the direction comes from the target, so 10 towards 0 by 4
  // gives 6. A step longer than the gap lands exactly on the target.
  const Case cases[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {0, -1, 0.25f, -0.25f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(moveTowards(c.from, c.to, c.step), c.expect);
  EXPECT_TRUE(approximately(moveTowards(Vec3(0), Vec3(3, 4, 0), 10), Vec3(3, 4, 0)));
  // The step is measured along the line, not per axis: the distance is 5, so 2.5 covers half of it
  // and gives (1.5, 2, 0).
  EXPECT_TRUE(approximately(moveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0)));
}

TEST(Math, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
  // Each single rotation moves the axes the left-handed, y-up way.
  EXPECT_TRUE(approximately(quatFromEuler({0, 90, 0}) * axis::forward, axis::right));
  // A positive turn about x tips forward downwards, so looking up takes a negative x angle.
  EXPECT_TRUE(approximately(quatFromEuler({90, 0, 0}) * axis::forward, -axis::up));
  EXPECT_TRUE(approximately(quatFromEuler({0, 0, 90}) * axis::right, axis::up));
  // Z first, then X, then Y: the composition equals Y * X * Z.
  Vec3 e{30, 45, 60};
  // A quaternion product applies its rightmost factor first, hence z stands last here.
  Quat q = angleAxis(e.y, axis::up) * angleAxis(e.x, axis::right) * angleAxis(e.z, axis::forward);
  EXPECT_LT(angleBetween(quatFromEuler(e), q), 1e-3f);
  const Vec3 trips[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {80, 0, 0}, {0, 0, 359}};
  for (const Vec3& t : trips) {
    Vec3 back = eulerFromQuat(quatFromEuler(t));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Compares the rotations and not the angles, since different triples can describe one turn:
    // (180, 180, 180) is the same as (0, 0, 0).
    EXPECT_LT(angleBetween(quatFromEuler(back), quatFromEuler(t)), 1e-2f) << t.x << "," << t.y << "," << t.z;
  }
  // Negative input reads back in [0, 360).
  EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, -90, 0})).y, 270.0f, 1e-3f);
}

TEST(Math, EulerRotationIsTheSameBitForBitWhenAnglesRepeat) {
  // The three turns, worked out afresh each time, against quatFromEuler over angles that come
  // back, that differ only in their last bit, and that share a kept place.
  auto direct = [](const Vec3& e) {
    return angleAxis(e.y, axis::up) * angleAxis(e.x, axis::right) * angleAxis(e.z, axis::forward);
  };
  // A fixed seed gives the same angles on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
  std::vector<Vec3> seen;
  for (int i = 0; i < 4000; ++i) {
    Vec3 e;
    // The order of the cases matters: case 0 fills the list before cases 1 to 3 read from it, and
    // case 2 nudges the very angles that case 1 has just repeated.
    switch (i % 4) {
      case 0: e = {angle(rng), angle(rng), angle(rng)}; break;
      case 1: e = seen[rng() % seen.size()]; break;                       // again
      case 2: e = seen.back(); e.y = std::nextafter(e.y, 1e9f); break;   // one bit off
      default: e = {seen.back().x, angle(rng), 0.0f}; break;             // one axis held
    }
    seen.push_back(e);
    const Quat a = quatFromEuler(e), b = direct(e);
    // Compares raw bytes, which is stricter than a float comparison: even 0 and -0 count as
    // different. The assert ends the test at the first mismatch.
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, TransformHierarchyPointsAndAxes) {
  World w;
  GameObject* parent = w.createObject("P");
  GameObject* child = w.createObject("C", parent);
  parent->transform().setPosition({1, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  child->transform().setLocalPosition({0, 0, 1});
  // The parent's scale makes (0, 0, 1) into (0, 0, 2), its 90 degree yaw turns that to (2, 0, 0),
  // and its position adds 1 on x.
  EXPECT_TRUE(approximately(child->transform().position(), Vec3(3, 0, 0)));
  EXPECT_TRUE(approximately(child->transform().forward(), axis::right));
  EXPECT_TRUE(approximately(parent->transform().inverseTransformPoint(Vec3(3, 0, 0)), Vec3(0, 0, 1)));
  child->setParent(nullptr, true);  // keeps the world pose
  EXPECT_TRUE(approximately(child->transform().position(), Vec3(3, 0, 0)));
  // With no parent left, the child's own scale has to carry the factor of 2 that the parent
  // supplied.
  EXPECT_TRUE(approximately(child->transform().localScale(), Vec3(2, 2, 2)));
}

TEST(Curves, HermiteKeysAndWrapModes) {
  Curve lin = Curve::linear(0, 0, 1, 10);
  EXPECT_FLOAT_EQ(lin.evaluate(0.5f), 5.0f);
  EXPECT_FLOAT_EQ(lin.evaluate(-1), 0.0f);   // clamp before
  EXPECT_FLOAT_EQ(lin.evaluate(3), 10.0f);   // clamp after
  Curve ease = Curve::easeInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // slow start
  struct Case {
    WrapMode post;
    float t, expect;
  };
  // Loop takes 1.25 back to 0.25, so 2.5. PingPong runs the second leg backwards, so 1.25 reads at
  // 0.75 and gives 7.5, while 2.25 is on a forward leg again and reads at 0.25.
  const Case cases[] = {
      {WrapMode::Loop, 1.25f, 2.5f}, {WrapMode::Loop, 2.5f, 5.0f},
      {WrapMode::PingPong, 1.25f, 7.5f}, {WrapMode::PingPong, 2.25f, 2.5f},
      {WrapMode::Clamp, 1.25f, 10.0f},
  };
  for (const Case& c : cases) {
    // Both tangents equal the slope between the keys, 10 per unit of time, so the curve is a
    // straight line and each expected value is ten times the wrapped time.
    Curve k({{0, 0, 10, 10}, {1, 10, 10, 10}}, WrapMode::Clamp, c.post);
    EXPECT_NEAR(k.evaluate(c.t), c.expect, 1e-4f) << "t " << c.t;
  }
  EXPECT_FLOAT_EQ(Curve().evaluate(0.3f), 0.0f);  // no keys
  EXPECT_FLOAT_EQ(Curve::constant(0, 1, 4).evaluate(0.7f), 4.0f);
}

TEST(Random, RangesAndSeeds) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t x = a.nextU64();
    EXPECT_EQ(x, b.nextU64());
    // Collected over the whole run, because a single equal draw from two seeds would not be an
    // error.
    differs |= x != c.nextU64();
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  bool sawMaxFloat = false;
  for (int i = 0; i < 5000; ++i) {
    int n = a.range(0, 4);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 4);  // the maximum is excluded
    seen.insert(n);
    // Float arguments pick the other overload, whose maximum is included, unlike the integer one.
    float f = a.range(0.0f, 1.0f);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    sawMaxFloat |= f == 1.0f;
  }
  EXPECT_EQ(seen.size(), 4u);
  // An empty or reversed integer range yields its first argument.
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 2), 5);
  (void)sawMaxFloat;  // reaching exactly 1.0 is possible but rare
}
