/*
 * Follows one thrown ball from its flight to the moment the next ball may come. Collisions and
 * triggers pick out the board, the ring, the goal and the floor by object name, and a repeating
 * timer ends shots that never land. Both endings go through OnFloorContact, which returns control
 * at once after a miss, or schedules a level load after a goal that returns it later. Initialize
 * supplies the callback for that handover, and mLoadLevel carries the choice between the two
 * paths.
 */
#include "gameplay/shot/bb_flick_item_handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/trail_renderer.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/camera_shake.h"
#include "gameplay/shot/destroy_after_fade_out.h"
#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/hooks/shot_sound_hook.h"
#include "gameplay/shot/shot_log.h"

#include <string_view>

engine::Ref<BBFlickItemHandler> BBFlickItemHandler::_sinstance;

namespace {
constexpr double kArcadeLevelDelay = 1.0;
constexpr double kTimeAttackLevelDelay = 0.1;
constexpr double kRingFlameOff = 0.4;
constexpr double kFlightCheckEvery = 0.1;

// Scene object names are the contract here: renaming "Goal" or "Basketcourt" in the scene stops
// its contact from being recognised, with no error.
bool Named(const engine::Contact& c, std::string_view name) { return c.other && c.other->name() == name; }

GameModeHandler* Mode() { return GameModeHandler::_instance.get(); }

bool InTimeAttack() {
  BBGameManager* gm = BBGameManager::sInstance.get();
  return gm && gm->_eGameTypes == eGameTypes::TimeAttack;
}

}  // namespace

BBFlickItemHandler::BBFlickItemHandler() { _sinstance = this; }

void BBFlickItemHandler::Initialize(Callback callback) {
  setEnabled(false);
  ControlCallBack = std::move(callback);
  mbIsGrounded = false;
  _bisGoalHappened = false;
}

void BBFlickItemHandler::ReturnControl() {
  if (!ControlCallBack) {
    engine::log::info("NULL Call Back :");
    return;
  }
  // The callback spawns the next ball, which may replace this handler's callback holder.
  Callback callback = ControlCallBack;
  // Calling the member directly could destroy the callable while it is still running.
  callback(ePlayerState::Tap);
}

void BBFlickItemHandler::SetTrailRender(bool on) {
  if (!on) return;
  auto* trail = gameObject().addComponent<engine::TrailRenderer>();
  trail->startWidth = 0.5f;
  trail->endWidth = 0.2f;
  trail->time = 0.5f;
  if (BBGameManager* gm = BBGameManager::sInstance.get()) trail->material = gm->_MaBallTrialMaterial;
  mTrailRender = trail;
}

void BBFlickItemHandler::StartFlightWatch() {
  mFlightTime = 0;
  // A second watch left running would add its own 0.1 s steps, and the flight time would run at
  // double speed.
  if (mWatch) cancelInvoke(mWatch);
  mWatch = invokeRepeating(kFlightCheckEvery, kFlightCheckEvery, [this] { CheckFlight(); });
}

void BBFlickItemHandler::CheckFlight() {
  if (mbIsGrounded) {
    cancelInvoke(mWatch);
    mWatch = 0;
    return;
  }
  // Time frozen by a pause (the ball made kinematic) does not count.
  engine::RigidBody* rb = _RbBasketBall.get();
  if (rb && !rb->isKinematic()) mFlightTime += kFlightCheckEvery;
  const engine::Vec3 p = transform().position();
  const bool lost = p.y < kLowestHeight || glm::length(engine::Vec2(p.x, p.z)) > kFarthestDistance;
  // Repeated 0.1 steps fall slightly short: ten of them add up to 0.9999999999999999. The small
  // margin keeps the limit from slipping to the next tick.
  if (mFlightTime + 1e-9 >= kShotTimeLimit || lost) {
    engine::log::infof("BBFlickItemHandler: the ball never reached the floor ({}); its shot ends here",
                       lost ? "left the court" : "stuck");
    OnFloorContact();
  }
}

void BBFlickItemHandler::IgnoreFurther(const engine::Contact& contact) {
  auto* other = dynamic_cast<engine::Collider*>(contact.otherCollider);
  engine::Collider* own = _BallCollider.get();
  if (other && own) engine::Physics::ignoreCollision(other, own);
}

void BBFlickItemHandler::onCollisionEnter(const engine::Contact& contact) {
  if (!contact.other) return;
  if (Named(contact, "Board") || Named(contact, "Ring_01") || Named(contact, "GoalRing")) {
    PlayShotClip("PoleBoard");
    if (GameModeHandler* mode = Mode()) mode->_bIsPerfectGoal = false;
  }
  // The floor returns before IgnoreFurther, or the ball would drop through it after one touch.
  // Whatever else it hits, board and ring included, is ignored from then on, so each collider
  // counts once.
  if (Named(contact, "Basketcourt")) {
    OnFloorContact();
    return;
  }
  IgnoreFurther(contact);
}

void BBFlickItemHandler::OnFloorContact() {
  mbIsBallCameInsideRing = false;
  // The ball bounces, and the flight watch can end the shot too, so only the first call may count.
  if (mbIsGrounded) return;
  mbIsGrounded = true;
  if (mWatch) {
    cancelInvoke(mWatch);
    mWatch = 0;
  }
  setEnabled(false);
  if (DestroyAfterFadeOut* fade = _destroyAfterFadeOut.get()) fade->setEnabled(true);
  if (!_bisGoalHappened) {
    ShotLog::Instance().Add(world().time().now(), "miss");
    // GoalMade is called for a miss as well; only OnGoal sets _bIsGoalDone before its call.
    if (GameModeHandler* mode = Mode()) mode->GoalMade();
  }
  // OnGoal leaves mLoadLevel false, which skips the handover here and lets ChecktoLoadLevels
  // schedule the load. The flag must be set back to true last, because both steps read it.
  if (!mbIsConrolReturned && mLoadLevel) ReturnControl();
  ChecktoLoadLevels();
  mLoadLevel = true;
}

void BBFlickItemHandler::ChecktoLoadLevels() {
  if (mLoadLevel) return;
  // The fade-out counts frames, so on a fast display the ball can be gone before the delay
  // is over: the load does not belong to the ball and runs whether it is still there or not.
  engine::Ref<BBFlickItemHandler> self(this);
  Callback callback = ControlCallBack;
  engine::Ref<DestroyAfterFadeOut> fade = _destroyAfterFadeOut;
  auto load = [self, callback, fade] { LoadNextLevelNow(self, callback, fade); };
  static_assert(engine::TimerFunction::kFitsInline<decltype(load)>, "kept in the timer, not on the heap");
  world().invokeGlobal(InTimeAttack() ? kTimeAttackLevelDelay : kArcadeLevelDelay, std::move(load));
}

void BBFlickItemHandler::LoadNextLevelNow(const engine::Ref<BBFlickItemHandler>& self, const Callback& callback,
                                          const engine::Ref<DestroyAfterFadeOut>& fade) {
  // With no level hook the loading is skipped, but control is still handed back below, so play
  // goes on.
  ShotLevelHook* levels = ShotLevelHook::sCurrent.Get();
  if (levels) levels->RestartLevel();
  if (fade) fade->_CanDestroyImmediate(true);
  if (levels && levels->LoadNextLevel()) {
    if (self) self->mbIsConrolReturned = true;
    if (BBGameManager* gm = BBGameManager::sInstance.get()) gm->OnLevelComplete();
  }
  // A ball that still exists uses its current callback; the copy taken at scheduling time serves
  // when the ball is gone.
  if (self) {
    self->ReturnControl();
  } else if (callback) {
    callback(ePlayerState::Tap);
  } else {
    engine::log::info("NULL Call Back :");
  }
}

void BBFlickItemHandler::onTriggerEnter(const engine::Contact& contact) {
  if (!contact.other) return;
  // The ball must enter RingCollider before Goal to score. Floor contact clears the flag, and
  // _bisGoalHappened stops a second score.
  if (Named(contact, "RingCollider")) {
    mbIsBallCameInsideRing = true;
  } else if (mbIsBallCameInsideRing && !_bisGoalHappened && Named(contact, "Goal")) {
    OnGoal();
    return;
  }
  if (Named(contact, "base-1") && !_bisGoalHappened) OnMissMarker(contact);
}

void BBFlickItemHandler::OnGoal() {
  PlayShotClip("CrowdGoalMade");
  GameModeHandler* mode = Mode();
  ShotLog::Instance().Add(world().time().now(), mode && mode->_bIsPerfectGoal ? "perfect" : "goal");
  if (mode) mode->_bIsGoalDone = true;
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) screen->SetQuickBar(false);
  if (!InTimeAttack() && mode) mode->GoalMade();
  if (CameraShake* shake = CameraShake::sInstance.get()) shake->setEnabled(true);
  mbIsBallCameInsideRing = false;
  _bisGoalHappened = true;
  if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get()) control->ResetDots();
  mLoadLevel = false;
  // Not tied to the ball, which may be gone within the delay.
  world().invokeGlobal(kRingFlameOff, [] {
    if (ShotEffectsHook* effects = ShotEffectsHook::sCurrent.Get()) effects->DeactivateRingFlameParticle();
  });
}

// Only shows the miss; the log entry and the mode's count wait for OnFloorContact.
void BBFlickItemHandler::OnMissMarker(const engine::Contact& contact) {
  PlayShotClip("CrowdGoalMiss");
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) {
    screen->SetGoalParticleText("");
    screen->SetScoreOnCombos("Missed");
  }
  if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) hub->LoadScreen(eScreenManager::Popup, "GoalMiss");
  IgnoreFurther(contact);
}
