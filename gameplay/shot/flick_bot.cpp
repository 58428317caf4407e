#include "gameplay/shot/flick_bot.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/animation.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/plan_workers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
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
  BBSideControlHandler& control;
  FlightPredictor& predictor;
  engine::Vec3 hand{0};
  engine::Vec2 centre{0};
  float width = 720, height = 1280;
  float side = 1;  // +1: the goal is to the right on screen
  bool placedRight = true;
  float shorterSide = 720;

  Aimer(BBSideControlHandler& c, FlightPredictor& p) : control(c), predictor(p) {}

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
  // Reads only what the plan captured: safe on the helper threads.
  engine::Vec3 Velocity(const Drag& d) const { return control.PredictVelocity(d.start, d.end, placedRight, shorterSide); }
};

// Where the flight of a drag of a given length at one angle crosses the ring's height, kept
// for the lengths already tried: the three targets at one angle share the first halvings of
// their searches, and a length tried again gives the very same crossing.
struct Crossings {
  static constexpr int kKept = 96;
  struct Tried {
    float length;
    RingCrossing crossing;
  };
  Tried tried[kKept];
  int count = 0;

  RingCrossing At(const Aimer& aimer, float degrees, float length, double launch) {
    for (int i = 0; i < count; ++i)
      if (std::memcmp(&tried[i].length, &length, sizeof length) == 0) return tried[i].crossing;
    const RingCrossing c = aimer.predictor.Cross(aimer.hand, aimer.Velocity(aimer.At(degrees, length)), launch);
    if (count < kKept) tried[count++] = {length, c};
    return c;
  }

  // The drag length whose ball comes down through the ring's height `target` metres ahead of
  // its centre; false when no length at this angle reaches it.
  bool LengthFor(const Aimer& aimer, float degrees, float target, double launch, float& length) {
    auto along = [&](float l) {
      const RingCrossing c = At(aimer, degrees, l, launch);
      return c.crossed ? c.along - target : -10.0f;
    };
    float lo = 0, hi = aimer.LongestDrag(degrees);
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

// One angle's search, for every target: what it found, in target order.
struct AngleResult {
  static constexpr int kMaxTargets = 3;
  bool found[kMaxTargets] = {};
  Candidate candidate[kMaxTargets];
};

// Kept from plan to plan: the scene's shapes and the lists keep their room, so a plan
// allocates nothing once the first has run (plans never overlap).
struct PlanScratch {
  FlightPredictor predictor;
  std::vector<Candidate> candidates;
  std::vector<float> angles;
  std::vector<AngleResult> byAngle;
  std::vector<PredictedFlight> flights;
  std::vector<Drag> drags;
  PlanScratch() {
    candidates.reserve(256);
    angles.reserve(64);
    byAngle.reserve(64);
    flights.reserve(256);
    drags.reserve(16);
  }
};
PlanScratch& Scratch() {
  static PlanScratch scratch;
  return scratch;
}
PlanWorkers* gWorkers = nullptr;  // UseWorkers; the shared ones when null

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

void FlickBot::Prepare() {
  Scratch();
  PlanWorkers::Shared();
}

void FlickBot::UseWorkers(PlanWorkers* workers) { gWorkers = workers; }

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
  PlanWorkers& workers = gWorkers ? *gWorkers : PlanWorkers::Shared();
  Aimer aimer(*control, scratch.predictor);
  // A miss flies once, from the next launch: the basket's motion is needed that far only.
  const double horizon = aim == eFlickAim::Miss ? LaunchTime(world, 0, frameSeconds) - world.time().time + 5.0
                                                : kLongestWait + 8.0;
  if (!aimer.predictor.Capture(world, radius, why, horizon)) return false;
  aimer.hand = control->HandPoint();
  aimer.width = static_cast<float>(world.input().screenWidth());
  aimer.height = static_cast<float>(world.input().screenHeight());
  aimer.centre = {aimer.width * 0.5f, aimer.height * 0.5f};
  aimer.placedRight = control->PlayerPlacedRight();
  aimer.shorterSide = control->ShorterScreenSide();
  aimer.side = aimer.placedRight ? 1.0f : -1.0f;
  plan = FlickPlan{};

  auto take = [&](const Drag& d, int wait, const PredictedFlight& p, bool found) {
    plan.found = found;
    plan.start = d.start;
    plan.end = d.end;
    plan.waitFrames = wait;
    plan.velocity = aimer.Velocity(d);
    plan.launchTime = LaunchTime(world, wait, frameSeconds);
    plan.predicted = p;
    if (p.touched) plan.predicted.touchedName = aimer.predictor.SolidName(p.touchedSolid);
  };
  // Flies every drag in `drags` from `launch` into scratch.flights, on the helpers too.
  auto flyAll = [&](const std::vector<Drag>& drags, double launch) {
    scratch.flights.resize(drags.size());
    auto fly = [&](size_t i) { aimer.predictor.Fly(aimer.hand, aimer.Velocity(drags[i]), launch, scratch.flights[i]); };
    workers.For(drags.size(), fly);
  };

  if (aim == eFlickAim::Miss) {
    // Down into the floor near the shooter, or a weak lob: whichever stays well away.
    const double launch = LaunchTime(world, 0, frameSeconds);
    const engine::Vec3 ring = aimer.predictor.RingCentreAt(launch);
    scratch.drags.clear();
    for (auto [degrees, share] : {std::pair{-90.0f, 0.9f}, {-90.0f, 0.6f}, {-90.0f, 0.3f}, {0.0f, 0.0f},
                                  {-45.0f, 0.5f}, {0.0f, 0.15f}})
      scratch.drags.push_back(aimer.At(degrees, aimer.LongestDrag(degrees) * share));
    flyAll(scratch.drags, launch);
    float bestDistance = -1;
    for (size_t i = 0; i < scratch.drags.size(); ++i) {
      const PredictedFlight& p = scratch.flights[i];
      const float bounceUp = kBounce * std::fabs(p.landingVelocity.y);
      const float bounceApex = p.landing.y + bounceUp * bounceUp / 19.62f;
      const bool sure = !p.throughRing && p.closestToRing > kMissDistance &&
                        (p.landed ? bounceApex < ring.y - 0.5f : p.touched);
      const float distance = p.throughRing ? -1.0f : p.closestToRing;
      if ((sure && (!plan.found || distance > bestDistance)) || (!plan.found && distance > bestDistance)) {
        bestDistance = distance;
        take(scratch.drags[i], 0, p, sure);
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
  static_assert(std::size(kStillTargets) <= AngleResult::kMaxTargets);
  std::vector<float>& angles = scratch.angles;
  angles.clear();
  for (float degrees = 4; degrees <= 86; degrees += degreeStep) angles.push_back(degrees);
  std::vector<Candidate>& candidates = scratch.candidates;
  candidates.clear();
  float bestScore = -1e9f;
  for (int wait = 0; wait <= longestWait; wait += waitStep) {
    const double launch = LaunchTime(world, wait, frameSeconds);
    // Each angle's searches on their own (on the helpers too), gathered in angle and target order.
    scratch.byAngle.resize(angles.size());
    auto search = [&](size_t a) {
      AngleResult& out = scratch.byAngle[a];
      Crossings crossings;
      const float degrees = angles[a];
      for (size_t t = 0; t < targets.size(); ++t) {
        float length = 0;
        out.found[t] = crossings.LengthFor(aimer, degrees, targets[t], launch, length);
        if (!out.found[t]) continue;
        const Drag d = aimer.At(degrees, length);
        const RingCrossing c = crossings.At(aimer, degrees, length, launch);
        out.candidate[t] = {d, std::fabs(c.across)};
      }
    };
    workers.For(angles.size(), search);
    candidates.clear();
    for (const AngleResult& r : scratch.byAngle)
      for (size_t t = 0; t < targets.size(); ++t)
        if (r.found[t]) candidates.push_back(r.candidate[t]);
    // A moving basket: only throws that meet the ring where it will be are worth flying.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.across < b.across; });
    size_t fly = moving ? std::min<size_t>(candidates.size(), 6) : candidates.size();
    if (moving)
      for (size_t i = 0; i < fly; ++i)
        if (candidates[i].across > 0.08f) {
          fly = i;
          break;
        }
    scratch.drags.clear();
    for (size_t i = 0; i < fly; ++i) scratch.drags.push_back(candidates[i].drag);
    flyAll(scratch.drags, launch);
    for (size_t i = 0; i < fly; ++i) {
      const PredictedFlight& p = scratch.flights[i];
      // Through the ring untouched, with the most room to spare; otherwise the closest try.
      const float score = p.throughRing ? p.clearance : -1.0f - p.closestToRing;
      if (score > bestScore) {
        bestScore = score;
        take(candidates[i].drag, wait, p, p.throughRing);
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
