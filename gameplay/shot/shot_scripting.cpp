/*
 * Lets a script play and observe shots by registering verbs and fields with the ScriptRegistry. A
 * verb's factory checks the event and returns a task, or sets an error and returns null; the task
 * is then polled until it reports done, failed or timed out. FlickTask plans with FlickBot and
 * feeds pointer events into the world's input instead of calling the flick control. Tasks and
 * reports read the live game through singleton references, which are checked for null because a
 * scene may not have them.
 */
#include "gameplay/shot/shot_scripting.h"

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/script.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/flick_bot.h"
#include "gameplay/shot/game_enums.h"
#include "gameplay/shot/shot_log.h"

#include <fmt/format.h>

#include <memory>
#include <string>

namespace {

using engine::platform::json;
using engine::platform::ScriptTask;
using engine::platform::TaskStatus;

constexpr double kFlickAcceptLimit = 20.0;
constexpr double kWaitStateDefault = 60.0;
constexpr double kWaitIdleDefault = 30.0;

// Run time in unscaled seconds, so a paused game (time scale 0) still times out.
double Now(engine::World& world) { return world.time().realtimeSinceStartup(); }

// A frame time of zero or less would give the planner no usable step, so 1/60 s stands in.
float FrameSeconds(engine::World& world) {
  const float dt = world.time().frameDeltaTime;
  return dt > 0 ? dt : 1.0f / 60.0f;
}

// Gives the fallback when the event has no timeout, and refuses a non-number or a negative. Zero
// is allowed: WaitTask then tests its condition once and times out on that first poll if it does
// not hold.
bool ReadTimeout(const json& event, double fallback, double& out, std::string& error) {
  out = fallback;
  if (!event.contains("timeout")) return true;
  const json& t = event["timeout"];
  if (!t.is_number() || t.get<double>() < 0) {
    error = "wants \"timeout\" as a number of seconds >= 0";
    return false;
  }
  out = t.get<double>();
  return true;
}

// The shooter is ready for the next shot, no thrown ball is still on its way and no reaction
// of the shooter is due.
bool ShotIdle() {
  BBSideControlHandler* control = BBSideControlHandler::sinstance.get();
  // A missing or disabled control, or one without a flick object, counts as not idle, so wait_idle
  // keeps waiting while there is no shooter to judge.
  if (!control || !control->isActiveAndEnabled() || !control->mTrFlickObject) return false;
  switch (control->mePlayerState) {
    case ePlayerState::Tap:
    case ePlayerState::TapIdleTransit:
    case ePlayerState::ThrowIdle:
      break;
    default:
      return false;
  }
  if (engine::GameObject* thrown = control->_GoThrowedBall.get())
    if (auto* handler = thrown->getComponent<BBFlickItemHandler>(); handler && !handler->mbIsGrounded) return false;
  GameModeHandler* mode = GameModeHandler::_instance.get();
  // Game modes are optional, but a pending invoke on the flick control, a goal still marked done
  // or a due reaction each keep the shot busy.
  return !control->isInvoking() && (!mode || (!mode->_bIsGoalDone && !mode->ReactionPending()));
}

// The game takes a press now, and no cheer or disappointment is about to take the throw over
// (one due from the game modes, or the end of one still running on the flick control).
bool AcceptsPress() {
  BBSideControlHandler* control = BBSideControlHandler::sinstance.get();
  GameModeHandler* mode = GameModeHandler::_instance.get();
  return control && control->AcceptsPress() && !control->isInvoking() && !(mode && mode->ReactionPending());
}

// Performs one flick over many polls: wait until a press is possible, plan, hold for the planned
// frames, drag, release, then look for the throw. Hold can drop back to WaitForPress; once the
// pointer is down the phases only move forward.
class FlickTask : public ScriptTask {
 public:
  explicit FlickTask(eFlickAim aim, std::string name) : aim_(aim), name_(std::move(name)) { FlickBot::Prepare(); }

  TaskStatus poll(engine::World& world) override {
    // Set once and not restarted by a new plan, so the 20 s limit covers all tries together.
    // Acceptance is tested before the limit, so a press that is possible at 25 s still goes ahead.
    if (since_ < 0) since_ = Now(world);
    switch (phase_) {
      case Phase::WaitForPress: {
        if (!AcceptsPress()) {
          if (Now(world) - since_ > kFlickAcceptLimit) {
            reason_ = fmt::format("flick {}: the game took no press within {:.0f} s", name_, kFlickAcceptLimit);
            return TaskStatus::TimedOut;
          }
          return TaskStatus::Running;
        }
        std::string why;
        if (!FlickBot::Plan(world, aim_, FrameSeconds(world), plan_, why)) {
          reason_ = "flick " + name_ + ": " + why;
          return TaskStatus::Failed;
        }
        engine::log::infof("flick {}: drag ({:.0f}, {:.0f}) to ({:.0f}, {:.0f}) after {} frames{}", name_,
                           plan_.start.x, plan_.start.y, plan_.end.x, plan_.end.y, plan_.waitFrames,
                           plan_.found ? "" : " (no sure shot from here: the best try)");
        wait_ = plan_.waitFrames;
        phase_ = Phase::Hold;
        // Hold runs in the same poll, so a plan with waitFrames 0 presses at once, in the frame it
        // was planned for.
        [[fallthrough]];
      }
      case Phase::Hold:
        if (!AcceptsPress()) {
          phase_ = Phase::WaitForPress;  // the game took the press away (a pause, a cheer): plan again
          return TaskStatus::Running;
        }
        // The planning poll is counted too: with waitFrames 2, that poll and the next return here
        // and the third one presses.
        if (wait_-- > 0) return TaskStatus::Running;
        world.input().pushPointerDown(plan_.start);
        step_ = 0;
        phase_ = Phase::Drag;
        return TaskStatus::Running;
      case Phase::Drag: {
        ++step_;
        // Moves are evenly spaced and the last lands on plan_.end; with four drag frames, f would
        // be 0.25, 0.5, 0.75 and 1. The release comes one poll later, at the same point.
        if (step_ <= FlickBot::kDragFrames) {
          const float f = static_cast<float>(step_) / static_cast<float>(FlickBot::kDragFrames);
          world.input().pushPointerMove(plan_.start + (plan_.end - plan_.start) * f);
          return TaskStatus::Running;
        }
        world.input().pushPointerUp(plan_.end);
        step_ = 0;
        phase_ = Phase::Released;
        return TaskStatus::Running;
      }
      case Phase::Released: {
        // Done once the game has taken the release (the throw has begun), so a following
        // wait_idle sees the shot in the air rather than the shooter still aiming.
        BBSideControlHandler* control = BBSideControlHandler::sinstance.get();
        const bool throwing = control && (control->mePlayerState == ePlayerState::Throw ||
                                          control->mePlayerState == ePlayerState::Release);
        // The count passes 3 on the fourth poll, so a throw that never starts still ends as Done,
        // not as a failure.
        if (throwing || ++step_ > kReleaseFrames) return TaskStatus::Done;
        return TaskStatus::Running;
      }
    }
    return TaskStatus::Done;
  }
  std::string reason() const override { return reason_; }

 private:
  enum class Phase { WaitForPress, Hold, Drag, Released };
  static constexpr int kReleaseFrames = 3;  // a release the game refused (a cancel) ends the task too
  eFlickAim aim_;
  std::string name_;
  Phase phase_ = Phase::WaitForPress;
  FlickPlan plan_;
  int wait_ = 0;
  int step_ = 0;
  double since_ = -1;
  std::string reason_;
};

// Polls a condition every frame until it holds or the time is up.
class WaitTask : public ScriptTask {
 public:
  WaitTask(std::function<bool()> done, double timeout, std::string what)
      : done_(std::move(done)), timeout_(timeout), what_(std::move(what)) {}
  TaskStatus poll(engine::World& world) override {
    if (since_ < 0) since_ = Now(world);
    // Tested before the clock, so a condition that comes true on the last poll still counts as
    // done.
    if (done_()) return TaskStatus::Done;
    return Now(world) - since_ >= timeout_ ? TaskStatus::TimedOut : TaskStatus::Running;
  }
  std::string reason() const override { return fmt::format("{} not reached within {} s", what_, timeout_); }

 private:
  std::function<bool()> done_;
  double timeout_;
  std::string what_;
  double since_ = -1;
};

// Without a game manager the state is reported as None, whereas wait_state needs a manager before
// it matches that name.
json GameStateJson() {
  BBGameManager* gm = BBGameManager::sInstance.get();
  return gm ? ToString(gm->_eGameState) : ToString(eGameState::None);
}

json ModeJson() {
  BBGameManager* gm = BBGameManager::sInstance.get();
  return gm ? ToString(gm->_eGameTypes) : ToString(eGameTypes::Arcade);
}

}  // namespace

void registerShotScripting() {
  auto& registry = engine::platform::ScriptRegistry::instance();

  registry.registerScriptField("si_game_state", [](const json& value, engine::World&, std::string& error) {
    long long mode = 0;
    if (!engine::readWholeNumber(value, 0, 2, mode)) {
      error = "wants 0 (the main menu), 1 (Arcade) or 2 (Time Attack)";
      return false;
    }
    // Stored in a static member, so a script can set it before any game manager exists.
    BBGameManager::_siGameState = static_cast<int>(mode);
    return true;
  });

  registry.registerVerb("flick", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& arg = event["flick"];
    eFlickAim aim;
    if (!arg.is_string() || !ParseFlickAim(arg.get<std::string>(), aim)) {
      error = "wants \"goal\", \"perfect\" or \"miss\"";
      return nullptr;
    }
    return std::make_unique<FlickTask>(aim, arg.get<std::string>());
  });

  registry.registerVerb("wait_state", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    const json& arg = event["wait_state"];
    if (!arg.is_string() || !ParseGameState(arg.get<std::string>())) {
      error = "wants a game state: \"None\", \"GamePlay\", \"Pause\", \"Revive\" or \"GameOver\"";
      return nullptr;
    }
    double timeout = 0;
    if (!ReadTimeout(event, kWaitStateDefault, timeout, error)) return nullptr;
    const std::string name = arg.get<std::string>();
    // The lambda owns its copy of the name, as it is polled after this factory has returned.
    return std::make_unique<WaitTask>(
        [name] { return BBGameManager::sInstance && name == ToString(BBGameManager::sInstance->_eGameState); },
        timeout, "game state " + name);
  });

  registry.registerVerb("wait_idle", [](const json& event, std::string& error) -> std::unique_ptr<ScriptTask> {
    // Only the JSON boolean true is accepted; 1 or the text "true" is refused.
    if (event["wait_idle"] != true) {
      error = "wants true";
      return nullptr;
    }
    double timeout = 0;
    if (!ReadTimeout(event, kWaitIdleDefault, timeout, error)) return nullptr;
    // ShotIdle also accepts TapIdleTransit and ThrowIdle, so the wait can end before the state is
    // exactly Tap.
    return std::make_unique<WaitTask>(ShotIdle, timeout, "the shooter back in Tap with no ball in flight");
  });

  registry.registerReportField("state", [](engine::World&) { return GameStateJson(); });
  registry.registerReportField("mode", [](engine::World&) { return ModeJson(); });
  registry.registerReportField("si_game_state", [](engine::World&) { return json(BBGameManager::_siGameState); });
  registry.registerReportField("mode_state", [](engine::World&) {
    GameModeHandler* mode = GameModeHandler::_instance.get();
    return mode ? mode->ToJson() : json::object();
  });
  registry.registerReportField("shots", [](engine::World&) { return ShotLog::Instance().ToJson(); });
}
