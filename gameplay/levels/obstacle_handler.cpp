/*
 * Runs one obstacle from its level record. Waking sets the shot timer and firing direction,
 * starting turns the obstacle to match the stage's controller, and each update applies pending
 * pose requests before moving or firing. Sliding is worked out from the record's position each
 * frame, while circling adds to the current pose.
 */
#include "gameplay/levels/obstacle_handler.h"

#include "gameplay/levels/game_calls.h"
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {
// A full circle takes 12 seconds.
constexpr float kCircleDegreesPerSecond = 30.0f;
}

void ObstacleHandler::awake() {
  mTrMyTransform = &transform();
  // The record at this moment is the template's own: its delay times the first shot.
  mftime = _ObstacleInfo._FlTimeDelayToFire;
  // Taken before start() turns the obstacle, so Fire() shoots along the direction it had on
  // waking.
  mV3Forward = mTrMyTransform->forward();
}

void ObstacleHandler::start() {
  // Face the way the shot goes.
  if (SideControlStage* stage = SideControlStage::Get(); stage && stage->controller)
    mTrMyTransform->setLocalRotation(stage->controller->transform().localRotation());
}

void ObstacleHandler::update() {
  // Capturing comes before applying: with both flags set, the obstacle's current position is
  // stored and set again, so it stays where it is.
  if (_bUpdateDefaultValues) {
    _ObstacleInfo._fDefaultPos = mTrMyTransform->position();
    _ObstacleInfo._fDefaultRot = mTrMyTransform->eulerAngles();
    _bUpdateDefaultValues = false;
  }
  if (_bUpdateObstacleWithValue) {
    mTrMyTransform->setPosition(_ObstacleInfo._fDefaultPos);
    _bUpdateObstacleWithValue = false;
  }
  if (_ObstacleInfo._eObjectType != geObjectType::Dynamic) return;

  const float dt = world().time().deltaTime();
  auto along = [&](const engine::Vec3& dir) {
    const float c = EvaluateMotionCurve(_ObstacleInfo._Curve, world().time().time, _ObstacleInfo._fSpeed);
    // Measured from the record's position and not from the last frame, so errors don't add up.
    // With a difference of 0.5, a curve value of 1 puts the obstacle 0.5 along the axis and -1
    // puts it 0.5 the other way.
    mTrMyTransform->setPosition(_ObstacleInfo._fDefaultPos + dir * _ObstacleInfo._fDifference * c);
  };
  switch (_ObstacleInfo._eObjectMovementType) {
    case geObjectMovementType::Horizontal: along(mTrMyTransform->right()); break;
    case geObjectMovementType::Vertical: along(mTrMyTransform->up()); break;
    case geObjectMovementType::Forward: along(mTrMyTransform->forward()); break;
    case geObjectMovementType::LeftRotation:
      // The record's _fDefaultRot serves here as the point to circle, not as angles.
      mTrMyTransform->rotateAround(_ObstacleInfo._fDefaultRot, engine::axis::right, kCircleDegreesPerSecond * dt);
      break;
    case geObjectMovementType::RightRotaiton:
      mTrMyTransform->rotateAround(_ObstacleInfo._fDefaultRot, -engine::axis::right, kCircleDegreesPerSecond * dt);
      break;
    case geObjectMovementType::Firing:
      if (!_ObstacleInfo._BoIsFiringObstacle) break;
      // Tested before the countdown, so a count of 0 still fires once. A count of 2 gives three
      // shots, at 2, 1 and 0, and -1 then disables the handler.
      if (_ObstacleInfo._IFiringBallsCount < 0) {
        setEnabled(false);  // the volley is over for good
        break;
      }
      // The shot comes on the update after the timer runs out: 1.0 left at 0.5 per frame takes two
      // updates to reach 0, and the third fires.
      if (mftime <= 0) {
        --_ObstacleInfo._IFiringBallsCount;
        mftime = _ObstacleInfo._FlTimeDelayToFire;
        Fire();
      } else {
        mftime -= dt;
      }
      break;
  }
}

void ObstacleHandler::Fire() {
  engine::GameObject* ball = GameCalls::InstantiateFiringBall();
  // Counts attempts: it goes up even when no ball could be made.
  ++miFired;
  if (!ball) return;
  ball->transform().setPosition(mTrMyTransform->position());
  ball->transform().setRotation(engine::Quat(1, 0, 0, 0));
  // The ball starts inside the hand that fires it: the two must not push each other apart.
  auto* own = gameObject().getComponent<engine::Collider>();
  auto* ballCollider = ball->getComponent<engine::Collider>();
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world()); physics && own && ballCollider)
    physics->ignoreCollision(*own, *ballCollider);
  if (auto* rb = ball->getComponent<engine::RigidBody>()) {
    rb->setUseGravity(true);
    rb->setKinematic(false);
    // A forward of (0, 0, 1) and a velocity of 6 launch the ball at (0, 0, 6); gravity bends the
    // path from there.
    rb->setVelocity(mV3Forward * _ObstacleInfo._FlVelocityToFireObject);
  }
  // A lifetime of 0 or less leaves the ball in the scene.
  if (mfFiredBallLifetime > 0) world().destroy(ball, mfFiredBallLifetime);
}

void ObstacleHandler::onCollisionEnter(const engine::Contact& c) {
  // Only an object with this exact name counts as a block; other contacts give no burst or sound.
  if (!c.other || c.other->name() != "FlickedObject") return;
  if (engine::GameObject* p = _GoBlockParticle.get()) {
    // Switching off first restarts a burst still active from an earlier hit.
    p->setActive(false);
    p->setActive(true);
  }
  GameCalls::PlayHandBlock();
}
