// Predicts a ball's flight from a launch point and velocity against the scene as it stands:
// the same fixed-step integration the physics world runs, the solid colliders (board, rim,
// pole, hands ...) and the two goal triggers, with the moving basket placed where its curve
// will have taken it. The aiming bot judges its candidate flicks with it.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

struct PredictedFlight {
  bool throughRing = false;  // entered "RingCollider" and then "Goal" before touching anything
  bool landed = false;       // reached the floor ("Basketcourt") first
  bool touched = false;      // touched another solid first (board, rim, pole, a hand ...)
  std::string touchedName;
  int touchedSolid = -1;  // which one, for FlightPredictor::SolidName
  // Smallest gap between the ball's surface and any solid over the flight until it entered
  // the goal, landed or touched (negative: a touch).
  float clearance = 1e9f;
  // Closest the ball's centre came to the ring's centre, and the first landing point.
  float closestToRing = 1e9f;
  engine::Vec3 landing{0};
  engine::Vec3 landingVelocity{0};
  float apex = -1e9f;   // highest the centre rose before the goal, the landing or a touch
  double seconds = 0;   // from launch to the end of the prediction
};

// Where the ball crosses the ring's height on its way down, against the ring at that moment.
struct RingCrossing {
  bool crossed = false;
  float along = 0;     // ahead of the ring's centre along the shot's flat direction (m)
  float across = 0;    // beside it, perpendicular to the flat direction (m)
  double seconds = 0;  // from launch
};

class FlightPredictor {
 public:
  // Reads the scene once: solids, triggers, the floor, the ball radius, the integration step,
  // and which object the basket's motion moves, with its poses for the next `horizon`
  // seconds. False (with `why`) without the two triggers.
  bool Capture(engine::World& world, float ballRadius, std::string& why, double horizon = 12.0);

  // `launchTime`: the game time of the launch (the moving basket is placed by the clock).
  PredictedFlight Predict(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime,
                          double maxSeconds = 4.0) const;
  // The same flight into `out`, all but `touchedName` (left empty: nothing is allocated, so it
  // may run on any thread while the predictor is not captured again).
  void Fly(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime, PredictedFlight& out,
           double maxSeconds = 4.0) const;
  const std::string& SolidName(int solid) const { return mNames[static_cast<size_t>(solid)]; }
  // The free flight only (no solids): where it comes down through the ring's height.
  RingCrossing Cross(const engine::Vec3& start, const engine::Vec3& velocity, double launchTime,
                     double maxSeconds = 4.0) const;

  // The ring's centre at a game time (the "RingCollider" trigger's top is close to it).
  engine::Vec3 RingCentreAt(double gameTime) const;
  // True when the basket will move within the next `seconds` (by more than a millimetre).
  bool BasketMoves(double fromTime, double seconds) const;
  float StepSeconds() const { return mStep; }

 private:
  struct Shape {
    int kind = 0;  // 0 sphere, 1 box, 2 capsule, 3 cylinder
    engine::Mat4 toShape{1.0f};  // object-local (moved frame) → shape-local
    float scale = 1;             // world units per shape-local unit
    float radius = 0, half = 0;  // sphere / capsule / cylinder radius; half height along the axis
    engine::Vec3 halfSize{0};    // box
    int axis = 1;
    engine::Vec3 centre{0};      // bounding sphere, in the frame the shape moves with
    float bound = 0;
    bool moving = false;         // moves with the basket
    int solid = -1;              // index into mNames
  };
  void AddShapes(engine::GameObject& object, int kindOfThing, std::vector<Shape>& out);
  static float Distance(const Shape& s, const engine::Vec3& pointInFrame);
  // World point → the basket's moving frame at time t (identity without motion).
  engine::Mat4 MovingFrameInverse(double gameTime) const;

  // The moving frame's poses every kMotionStep seconds from mNow (world → frame inverses).
  static constexpr double kMotionStep = 0.01;
  std::vector<engine::Mat4> mMotionInverse;
  std::vector<engine::Vec3> mMotionRing;
  size_t MotionIndex(double gameTime) const;

  std::vector<Shape> mSolids;
  std::vector<Shape> mFloor;
  std::vector<Shape> mRingTrigger, mGoalTrigger;
  std::vector<std::string> mNames;  // the first mNameCount are this capture's
  size_t mNameCount = 0;
  // Working lists kept between captures.
  std::vector<engine::Collider*> mColliders, mObjectColliders;
  std::vector<engine::ColliderShape> mShapeScratch;
  engine::Mat4 mMovedNowInverse{1.0f};  // the moved object's frame as captured
  engine::GameObject* mMoved = nullptr;
  bool mHasMotion = false;
  bool mRingMoves = false;
  bool mAnyShapeMoves = false;  // some captured shape moves with the basket
  engine::Vec3 mRingLocal{0};  // ring centre in the moving frame
  engine::Vec3 mGravity{0, -9.81f, 0};
  float mStep = 0.01f;
  float mBallRadius = 0.12f;
  double mNow = 0;
};
