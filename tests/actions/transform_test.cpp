// Position, jump, rotation and scale actions on scene transforms.
#include "probe.h"

#include "actions/composite.h"
#include "actions/ease.h"
#include "actions/move.h"
#include "actions/rotate_scale.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QMFramework::CAction;
using engine::Vec3;
using hvtest::stepsUntilDone;

namespace {

::testing::AssertionResult near3(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  // Each axis is held to the tolerance separately. A NaN makes its comparison false and so ends in
  // the failure below.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// A world with one object and a shortcut to its transform. The order of the members matters: the
// object comes from the world and the reference binds to the object's transform, so neither can be
// declared earlier.
struct Scene {
  engine::World w;
  engine::GameObject* o = w.createObject("Target");
  engine::Transform& t = o->transform();
};

}  // namespace

TEST(Move, AbsoluteMovePassesTheMiddleAndEndsExactly) {
  Scene s;
  s.t.setLocalPosition({0, 1, 0});
  auto move = CMoveTo::Move(&s.t, {0, 5, 0}, 1);
  move->runAction();
  move->Update(0.5f);
  EXPECT_EQ(s.t.localPosition(), Vec3(0, 3, 0));
  // The time reaches 1.25, but the move stops at its end: y is exactly 5 and not 6.
  move->Update(0.75f);
  EXPECT_EQ(s.t.localPosition(), Vec3(0, 5, 0));
  EXPECT_EQ(move->State(), ActionState::ActionNotRunning);
  // Running it again starts from wherever the object is then.
  s.t.setLocalPosition({0, 9, 0});
  move->runAction();
  move->Update(0.5f);
  // Halfway from 9 to 5. A start value kept from the first run would give 3 instead.
  EXPECT_EQ(s.t.localPosition(), Vec3(0, 7, 0));
}

TEST(Move, WorldAndLocalPositions) {
  Scene s;
  engine::GameObject* parent = s.w.createObject("Parent");
  parent->transform().setLocalPosition({10, 0, 0});
  s.o->setParent(parent, false);
  // The final false selects the world position: with the parent at x = 10, world 12 is local 2.
  // The default used below writes the local position, so 12 there is 22 in the world.
  auto world = CMoveTo::Move(&s.t, {12, 0, 0}, 0, false);
  world->runAction();
  EXPECT_TRUE(near3(s.t.localPosition(), {2, 0, 0}));
  auto local = CMoveTo::Move(&s.t, {12, 0, 0}, 0);
  local->runAction();
  EXPECT_TRUE(near3(s.t.position(), {22, 0, 0}));
}

TEST(Move, ReverseOfAnAbsoluteMoveGoesToTheNegatedEndInLocalPosition) {
  Scene s;
  engine::GameObject* parent = s.w.createObject("Parent");
  parent->transform().setLocalPosition({10, 0, 0});
  s.o->setParent(parent, false);
  auto move = CMoveTo::Move(&s.t, {3, 0, 0}, 0.5f, false);
  CActionPtr rev = move->reverseAction();
  EXPECT_FLOAT_EQ(rev->_Duration, 0.5f);
  rev->runAction();
  stepsUntilDone(*rev, 0.25f);
  // The forward move was given in world space, but its reverse writes the local position. A
  // world-space reverse would end at local x = -13.
  EXPECT_TRUE(near3(s.t.localPosition(), {-3, 0, 0}));
}

TEST(Move, RelativeMoveWithAnOvershootingEaseComesBackToItsDifference) {
  Scene s;
  s.t.setLocalPosition({1, 0, 0});
  // The middle key lifts the completion to 1.2 at half time, so the eased action has to accept
  // values above 1.
  engine::Curve overshoot({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  auto ease = CEaseWRTCurve::EaseWith(CMoveBy::Move(&s.t, {10, 0, 0}, 1), overshoot);
  ease->runAction();
  ease->Update(0.5f);
  EXPECT_TRUE(near3(s.t.localPosition(), {13, 0, 0}));  // 12 units out
  // The completion falls from 1.2 to 1, so this step has to move the object back by 2 units.
  ease->Update(0.5f);
  EXPECT_TRUE(near3(s.t.localPosition(), {11, 0, 0}));  // back to 10 from the start
}

TEST(Move, RelativeMovesComposeWithOtherChanges) {
  Scene s;
  auto spawn = CSpawnAction::SpawnWithActions(
      {CMoveBy::Move(&s.t, {10, 0, 0}, 1), CMoveBy::Move(&s.t, {0, 0, 4}, 0.5f)});
  spawn->runAction();
  spawn->Update(0.25f);
  s.t.setLocalPosition(s.t.localPosition() + Vec3(0, 100, 0));  // game code moves it meanwhile
  stepsUntilDone(*spawn, 0.25f);
  // Relative moves add their increments to the current position, so 10 from the first, 4 from the
  // second and the 100 added from outside all survive. Writing start plus offset would wipe out
  // the 100.
  EXPECT_TRUE(near3(s.t.localPosition(), {10, 100, 4}));
}

TEST(Move, RelativeMoveAlongOwnOrWorldAxes) {
  struct Case {
    bool local;
    Vec3 end;
  };
  // Turned 90 degrees about y: its own forward is the world's x.
  const Case cases[] = {{true, {1, 0, 0}}, {false, {0, 0, 1}}};
  for (const Case& c : cases) {
    Scene s;
    s.t.setLocalEulerAngles({0, 90, 0});
    // With no duration the whole offset is applied inside runAction, so no Update is needed before
    // the check.
    auto move = CMoveBy::Move(&s.t, {0, 0, 1}, 0, c.local);
    move->runAction();
    EXPECT_TRUE(near3(s.t.position(), c.end)) << "local " << c.local;
  }
}

TEST(Jump, HeightAbovetheStraightPath) {
  struct Case {
    int jumps;
    float p;
    float above;  // height above the path at completion p, for a height of 2
  };
  // The heights follow (1 - p) * height * |sin(180 * jumps * p)|. The first factor makes each
  // later hop lower, and the absolute value keeps odd and even hops above the path.
  const Case cases[] = {
      {1, 0.5f, 1.0f},     // 0.5 * 2 * sin 90
      {1, 0.25f, 1.0607f},  // 0.75 * 2 * sin 45
      {2, 0.5f, 0.0f},     // the second hop starts on the path
      {2, 0.25f, 1.5f},    // top of the first hop
      {3, 0.5f, 1.0f},     // 0.5 * 2 * |sin 270|
      {1, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Scene s;
    auto jumpTo = CJumpTo::Jump(&s.t, {4, 0, 0}, 1, 2, c.jumps, true);
    jumpTo->runAction();
    // The duration is 1 s, so a single step of c.p seconds puts the completion at exactly c.p.
    jumpTo->Update(c.p);
    EXPECT_TRUE(near3(s.t.localPosition(), {4 * c.p, c.above, 0})) << c.jumps << " jumps at " << c.p;

    Scene r;
    r.t.setLocalPosition({1, 1, 1});
    auto jumpBy = CJumpBy::Jump(&r.t, {4, 0, 0}, 1, 2, c.jumps, true);
    jumpBy->runAction();
    jumpBy->Update(c.p);
    // The relative jump adds the same path to its start (1, 1, 1): one hop at p = 0.25 gives x = 1
    // + 1 and y = 1 + 1.0607.
    EXPECT_TRUE(near3(r.t.localPosition(), {1 + 4 * c.p, 1 + c.above, 1})) << c.jumps << " jumps by, at " << c.p;
  }
}

TEST(Jump, EndsExactlyOnTheDestination) {
  Scene s;
  auto jump = CJumpTo::Jump(&s.t, {3, 2, 1}, 1, 5);
  jump->runAction();
  EXPECT_EQ(stepsUntilDone(*jump, 0.02f), 51);
  // Compared exactly: the height must vanish completely at the end, with no remainder of the sine
  // left in y.
  EXPECT_EQ(s.t.localPosition(), Vec3(3, 2, 1));
  Scene z;
  CJumpTo::Jump(&z.t, {7, 0, 0}, 0, 5)->runAction();  // no duration: straight onto it
  EXPECT_EQ(z.t.localPosition(), Vec3(7, 0, 0));
  Scene b;
  auto by = CJumpBy::Jump(&b.t, {0, 0, 2}, 1, 3, 2, false);
  by->runAction();
  stepsUntilDone(*by, 0.02f);
  // The relative jump arrives by summing many increments, so a small rounding error is allowed
  // where the absolute jump is held to equality.
  EXPECT_TRUE(near3(b.t.localPosition(), {0, 0, 2}, 1e-5f));
}

TEST(Jump, ReverseKeepsTheFlag) {
  Scene s;
  engine::GameObject* parent = s.w.createObject("Parent");
  parent->transform().setLocalPosition({0, 10, 0});
  s.o->setParent(parent, false);
  auto rev = CJumpTo::Jump(&s.t, {2, 0, 0}, 1, 1, 1, false)->reverseAction();
  rev->skipAction();
  // The parent is at y = 10, so a jump in local space would end at world y = 10. This differs from
  // the reverse of CMoveTo, which switches to local position.
  EXPECT_TRUE(near3(s.t.position(), {-2, 0, 0}));  // a world-position jump still
}

TEST(Rotate, AbsoluteRotationTurnsPerComponentTheLongWay) {
  Scene s;
  s.t.setLocalEulerAngles({0, 350, 0});
  auto rot = CRotateTo::Rotate(&s.t, {0, 10, 0}, 1);
  rot->runAction();
  rot->Update(0.25f);
  EXPECT_NEAR(s.t.localEulerAngles().y, 265, 1e-2f);  // 350 - 340 / 4
  rot->Update(0.25f);
  // Halfway along the 340 degrees down from 350 is 180; the short way through 360 would pass 0
  // here.
  EXPECT_NEAR(s.t.localEulerAngles().y, 180, 1e-2f);
  stepsUntilDone(*rot, 0.25f);
  EXPECT_NEAR(s.t.localEulerAngles().y, 10, 1e-2f);
  // Its reverse turns to the negated angles in local rotation.
  rot->reverseAction()->skipAction();
  // The negated end angle, -10 degrees, reads back as 350.
  EXPECT_NEAR(s.t.localEulerAngles().y, 350, 1e-2f);
}

TEST(Rotate, RelativeRotationAboutOwnOrWorldAxes) {
  // Rolled 90 degrees about z, the object's own up is no longer the world's.
  Scene local;
  local.t.setLocalEulerAngles({0, 0, 90});
  CRotateBy::Rotate(&local.t, {0, 90, 0}, 0, true)->runAction();
  // Turning about its own tilted up axis swings forward onto the world's vertical. The absolute
  // value accepts either direction, as the test is about the axis.
  EXPECT_NEAR(std::fabs(local.t.forward().y), 1, 1e-4f);
  Scene world;
  world.t.setLocalEulerAngles({0, 0, 90});
  CRotateBy::Rotate(&world.t, {0, 90, 0}, 0, false)->runAction();
  // About the world's y axis, the same 90 degrees take forward from z to x whatever the roll was.
  EXPECT_TRUE(near3(world.t.forward(), {1, 0, 0}));
}

TEST(Rotate, FromActionsSetTheirStartWhenRun) {
  Scene s;
  auto fromTo = CRotateFromTo::Rotate(&s.t, {0, 0, 40}, {0, 0, 80}, 1);
  fromTo->runAction();
  // The start angle is written by runAction itself, before any step has been made.
  EXPECT_NEAR(s.t.localEulerAngles().z, 40, 1e-3f);
  fromTo->Update(0.5f);
  EXPECT_NEAR(s.t.localEulerAngles().z, 60, 1e-3f);

  Scene z;
  // Start and end are equal and there is no duration, yet the angle must still be written: the
  // object was at 0 before.
  CRotateFromTo::Rotate(&z.t, {30, 0, 0}, {30, 0, 0}, 0)->runAction();
  EXPECT_NEAR(z.t.localEulerAngles().x, 30, 1e-3f);

  Scene by;
  by.t.setLocalEulerAngles({0, 200, 0});
  auto fromBy = CRotateFromBy::Rotate(&by.t, {0, 20, 0}, {0, 40, 0}, 1);
  fromBy->runAction();
  EXPECT_NEAR(by.t.localEulerAngles().y, 20, 1e-3f);
  stepsUntilDone(*fromBy, 0.25f);
  // The given start replaces the 200 degrees the object had, so the end is 20 + 40 and not 200 +
  // 40.
  EXPECT_NEAR(by.t.localEulerAngles().y, 60, 1e-3f);
}

TEST(Scale, AbsoluteAndRelativeScale) {
  Scene s;
  auto to = CScaleTo::Scale(&s.t, {2, 3, 4}, 1, false);  // always the local scale
  to->runAction();
  to->Update(0.5f);
  // From the initial scale of 1, half of the way to (2, 3, 4) is (1.5, 2, 2.5).
  EXPECT_TRUE(near3(s.t.localScale(), {1.5f, 2, 2.5f}));
  stepsUntilDone(*to, 0.5f);
  EXPECT_EQ(s.t.localScale(), Vec3(2, 3, 4));
  auto by = CScaleBy::Scale(&s.t, {1, 0, -1}, 1);
  by->runAction();
  by->Update(0.5f);
  // An outside change in the middle of the action has to survive, as the relative scale adds
  // differences to the current value: (2, 3, 4) + (1, 0, -1) + (0, 1, 0) = (3, 4, 3).
  s.t.setLocalScale(s.t.localScale() + Vec3(0, 1, 0));
  stepsUntilDone(*by, 0.5f);
  EXPECT_TRUE(near3(s.t.localScale(), {3, 4, 3}));
  by->reverseAction()->skipAction();
  // The reverse adds the negated difference: (3, 4, 3) + (-1, 0, 1) = (2, 4, 4), with the outside
  // change still in place.
  EXPECT_TRUE(near3(s.t.localScale(), {2, 4, 4}));
}

TEST(TransformActions, SkippedBeforeRunningTheyStillEndOnTheirEndValue) {
  Scene s;
  s.t.setLocalPosition({5, 5, 5});
  // No run has taken place, so the end value has to be right without a recorded start position.
  CMoveTo::Move(&s.t, {1, 2, 3}, 1)->skipAction();
  EXPECT_EQ(s.t.localPosition(), Vec3(1, 2, 3));
  s.t.setLocalScale({4, 4, 4});
  CScaleTo::Scale(&s.t, {2, 2, 2}, 1)->skipAction();
  EXPECT_EQ(s.t.localScale(), Vec3(2, 2, 2));
}

TEST(TransformActions, DestroyedTargetIsLeftAlone) {
  Scene s;
  engine::GameObject* other = s.w.createObject("Other");
  auto seq = CSequence::SequenceWithActions({CMoveTo::Move(&other->transform(), {1, 0, 0}, 0.5f),
                                             CJumpBy::Jump(&other->transform(), {1, 0, 0}, 0.5f, 1),
                                             CRotateBy::Rotate(&other->transform(), {0, 90, 0}, 0.5f)});
  seq->runAction();
  seq->Update(0.25f);
  s.w.destroy(other);
  // The destruction takes effect in this step. The move loses its target halfway, and the jump and
  // the rotation begin when it is already gone.
  s.w.step(0.02f);
  // The three parts last 1.5 s, or six steps of 0.25, and one of them was made before the
  // destruction.
  EXPECT_EQ(stepsUntilDone(*seq, 0.25f), 5);  // runs to its end without a target
}
