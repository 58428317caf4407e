// Judges one ball's shot by what it touches and passes through: a goal (through the ring from
// above), a perfect goal (the same without touching board or rim) or a miss (the floor without
// a goal). It reports the outcome to the game mode, asks for the next ball through the
// return-control callback, has the next level loaded after a goal, and ends a shot whose ball
// never reaches the floor.
#pragma once

#include "engine/core/component.h"
#include "engine/core/inline_function.h"
#include "engine/core/ref.h"
#include "gameplay/shot/game_enums.h"

#include <functional>

namespace engine {
class Collider;
class RigidBody;
class TrailRenderer;
}  // namespace engine

class DestroyAfterFadeOut;

class BBFlickItemHandler : public engine::Component {
 public:
  // The return-control callback that BBGameManager registers on every ball (its closure is
  // kept inside: copying it, as every shot's end does, allocates nothing).
  using Callback = engine::InlineFunction<void(ePlayerState), 32>;

  // The handler of the ball created last (the template's own before any ball exists).
  static engine::Ref<BBFlickItemHandler> _sinstance;

  // A ball still in the air this long after launch (not counting time frozen by a pause), or
  // this far below the court or away from it, ends its shot as if it had reached the floor.
  static constexpr double kShotTimeLimit = 12.0;
  static constexpr float kLowestHeight = -3.0f;
  static constexpr float kFarthestDistance = 80.0f;

  BBFlickItemHandler();

  Callback ControlCallBack;
  bool _bisGoalHappened = false;
  engine::Ref<DestroyAfterFadeOut> _destroyAfterFadeOut;
  engine::Ref<engine::Collider> _BallCollider;
  engine::Ref<engine::RigidBody> _RbBasketBall;
  bool mbIsGrounded = false;
  bool mbIsBallCameInsideRing = false;
  bool mbIsConrolReturned = false;
  bool mLoadLevel = true;
  engine::Ref<engine::TrailRenderer> mTrailRender;

  void Initialize(Callback callback);
  void ReturnControl();
  void SetTrailRender(bool on);
  // Loads the next level after a goal: 1 s (Arcade) or 0.1 s (Time Attack) after the floor.
  void ChecktoLoadLevels();
  // Starts the bound on a shot that never reaches the floor (the flick control, at launch).
  void StartFlightWatch();

  void onCollisionEnter(const engine::Contact& contact) override;
  void onTriggerEnter(const engine::Contact& contact) override;

 private:
  void OnFloorContact();
  void OnGoal();
  void OnMissMarker(const engine::Contact& contact);
  static void LoadNextLevelNow(const engine::Ref<BBFlickItemHandler>& self, const Callback& callback,
                               const engine::Ref<DestroyAfterFadeOut>& fade);
  void CheckFlight();
  void IgnoreFurther(const engine::Contact& contact);

  double mFlightTime = 0;
  engine::TimerId mWatch = 0;
};
