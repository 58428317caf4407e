#include "gameplay/shot/flick_bot.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/animation.h"
#include "gameplay/shot/bb_side_control_handler.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

// A goal plan with this much room to the rim and board is taken without looking further.
constexpr float kComfortable = 0.06f;
// How long the bot will hold back for a moving basket to come round.
constexpr double kLongestWait = 4.0;
// A miss keeps the ball this far from the ring's centre.
constexpr float kMissDistance = 1.0f;
// The floor's bounce returns about this share of the speed (ball against hardwood).
constexpr float kBounce = 0.85f;

struct Drag {
  engine::Vec2 start, end;
};

struct Aimer {
  engine::World& world;
  BBSideControlHandler& control;
  FlightPredictor& predictor;
  engine::Vec3 hand{0};
  engine::Vec2 centre{0};
  float width = 720, height = 1280;
  float side = 1;  // +1: the goal is to the right on screen

  Aimer(engine::World& w, BBSideControlHandler& c, FlightPredictor& p) : world(w), control(c), predictor(p) {}

  // A drag of `length` pixels at `degrees` above the direction towards the goal (negative:
  // below). An upward drag is centred on the screen; a downward one starts at the centre. The
  // press stays in the lower and middle part, clear of the buttons along the top.
  Drag At(float degrees, float length) const {
    const float a = degrees * engine::kDeg2Rad;
    const engine::Vec2 d = engine::Vec2(std::cos(a) * side, std::sin(a)) * length;
    const engine::Vec2 start = degrees >= 0 ? centre - d * 0.5f : centre - engine::Vec2(d.x * 0.5f, 0);
    return {start, start + d};
  }
  float LongestDrag(float degrees) const {
    const float a = degrees * engine::kDeg2Rad;
    const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const float byWidth = c > 1e-4f ? (width - 2 * FlickBot::kEdgeMargin) / c : 1e9f;
    // Downwards only the lower half is there to drag through.
    const float room = degrees >= 0 ? height - 2 * FlickBot::kEdgeMargin : centre.y - FlickBot::kEdgeMargin;
    const float byHeight = s > 1e-4f ? room / s : 1e9f;
    return std::max(0.0f, std::min(byWidth, byHeight));
  }
  engine::Vec3 Velocity(const Drag& d) const { return control.PredictVelocity(d.start, d.end); }

  // The drag length whose ball comes down through the ring's height `target` metres ahead of
  // its centre; false when no length at this angle reaches it.
  bool LengthFor(float degrees, float target, double launch, float& length) const {
    auto along = [&](float l) {
      const RingCrossing c = predictor.Cross(hand, Velocity(At(degrees, l)), launch);
      return c.crossed ? c.along - target : -10.0f;
    };
    float lo = 0, hi = LongestDrag(degrees);
    if (along(lo) > 0 || along(hi) < 0) return false;
    for (int i = 0; i < 22; ++i) {
      const float mid = 0.5f * (lo + hi);
      (along(mid) < 0 ? lo : hi) = mid;
    }
    length = 0.5f * (lo + hi);
    return true;
  }
};

struct Candidate {
  Drag drag;
  float across;
};

// Kept from plan to plan: the scene's shapes and the candidate list keep their room, so a plan
// allocates nothing once the first has run (plans never overlap).
struct PlanScratch {
  FlightPredictor predictor;
  std::vector<Candidate> candidates;
};
PlanScratch& Scratch() {
  static PlanScratch scratch;
  return scratch;
}

}  // namespace

bool ParseFlickAim(std::string_view text, eFlickAim& out) {
  if (text == "goal") out = eFlickAim::Goal;
  else if (text == "perfect") out = eFlickAim::Perfect;
  else if (text == "miss") out = eFlickAim::Miss;
  else return false;
  return true;
}

double FlickBot::LaunchTime(engine::World& world, int waitFrames, float frameSeconds) {
  float throwLength = 0.45f;
  if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get())
    if (engine::Animation* anim = control->_AnimPlayer.get())
      if (engine::ClipPtr clip = anim->clip("Throw")) throwLength = clip->length;
  // The throw clip plays from the release frame and stops in the frame its time reaches its
  // length; the ball leaves in the next frame's update.
  const int clipFrames = static_cast<int>(std::ceil(throwLength / frameSeconds - 1e-4f));
  const int frames = waitFrames + 1 + kDragFrames + 1 + clipFrames;
  return world.time().time + static_cast<double>(frames) * frameSeconds;
}

bool FlickBot::Plan(engine::World& world, eFlickAim aim, float frameSeconds, FlickPlan& plan, std::string& why) {
  BBSideControlHandler* control = BBSideControlHandler::sinstance.get();
  if (!control || !control->mTrFlickObject) {
    why = "there is no ball in the shooter's hands";
    return false;
  }
  float radius = 0.12f;
  if (auto* sphere = control->mTrFlickObject->getComponent<engine::SphereCollider>())
    radius = sphere->radius() * control->mTrFlickObject->transform().lossyScale().x;
  PlanScratch& scratch = Scratch();
  Aimer aimer(world, *control, scratch.predictor);
  if (!aimer.predictor.Capture(world, radius, why, kLongestWait + 8.0)) return false;
  aimer.hand = control->HandPoint();
  aimer.width = static_cast<float>(world.input().screenWidth());
  aimer.height = static_cast<float>(world.input().screenHeight());
  aimer.centre = {aimer.width * 0.5f, aimer.height * 0.5f};
  aimer.side = control->PlayerPlacedRight() ? 1.0f : -1.0f;
  plan = FlickPlan{};

  auto take = [&](const Drag& d, int wait, const PredictedFlight& p, bool found) {
    plan.found = found;
    plan.start = d.start;
    plan.end = d.end;
    plan.waitFrames = wait;
    plan.velocity = aimer.Velocity(d);
    plan.launchTime = LaunchTime(world, wait, frameSeconds);
    plan.predicted = p;
  };

  if (aim == eFlickAim::Miss) {
    // Down into the floor near the shooter, or a weak lob: whichever stays well away.
    const double launch = LaunchTime(world, 0, frameSeconds);
    const engine::Vec3 ring = aimer.predictor.RingCentreAt(launch);
    float bestDistance = -1;
    for (auto [degrees, share] : {std::pair{-90.0f, 0.9f}, {-90.0f, 0.6f}, {-90.0f, 0.3f}, {0.0f, 0.0f},
                                  {-45.0f, 0.5f}, {0.0f, 0.15f}}) {
      const Drag d = aimer.At(degrees, aimer.LongestDrag(degrees) * share);
      const PredictedFlight p = aimer.predictor.Predict(aimer.hand, aimer.Velocity(d), launch);
      const float bounceUp = kBounce * std::fabs(p.landingVelocity.y);
      const float bounceApex = p.landing.y + bounceUp * bounceUp / 19.62f;
      const bool sure = !p.throughRing && p.closestToRing > kMissDistance &&
                        (p.landed ? bounceApex < ring.y - 0.5f : p.touched);
      const float distance = p.throughRing ? -1.0f : p.closestToRing;
      if ((sure && (!plan.found || distance > bestDistance)) || (!plan.found && distance > bestDistance)) {
        bestDistance = distance;
        take(d, 0, p, sure);
      }
    }
    return true;
  }

  const double now = world.time().time;
  const bool moving = aimer.predictor.BasketMoves(now, kLongestWait + 2.0);
  const int longestWait = moving ? static_cast<int>(kLongestWait / frameSeconds) : 0;
  const int waitStep = std::max(1, static_cast<int>(0.05 / frameSeconds));
  const float degreeStep = moving ? 4.0f : 2.0f;
  static constexpr float kStillTargets[] = {-0.03f, 0.0f, 0.03f};
  static constexpr float kMovingTargets[] = {0.0f};
  const std::span<const float> targets = moving ? std::span<const float>(kMovingTargets) : std::span<const float>(kStillTargets);
  std::vector<Candidate>& candidates = scratch.candidates;
  candidates.clear();
  float bestScore = -1e9f;
  for (int wait = 0; wait <= longestWait; wait += waitStep) {
    const double launch = LaunchTime(world, wait, frameSeconds);
    candidates.clear();
    for (float degrees = 4; degrees <= 86; degrees += degreeStep)
      for (float target : targets) {
        float length = 0;
        if (!aimer.LengthFor(degrees, target, launch, length)) continue;
        const Drag d = aimer.At(degrees, length);
        const RingCrossing c = aimer.predictor.Cross(aimer.hand, aimer.Velocity(d), launch);
        candidates.push_back({d, std::fabs(c.across)});
      }
    // A moving basket: only throws that meet the ring where it will be are worth flying.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.across < b.across; });
    const size_t fly = moving ? std::min<size_t>(candidates.size(), 6) : candidates.size();
    for (size_t i = 0; i < fly; ++i) {
      if (moving && candidates[i].across > 0.08f) break;
      const Candidate& c = candidates[i];
      const PredictedFlight p = aimer.predictor.Predict(aimer.hand, aimer.Velocity(c.drag), launch);
      // Through the ring untouched, with the most room to spare; otherwise the closest try.
      const float score = p.throughRing ? p.clearance : -1.0f - p.closestToRing;
      if (score > bestScore) {
        bestScore = score;
        take(c.drag, wait, p, p.throughRing);
      }
    }
    if (plan.found && plan.predicted.clearance >= kComfortable) break;
  }
  if (bestScore <= -1e9f) {
    // Nothing reaches the ring: throw the middle of the range.
    const Drag d = aimer.At(45, aimer.LongestDrag(45) * 0.5f);
    take(d, 0, aimer.predictor.Predict(aimer.hand, aimer.Velocity(d), LaunchTime(world, 0, frameSeconds)), false);
  }
  return true;
}
