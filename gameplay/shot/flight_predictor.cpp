/*
 * Foretells a ball's flight by stepping it through a snapshot of the scene. Capture must come
 * first: it files the colliders as solids, floor, ring trigger and goal trigger, and samples the
 * basket's motion ahead of the current time. Cross then steps a ball against the ring's height
 * alone, while Fly and Predict also test it against the shapes. Shapes that move with the basket
 * are stored in its frame, and the ball is brought into that frame at each step. The flights only
 * read the snapshot, so several can share it while no new Capture runs.
 */
#include "gameplay/shot/flight_predictor.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/shot/hooks/basket_motion_hook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum Kind { kSphere = 0, kBox = 1, kCapsule = 2, kCylinder = 3 };
enum Thing { kSolid = 0, kFloor = 1, kRing = 2, kGoal = 3 };

// Leaves scale out on purpose, so lengths in this frame equal world lengths and a ball radius
// needs no conversion.
engine::Mat4 RigidFrame(const engine::Vec3& position, const engine::Quat& rotation) {
  return glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(rotation);
}

engine::Vec3 Apply(const engine::Mat4& m, const engine::Vec3& p) { return engine::Vec3(m * engine::Vec4(p, 1.0f)); }

float Component(const engine::Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 2 ? v.z : v.y); }

float Perpendicular(const engine::Vec3& v, int axis) {
  switch (axis) {
    case 0: return std::sqrt(v.y * v.y + v.z * v.z);
    case 2: return std::sqrt(v.x * v.x + v.y * v.y);
    default: return std::sqrt(v.x * v.x + v.z * v.z);
  }
}

}  // namespace

// Replaces the previous snapshot but keeps the lists' room. When it returns false the motion
// samples have not been renewed, so no flight should be asked for.
bool FlightPredictor::Capture(engine::World& world, float ballRadius, std::string& why, double horizon) {
  mSolids.clear();
  mFloor.clear();
  mRingTrigger.clear();
  mGoalTrigger.clear();
  mNameCount = 0;
  mBallRadius = ballRadius;
  mNow = world.time().time;
  // These values hold when the world has no physics; otherwise its own gravity and substep length
  // replace them, so a flight advances in the same steps as the simulation.
  mGravity = engine::Vec3(0, -9.81f, 0);
  mStep = 0.01f;
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world)) {
    mGravity = physics->gravity();
    mStep = engine::Time::kFixedDeltaTime / static_cast<float>(physics->substeps());
  }
  mMoved = nullptr;
  mHasMotion = false;
  mMovedNowInverse = engine::Mat4(1.0f);
  if (BasketMotionHook* motion = BasketMotionHook::sCurrent.Peek()) {
    mMoved = motion->MovedObject();
    if (mMoved) {
      mHasMotion = true;
      const engine::Transform& t = mMoved->transform();
      mMovedNowInverse = glm::inverse(RigidFrame(t.position(), t.rotation()));
    }
  }

  world.findObjectsOfType<engine::Collider>(mColliders);
  for (engine::Collider* c : mColliders) {
    if (!c->isActiveAndEnabled()) continue;
    engine::GameObject& o = c->gameObject();
    const std::string& name = o.name();
    if (c->isTrigger()) {
      if (name == "RingCollider") AddShapes(o, kRing, mRingTrigger);
      else if (name == "Goal") AddShapes(o, kGoal, mGoalTrigger);
      continue;
    }
    // Balls (the ones in flight, the one in hand) are not the scene.
    if (engine::RigidBody* rb = c->attachedRigidBody(); rb && !rb->isKinematic()) continue;
    // The test above lets kinematic bodies through, so balls are also left out by name; a ball
    // taken as a solid could end a flight at its very start.
    if (name == "BasketBall" || name == "FlickedObject") continue;
    if (name == "Basketcourt") AddShapes(o, kFloor, mFloor);
    else AddShapes(o, kSolid, mSolids);
  }
  // Lets Fly skip the change of frame for a step when no stored shape needs it.
  mAnyShapeMoves = false;
  for (const std::vector<Shape>* list : {&mSolids, &mFloor, &mRingTrigger, &mGoalTrigger})
    for (const Shape& sh : *list) mAnyShapeMoves = mAnyShapeMoves || sh.moving;
  if (mRingTrigger.empty() || mGoalTrigger.empty()) {
    why = "the scene has no \"RingCollider\" and \"Goal\" triggers";
    return false;
  }
  engine::GameObject* ring = world.find("Ring_01");
  if (!ring) ring = world.find("RingCollider");
  const engine::Vec3 ringWorld = ring ? ring->transform().position() : engine::Vec3(0);
  const bool ringMoves = ring && mHasMotion && (ring == mMoved || ring->isChildOf(mMoved));
  mRingMoves = ringMoves;
  // A moving ring is kept relative to the basket, so that each sampled pose can place it; a still
  // one is kept in world coordinates.
  mRingLocal = ringMoves ? Apply(mMovedNowInverse, ringWorld) : ringWorld;
  mMotionInverse.clear();
  mMotionRing.clear();
  if (mHasMotion) {
    BasketMotionHook* motion = BasketMotionHook::sCurrent.Peek();
    // The two extra samples round the horizon up and guarantee at least two entries, which
    // RingCentreAt relies on when it blends a sample with the next.
    const size_t n = static_cast<size_t>(horizon / kMotionStep) + 2;
    mMotionInverse.reserve(n);
    mMotionRing.reserve(n);
    // A basket at rest gives the same pose sample after sample: the frame and ring worked out
    // for a pose are kept for the next sample with the very same one.
    bool known = false, knownPosed = false;
    engine::Vec3 knownP(0);
    engine::Quat knownQ(1, 0, 0, 0);
    engine::Mat4 inverse(1.0f);
    engine::Vec3 ringAt(0);
    for (size_t i = 0; i < n; ++i) {
      engine::Vec3 p(0);
      engine::Quat q(1, 0, 0, 0);
      const bool posed = motion && motion->PoseAt(mNow + static_cast<double>(i) * kMotionStep, p, q);
      // The comparison is bit for bit, so a tiny difference only costs a new computation and never
      // reuses a wrong frame. Two samples without a pose match whatever p and q hold.
      const bool same = known && posed == knownPosed &&
                        (!posed || (std::memcmp(&p, &knownP, sizeof p) == 0 && std::memcmp(&q, &knownQ, sizeof q) == 0));
      if (!same) {
        // A time for which the hook gives no pose falls back on the frame the basket has now.
        inverse = posed ? glm::inverse(RigidFrame(p, q)) : mMovedNowInverse;
        ringAt = ringMoves ? Apply(glm::inverse(inverse), mRingLocal) : ringWorld;
        known = true;
        knownPosed = posed;
        knownP = p;
        knownQ = q;
      }
      mMotionInverse.push_back(inverse);
      mMotionRing.push_back(ringAt);
    }
  }
  return true;
}

// Stores each shape with a matrix from the flight's frame into the shape's own space, where
// Distance is simple to work out. That frame is the basket's present one for an object that moves
// with it, and the world for the others.
void FlightPredictor::AddShapes(engine::GameObject& object, int kindOfThing, std::vector<Shape>& out) {
  std::vector<engine::ColliderShape>& shapes = mShapeScratch;
  shapes.clear();
  object.getComponents<engine::Collider>(mObjectColliders);
  for (engine::Collider* c : mObjectColliders) {
    if (!c->enabled()) continue;
    // Ring and goal objects give only their triggers, floor and solids only their other colliders,
    // so an object that has both kinds is not mixed up.
    if ((kindOfThing == kRing || kindOfThing == kGoal) != c->isTrigger()) continue;
    c->shapes(shapes);
  }
  const bool moving = mHasMotion && (&object == mMoved || object.isChildOf(mMoved));
  const engine::Mat4 frameInverse = moving ? mMovedNowInverse : engine::Mat4(1.0f);
  const engine::Mat4 objectInFrame = frameInverse * object.transform().localToWorld();
  const engine::Vec3 s = object.transform().lossyScale();
  // Distances are measured in the shape's unscaled space and multiplied by this factor: at a
  // uniform scale of 2, a gap of 0.1 there is 0.2 in the world.
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  int solid = -1;
  if (kindOfThing == kSolid) {
    // Names are kept in strings that stay from capture to capture (assigning reuses their room).
    solid = static_cast<int>(mNameCount);
    if (mNameCount == mNames.size()) mNames.push_back(object.name());
    else mNames[mNameCount] = object.name();
    ++mNameCount;
  }
  for (const engine::ColliderShape& cs : shapes) {
    Shape sh;
    sh.moving = moving;
    sh.solid = solid;
    sh.scale = scale;
    sh.axis = cs.axis;
    const engine::Mat4 shapeInFrame = objectInFrame * RigidFrame(cs.center, cs.rotation);
    sh.toShape = glm::inverse(shapeInFrame);
    sh.centre = Apply(shapeInFrame, engine::Vec3(0));
    switch (cs.kind) {
      case engine::ColliderShape::Kind::Sphere:
        sh.kind = kSphere;
        sh.radius = cs.radius;
        sh.bound = cs.radius;
        break;
      case engine::ColliderShape::Kind::Box:
        sh.kind = kBox;
        sh.halfSize = cs.size * 0.5f;
        sh.bound = glm::length(sh.halfSize);
        break;
      case engine::ColliderShape::Kind::Capsule:
        sh.kind = kCapsule;
        sh.radius = cs.radius;
        // The height includes both round caps: height 2 and radius 0.5 leave a half-length of 0.5
        // for the axis. A capsule no taller than its diameter becomes a sphere.
        sh.half = std::max(0.0f, cs.height * 0.5f - cs.radius);
        sh.bound = sh.half + cs.radius;
        break;
      case engine::ColliderShape::Kind::Cylinder:
        sh.kind = kCylinder;
        sh.radius = cs.radius;
        sh.half = cs.height * 0.5f;
        sh.bound = std::sqrt(sh.half * sh.half + cs.radius * cs.radius);
        break;
      case engine::ColliderShape::Kind::Mesh: {
        // A triangle mesh is taken by its bounds (the court's floor and stands are boxes).
        if (!cs.mesh || cs.mesh->vertices.empty()) continue;
        engine::Vec3 lo = cs.mesh->vertices[0], hi = lo;
        for (const engine::Vec3& v : cs.mesh->vertices) {
          lo = glm::min(lo, v);
          hi = glm::max(hi, v);
        }
        sh.kind = kBox;
        const engine::Vec3 mid = (lo + hi) * 0.5f;
        sh.halfSize = (hi - lo) * 0.5f;
        // The bounds need not be centred on the mesh's origin, so the box gets a frame of its own:
        // x from 0 to 4 gives a middle of 2 and a half-size of 2.
        const engine::Mat4 boxInFrame = shapeInFrame * glm::translate(engine::Mat4(1.0f), mid);
        sh.toShape = glm::inverse(boxInFrame);
        sh.centre = Apply(boxInFrame, engine::Vec3(0));
        sh.bound = glm::length(sh.halfSize);
        break;
      }
    }
    // Taking the largest axis scale keeps the bounding sphere around the whole shape, as the early
    // skip in Fly requires.
    sh.bound *= scale;
    out.push_back(sh);
  }
}

// Gives the signed distance from a point to the surface, negative inside. The point must be in the
// frame the shape was stored in: the basket's for a moving shape, the world otherwise.
float FlightPredictor::Distance(const Shape& s, const engine::Vec3& pointInFrame) {
  const engine::Vec3 p = Apply(s.toShape, pointInFrame);
  float d = 0;
  switch (s.kind) {
    case kSphere:
      d = glm::length(p) - s.radius;
      break;
    case kBox: {
      // Outside, the positive parts of q give the distance; inside, the largest part gives the
      // depth. With half-sizes of 1, the point (1.3, 0.2, 0) gives 0.3 and the centre gives -1.
      const engine::Vec3 q = glm::abs(p) - s.halfSize;
      d = glm::length(glm::max(q, engine::Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
      break;
    }
    case kCapsule: {
      engine::Vec3 onAxis(0);
      const float t = std::clamp(Component(p, s.axis), -s.half, s.half);
      if (s.axis == 0) onAxis.x = t;
      else if (s.axis == 2) onAxis.z = t;
      else onAxis.y = t;
      d = glm::length(p - onAxis) - s.radius;
      break;
    }
    case kCylinder: {
      // The box rule in two dimensions, radial and axial: 0.3 beyond the side and 0.4 beyond the
      // end make a distance of 0.5 to the rim.
      const float dr = Perpendicular(p, s.axis) - s.radius;
      const float dh = std::fabs(Component(p, s.axis)) - s.half;
      d = std::sqrt(std::max(dr, 0.0f) * std::max(dr, 0.0f) + std::max(dh, 0.0f) * std::max(dh, 0.0f)) +
          std::min(std::max(dr, dh), 0.0f);
      break;
    }
    default:
      break;
  }
  return d * s.scale;
}

// Picks the nearest sample; times before the capture use the first and times past the horizon the
// last. The samples must not be empty, or size() - 1 would wrap around, so the caller checks.
size_t FlightPredictor::MotionIndex(double gameTime) const {
  const double i = std::round((gameTime - mNow) / kMotionStep);
  if (i <= 0) return 0;
  return std::min(static_cast<size_t>(i), mMotionInverse.size() - 1);
}

engine::Mat4 FlightPredictor::MovingFrameInverse(double gameTime) const {
  if (!mHasMotion || mMotionInverse.empty()) return mMovedNowInverse;
  return mMotionInverse[MotionIndex(gameTime)];
}

engine::Vec3 FlightPredictor::RingCentreAt(double gameTime) const {
  if (!mRingMoves || mMotionRing.empty()) return mRingLocal;
  // Between two samples the ring moves in a straight line.
  const double x = std::max(0.0, (gameTime - mNow) / kMotionStep);
  // Stopping at the last but one sample keeps i + 1 in range, and the cap on f then holds the ring
  // at its final place past the horizon. An x of 2.25 lies a quarter of the way from sample 2 to
  // 3.
  const size_t i = std::min(static_cast<size_t>(x), mMotionRing.size() - 2);
  const float f = static_cast<float>(std::min(1.0, x - static_cast<double>(i)));
  return mMotionRing[i] + (mMotionRing[i + 1] - mMotionRing[i]) * f;
}

// Each position is compared with the first one, not with the one before, so a slow drift adds up
// until it passes the threshold.
bool FlightPredictor::BasketMoves(double fromTime, double seconds) const {
  if (!mRingMoves) return false;
  const engine::Vec3 first = RingCentreAt(fromTime);
  for (double t = 0; t <= seconds; t += 0.05)
    if (glm::length(RingCentreAt(fromTime + t) - first) > 1e-3f) return true;
  return false;
}

RingCrossing FlightPredictor::Cross(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime,
                                    double maxSeconds) const {
  RingCrossing out;
  engine::Vec3 flat(velocity.x, 0, velocity.z);
  // A vertical throw has no heading, and normalizing a zero vector would give NaN; the x axis
  // stands in so that along and across stay defined.
  flat = glm::length(flat) > 1e-5f ? glm::normalize(flat) : engine::Vec3(1, 0, 0);
  const engine::Vec3 side(-flat.z, 0, flat.x);
  engine::Vec3 p = start, v = velocity;
  const int steps = static_cast<int>(maxSeconds / mStep);
  const float h = mStep;
  for (int i = 1; i <= steps; ++i) {
    const engine::Vec3 before = p;
    // The physics world's integration: velocity first, then position with the new velocity.
    v += mGravity * h;
    p += v * h;
    if (v.y >= 0) continue;  // still rising: it can neither cross on its way down nor fall past
    const double t = static_cast<double>(i) * h;
    const engine::Vec3 ring = RingCentreAt(launchTime + t);
    if (before.y >= ring.y && p.y < ring.y) {
      // The share of the step at which the ball meets the ring's height: falling from 3.06 to 2.98
      // past a ring at 3.00 gives 0.06 / 0.08 = 0.75.
      const float f = (before.y - ring.y) / (before.y - p.y);
      const engine::Vec3 at = before + (p - before) * f;
      out.crossed = true;
      out.along = glm::dot(at - ring, flat);
      out.across = glm::dot(at - ring, side);
      out.seconds = t;
      return out;
    }
    if (p.y < ring.y - 1.0f) break;
  }
  return out;
}

PredictedFlight FlightPredictor::Predict(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime,
                                         double maxSeconds) const {
  PredictedFlight out;
  Fly(start, velocity, launchTime, out, maxSeconds);
  // Fly reports only the solid's index, so flights run side by side copy no strings; the name is
  // looked up here for a single flight.
  if (out.touched) out.touchedName = SolidName(out.touchedSolid);
  return out;
}

// Ends at the first event: a solid touched, the floor reached, or the goal entered through the
// ring; otherwise the time runs out. Solids are tested first, so a step that both touches one and
// reaches the goal counts as a touch.
void FlightPredictor::Fly(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime,
                          PredictedFlight& out, double maxSeconds) const {
  out = PredictedFlight{};
  engine::Vec3 p = start, v = velocity;
  bool inRing = false;
  const int steps = static_cast<int>(maxSeconds / mStep);
  const float h = mStep;
  const float r = mBallRadius;
  for (int i = 1; i <= steps; ++i) {
    v += mGravity * h;
    p += v * h;
    const double t = static_cast<double>(i) * h;
    out.seconds = t;
    out.apex = std::max(out.apex, p.y);
    // The moving frame is only read by shapes that move with the basket.
    const engine::Vec3 inFrame = mAnyShapeMoves ? Apply(MovingFrameInverse(launchTime + t), p) : p;
    const engine::Vec3 ring = RingCentreAt(launchTime + t);
    out.closestToRing = std::min(out.closestToRing, glm::length(p - ring));
    auto local = [&](const Shape& s) { return s.moving ? inFrame : p; };
    for (const Shape& s : mSolids) {
      const engine::Vec3 q = local(s);
      // The bounding sphere gives the smallest gap possible: 2 m from the centre with a bound of
      // 0.5 and a ball of 0.12 leaves at least 1.38, so with a clearance of 0.3 already found the
      // exact distance is not needed.
      if (glm::length(q - s.centre) - s.bound - r > out.clearance) continue;  // cannot come closer
      const float gap = Distance(s, q) - r;
      if (gap < out.clearance) out.clearance = gap;
      if (gap <= 0) {
        out.touched = true;
        out.touchedSolid = s.solid;
        return;
      }
    }
    for (const Shape& s : mFloor) {
      if (Distance(s, local(s)) - r <= 0) {
        out.landed = true;
        out.landing = p;
        out.landingVelocity = v;
        return;
      }
    }
    // Once set, inRing lasts for the rest of the flight, so the goal trigger counts only in the
    // step that reaches the ring trigger or in a later one.
    for (const Shape& s : mRingTrigger)
      if (Distance(s, local(s)) < r) inRing = true;
    if (inRing)
      for (const Shape& s : mGoalTrigger)
        if (Distance(s, local(s)) < r) {
          out.throughRing = true;
          return;
        }
  }
}
