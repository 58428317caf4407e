// The game's own aiming bot: for the ball in hand it finds a press-drag-release that the flick
// control will turn into a goal through the ring with any contact, a swish, or a sure miss. It
// computes each candidate drag's launch velocity with the flick control's own arithmetic,
// flies it against the scene with the flight predictor, and times the throw for a moving
// basket.
#pragma once

#include "engine/core/math.h"
#include "gameplay/shot/flight_predictor.h"

#include <string>
#include <string_view>

namespace engine {
class World;
}

class PlanWorkers;

enum class eFlickAim { Goal, Perfect, Miss };

// "goal", "perfect", "miss".
bool ParseFlickAim(std::string_view text, eFlickAim& out);

struct FlickPlan {
  bool found = false;  // predicted to do what was asked (else: the best try there is)
  engine::Vec2 start{0}, end{0};
  int waitFrames = 0;  // frames to let pass before the press (timing a moving basket)
  engine::Vec3 velocity{0};
  double launchTime = 0;  // the game time the ball is predicted to leave the hand
  PredictedFlight predicted;
};

class FlickBot {
 public:
  // Frames the drag takes between the press and the release.
  static constexpr int kDragFrames = 4;
  // Drags keep this far from the screen edges (the control cancels at 40 pixels).
  static constexpr float kEdgeMargin = 90.0f;

  // Plans for the ball in hand; the world steps `frameSeconds` per frame. False (with `why`)
  // when there is nothing to aim with (no flick control, camera or goal triggers).
  static bool Plan(engine::World& world, eFlickAim aim, float frameSeconds, FlickPlan& plan, std::string& why);

  // The game time at which a press made `waitFrames` frames from now launches the ball.
  static double LaunchTime(engine::World& world, int waitFrames, float frameSeconds);

  // Makes the helper threads and the plans' kept lists now (a script calls it as it loads, so
  // play itself makes neither).
  static void Prepare();
  // Plans share their flights out on these (nullptr: the bot's own, PlanWorkers::Shared). The
  // plan is the same whoever flies them.
  static void UseWorkers(PlanWorkers* workers);
};
