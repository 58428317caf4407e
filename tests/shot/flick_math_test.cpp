// The arithmetic of a flick: elevation angle from the drag direction, the speed term from
// the drag length, the rotation convention, the base velocity and the dot placement.
#include "gameplay/shot/flick_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

// Compares each component by itself, so a failure shows which axis is off.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Angles count from the flat direction towards the goal: 0 is level, negative is upwards and
// positive is downwards.
struct AngleCase {
  const char* name;
  bool placedRight;
  Vec3 drag;
  float angle;
};

TEST(FlickAngle, DragDirectionGivesTheElevation) {
  const AngleCase cases[] = {
      {"towards_goal_right", true, {120, 0, 0}, 0},
      {"straight_up_right", true, {0, 80, 0}, -90},
      {"straight_down_right", true, {0, -80, 0}, 90},
      {"up_and_towards_right", true, {50, 50, 0}, -45},
      {"down_and_towards_right", true, {50, -50, 0}, 45},
      {"away_and_up_right", true, {-50, 50, 0}, -135},
      {"towards_goal_left", false, {-120, 0, 0}, 0},
      {"straight_up_left", false, {0, 80, 0}, -90},
      {"up_and_towards_left", false, {-30, 30, 0}, -45},
      {"no_drag", true, {0, 0, 0}, 0},
  };
  for (const AngleCase& c : cases) {
    // The reference direction flips with the side, so a shooter on the left drags towards negative
    // x to aim level. For him {-30, 30} rises 45 degrees above that direction and gives -45, just
    // as {50, 50} does on the right.
    const Vec3 towards = c.placedRight ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
    EXPECT_NEAR(FlickMath::DragAngle(towards, c.drag, c.placedRight), c.angle, 1e-3f) << c.name;
  }
}

TEST(FlickSpeed, ExcessOverTheMinimumGrowsWithTheSquareOfTheDragUntilClamped) {
  const float mn = 1.0f, mx = 9.0f;
  struct Case {
    float d;
    float expected;
  } cases[] = {{0, 1}, {0.1f, 1.1f}, {0.2f, 1.4f}, {0.4f, 2.6f}, {0.8f, 7.4f}, {0.9f, 9.0f}, {3.0f, 9.0f}};
  // SpeedTerm takes the squared length. With these limits the table follows 1 + 10 d²: 0.4 gives 1
  // + 1.6 = 2.6, while 0.9 would give 9.1 and is held at 9.
  for (const Case& c : cases) EXPECT_NEAR(FlickMath::SpeedTerm(c.d * c.d, mn, mx), c.expected, 1e-5f) << c.d;
  // Twice the drag: four times the part above the minimum.
  for (float d : {0.05f, 0.2f, 0.4f}) {
    const float once = FlickMath::SpeedTerm(d * d, mn, mx) - mn;
    // 4 * d * d is the square of a drag twice as long. The longest doubled drag is 0.8, which
    // gives 7.4, so the clamp at 9 does not disturb the ratio.
    const float twice = FlickMath::SpeedTerm(4 * d * d, mn, mx) - mn;
    EXPECT_NEAR(twice, 4 * once, 1e-4f) << d;
  }
}

TEST(FlickRotation, PositiveAboutRightTiltsDownAndAboutUpTurnsTowardsRight) {
  ExpectNear(FlickMath::Rotate({0, 0, 1}, 90, {1, 0, 0}), {0, -1, 0});
  ExpectNear(FlickMath::Rotate({0, 0, 1}, 90, {0, 1, 0}), {1, 0, 0});
  ExpectNear(FlickMath::RightHandAxis({1, 0, 0}), {0, 0, -1});
  ExpectNear(FlickMath::RightHandAxis({0, 0, 1}), {1, 0, 0});
  // A vector this short comes back as zero instead of being stretched to length one, so a
  // negligible drag yields no direction.
  ExpectNear(FlickMath::Normalised({0, 0, 5e-6f}), {0, 0, 0});
  ExpectNear(FlickMath::Normalised({0, 3, 4}), {0, 0.6f, 0.8f});
}

TEST(FlickBase, BaseVelocityIsTheForwardTiltedDownScaledAndLifted) {
  // Expected is the forward tilted 9 degrees down, with its flat part times 2.5, its vertical part
  // times 0.001, and 5 added upwards. That makes about 2.469 along the flat and 4.99984 up; the
  // tilt's tiny share of 0.00016 is still larger than the tolerance.
  const float c9 = std::cos(9 * engine::kDeg2Rad), s9 = std::sin(9 * engine::kDeg2Rad);
  struct Case {
    Vec3 forward;
    Vec3 expected;
  } cases[] = {
      {{0, 0, 1}, {0, 5 - 0.001f * s9, 2.5f * c9}},
      {{1, 0, 0}, {2.5f * c9, 5 - 0.001f * s9, 0}},
      {{-1, 0, 0}, {-2.5f * c9, 5 - 0.001f * s9, 0}},
  };
  for (const Case& c : cases)
    ExpectNear(FlickMath::BaseVelocity(c.forward, FlickMath::RightHandAxis(c.forward)), c.expected, 1e-4f);
}

TEST(FlickAim, AngleZeroAddsAlongTheFlatForwardAndMinusNinetyAddsUpwards) {
  const Vec3 f{1, 0, 0};
  const Vec3 n = FlickMath::RightHandAxis(f);
  const Vec3 base = FlickMath::BaseVelocity(f, n);
  // Only the added term of 3 turns with the angle; the base velocity keeps its own direction in
  // all three checks.
  ExpectNear(FlickMath::AimedVelocity(base, f, n, 0, 3), base + Vec3(3, 0, 0), 1e-4f);
  ExpectNear(FlickMath::AimedVelocity(base, f, n, -90, 3), base + Vec3(0, 3, 0), 1e-4f);
  ExpectNear(FlickMath::AimedVelocity(base, f, n, 90, 3), base + Vec3(0, -3, 0), 1e-4f);
}

TEST(FlickDots, DotZeroIsTheStartAndLaterDotsFollowTheParabolaWithSpeedScaledTime) {
  const Vec3 start{-6, 2.2f, 0}, v{3, 4, 0}, g{0, -9.81f, 0};
  ExpectNear(FlickMath::DotPosition(start, v, g, 0), start);
  for (int i : {1, 5, 13}) {
    // Dots are 0.075 s of flight apart. Dot 5 is at t = 0.375, so x is -6 + 1.125 = -4.875 and y
    // is 2.2 + 1.5 - 0.69, about 3.01.
    const float t = 5.0f * 0.015f * static_cast<float>(i);
    ExpectNear(FlickMath::DotPosition(start, v, g, i), start + v * t + 0.5f * g * t * t, 1e-4f);
  }
}

}  // namespace
