// Every level of every shipped pack can be scored: from the level's own shooter spot a launch
// velocity the flick can give (the base velocity plus a speed term within the flick's range,
// along a drag towards the goal) drops a ball through the ring clear of the hands, timed to a
// moving basket; and a real ball launched so in the real scene meets "RingCollider" and then
// "Goal".
#include "scene_fixture.h"

#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_pack_loader.h"
#include "gameplay/levels/obstacle_handler.h"
#include "gameplay/shot/flick_math.h"

#include "engine/scene3d/camera.h"

#include <algorithm>

using namespace simtest;

namespace {

constexpr float kDt = 0.02f;
constexpr float kBall = 0.12f;
constexpr float kHandReach = 0.54f + kBall + 0.03f;  // the hand's bounding sphere, the ball, a margin
constexpr float kCentreTolerance = 0.07f;

struct Candidate {
  int frameDelay;  // frames from now to the launch
  Vec3 velocity;
  float entry;     // degrees below the horizontal as it drops through the ring
};

// Where a hand will be at game time t (from now).
Vec3 HandAt(ObstacleHandler& h, double now, double t) {
  const ObstacleInfo& o = h._ObstacleInfo;
  const engine::Transform& tr = h.transform();
  if (o._eObjectType != geObjectType::Dynamic) return tr.position();
  const float c = EvaluateMotionCurve(o._Curve, t, o._fSpeed);
  switch (o._eObjectMovementType) {
    case geObjectMovementType::Horizontal: return o._fDefaultPos + tr.right() * o._fDifference * c;
    case geObjectMovementType::Vertical: return o._fDefaultPos + tr.up() * o._fDifference * c;
    case geObjectMovementType::Forward: return o._fDefaultPos + tr.forward() * o._fDifference * c;
    case geObjectMovementType::LeftRotation:
    case geObjectMovementType::RightRotaiton: {
      const float sign = o._eObjectMovementType == geObjectMovementType::LeftRotation ? 1.0f : -1.0f;
      const float angle = sign * 30.0f * static_cast<float>(t - now);
      return o._fDefaultRot + engine::angleAxis(angle, Vec3(1, 0, 0)) * (tr.position() - o._fDefaultRot);
    }
    default: return tr.position();
  }
}

struct Shot {
  SceneFixture& f;
  const SideControlParts& parts;
  Vec3 hand, forward, right, base;
  Vec3 ringInPole;  // the ring's centre in the pole's frame
  float minSpeed = 0, maxSpeed = 0;  // the flick's speed term range

  Vec3 RingAt(double t) const {
    auto* mover = parts.basketPole->getComponent<BasketHandler>();
    const engine::Transform& pole = parts.basketPole->transform();
    Vec3 p;
    Quat q;
    const double now = f.world.time().time;
    const double holdUntil = now + (mover->_BasketInfo._fDelay > 0 ? mover->_BasketInfo._fDelay / 0.05 * kDt : 0);
    if (t < holdUntil) {
      p = pole.position();
      q = pole.rotation();
    } else {
      BasketHandler::PoseAt(mover->_BasketInfo, t, pole.position(), pole.rotation(), p, q);
    }
    return p + q * ringInPole;
  }

  bool ClearOfRim(const Vec3& v, double flight, const Vec3& ring) const {
    const float tube = parts.ringInnerRadius + 0.012f;
    for (int i = -30; i <= 10; ++i) {
      const double t = flight + i * 0.005;
      if (t <= 0) continue;
      const Vec3 p = hand + v * static_cast<float>(t) + Vec3(0, -4.905f, 0) * static_cast<float>(t * t);
      const Vec3 d = p - ring;
      const float radial = std::hypot(d.x, d.z);
      if (std::hypot(radial - tube, d.y) < kBall + 0.012f + 0.01f) return false;
    }
    return true;
  }

  bool ClearOfHands(const Vec3& v, double launch, double flight) const {
    const double now = f.world.time().time;
    for (ObstacleHandler* h : f.world.findObjectsOfType<ObstacleHandler>())
      for (int i = 0; i <= 40; ++i) {
        const double t = flight * i / 40;
        const Vec3 p = hand + v * static_cast<float>(t) + Vec3(0, -4.905f, 0) * static_cast<float>(t * t);
        if (glm::length(p - (HandAt(*h, now, launch + t) + Vec3(0, 0.075f, 0))) < kHandReach) return false;
      }
    return true;
  }

  std::vector<Candidate> Search(int maxDelayFrames) const {
    std::vector<Candidate> out;
    const double now = f.world.time().time;
    for (int delay = 0; delay <= maxDelayFrames && out.size() < 40; ++delay) {
      // The ball flies from the next frame's physics step on; the ring it meets was placed a frame before.
      const double launch = now + (delay + 1) * kDt;
      for (float angle = -90; angle <= 60; angle += 2.5f)
        for (float speed = minSpeed; speed <= maxSpeed + 1e-4f; speed += 0.1f) {
          const Vec3 v = FlickMath::AimedVelocity(base, forward, right, angle, speed);
          Vec3 ring = RingAt(launch + 1.0);
          double flight = 0;
          bool ok = false;
          for (int iter = 0; iter < 3; ++iter) {
            const float dy = ring.y - hand.y;
            const float disc = v.y * v.y - 2 * 9.81f * dy;
            if (disc < 0) break;
            flight = (v.y + std::sqrt(disc)) / 9.81f;
            ring = RingAt(launch + flight - kDt);
            ok = true;
          }
          if (!ok || v.y - 9.81f * flight >= 0) continue;
          const Vec3 at = hand + v * static_cast<float>(flight) + Vec3(0, -4.905f, 0) * static_cast<float>(flight * flight);
          if (std::hypot(at.x - ring.x, at.z - ring.z) > kCentreTolerance) continue;
          if (!ClearOfRim(v, flight, ring) || !ClearOfHands(v, launch, flight)) continue;
          const float horizontal = std::hypot(v.x, v.z);
          const float entry = engine::kRad2Deg * std::atan2(9.81f * static_cast<float>(flight) - v.y, horizontal);
          out.push_back({delay, v, entry});
        }
      if (!out.empty() && delay > 0) break;  // the first moment that works is enough
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.entry > b.entry; });
    return out;
  }
};

std::vector<std::pair<std::string, const LevelPackData*>> AllPacks(const LevelPackSet& set) {
  std::vector<std::pair<std::string, const LevelPackData*>> out;
  for (const auto* list : {&set.first, &set.easy, &set.medium, &set.hard})
    for (const LevelPackData& p : *list) out.push_back({p.name, &p});
  return out;
}

}  // namespace

TEST(EveryLevel, HasAFlickShotThatARealBallScores) {
  const LevelPackSet set = loadLevelPacks();
  ASSERT_TRUE(set.ok()) << set.error;
  int levels = 0;
  for (const auto& [name, pack] : AllPacks(set)) {
    SceneFixture f;
    const SideControlParts& parts = f.load();
    auto* editor = f.world.createObject("TestPack")->addComponent<LevelEditor>();
    editor->_bisLevelEditMode = true;
    editor->_Levels = pack->levels;
    for (size_t i = 0; i < pack->levels.size(); ++i, ++levels) {
      ASSERT_FALSE(editor->LoadNextLevel(static_cast<int>(i)));
      f.run(2 * kDt);  // hands at their places, the old ones gone
      const engine::Transform& shooter = parts.player->transform();
      // The flick's tunables as the scene hands them to the flick control.
      Vec3 local = parts.ballLocalPos;
      local.x = 0;
      Shot shot{f, parts, shooter.transformPoint(local), FlickMath::Normalised(parts.controller->transform().forward()),
                Vec3(0), Vec3(0), Vec3(0)};
      shot.minSpeed = parts.flickMinVelocityMag;
      shot.maxSpeed = parts.flickMaxVelocityMag;
      shot.right = FlickMath::RightHandAxis(shot.forward);
      shot.base = FlickMath::BaseVelocity(shot.forward, shot.right);
      shot.ringInPole = parts.basketPole->transform().inverseTransformPoint(parts.ring->transform().position());
      // The level's camera sees both the shooter and the ring.
      auto* cam = parts.userCamera->getComponent<engine::Camera>();
      for (const Vec3& p : {shot.hand, parts.ring->transform().position()}) {
        const Vec3 v = cam->worldToViewportPoint(p);
        EXPECT_TRUE(v.z > 0 && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f)
            << name << " level " << i << ": (" << p.x << ", " << p.y << ", " << p.z << ") is off screen";
      }

      const bool moving = parts.basketPole->getComponent<BasketHandler>()->_BasketInfo._eObjectType == geObjectType::Dynamic;
      bool scored = false;
      for (int attempt = 0; attempt < 6 && !scored; ++attempt) {
        const std::vector<Candidate> found = shot.Search(moving ? 400 : 0);
        ASSERT_FALSE(found.empty()) << name << " level " << i << ": no flick reaches the ring";
        const Candidate& c = found[std::min<size_t>(static_cast<size_t>(attempt) * 3, found.size() - 1)];
        for (int k = 0; k < c.frameDelay; ++k) f.world.step(kDt);
        engine::GameObject* ball = f.ball(shot.hand, c.velocity);
        f.runUntil([&] { return rec(ball).count("trigger", "Goal") > 0 || ball->transform().position().y < 1.0f; }, 4.0);
        std::vector<std::string> order;
        for (const std::string& n : rec(ball).names("trigger"))
          if (n == "RingCollider" || n == "Goal") order.push_back(n);
        scored = order.size() >= 2 && order[0] == "RingCollider" && order[1] == "Goal";
        f.world.destroy(ball);
        f.world.step(kDt);
      }
      EXPECT_TRUE(scored) << name << " level " << i << ": the predicted shots did not score";
    }
  }
  EXPECT_GE(levels, 1 + 9 * 9);
}

TEST(EveryLevel, TheSearchFindsNothingBeyondTheFlicksReach) {
  // The same search with the flick's top speed cut down cannot reach a far ring: it tells.
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* editor = f.world.createObject("TestPack")->addComponent<LevelEditor>();
  editor->_bisLevelEditMode = true;
  Level far;
  far._PlayerInfo._iArcRadius = 8;
  far._PlayerInfo._iPosNumber = 1;
  Level near = far;
  near._PlayerInfo._iArcRadius = 4;  // the nearest any level stands
  editor->_Levels = {far, near};
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(editor->LoadNextLevel(i));
    f.run(2 * kDt);
    Vec3 local = parts.ballLocalPos;
    local.x = 0;
    Shot shot{f, parts, parts.player->transform().transformPoint(local),
              FlickMath::Normalised(parts.controller->transform().forward()), Vec3(0), Vec3(0), Vec3(0)};
    shot.minSpeed = parts.flickMinVelocityMag;
    shot.maxSpeed = parts.flickMinVelocityMag + 1.0f;
    shot.right = FlickMath::RightHandAxis(shot.forward);
    shot.base = FlickMath::BaseVelocity(shot.forward, shot.right);
    shot.ringInPole = parts.basketPole->transform().inverseTransformPoint(parts.ring->transform().position());
    if (i == 0)
      EXPECT_TRUE(shot.Search(0).empty()) << "8 m is out of a weak flick's reach";
    else
      EXPECT_FALSE(shot.Search(0).empty()) << "4 m is within it";
  }
}
