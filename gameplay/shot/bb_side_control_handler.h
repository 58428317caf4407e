// The flick control: turns a press, drag and release into a basketball shot. While the finger
// moves the drag becomes a launch velocity and a row of trajectory dots; the release plays the
// shooter's throw, at whose end the ball is launched. It also drives the shooter's states
// between shots, cancels a drag that reaches a screen edge, keeps the previous shot's path as
// ghost dots and plays the cheer and disappointment clips.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "gameplay/shot/game_enums.h"

#include <vector>

namespace engine {
class Animation;
class Camera;
class RigidBody;
}  // namespace engine

class BBSideControlHandler : public engine::Component {
 public:
  static engine::Ref<BBSideControlHandler> sinstance;

  BBSideControlHandler();

  // Scene settings.
  std::vector<engine::ObjectRef> mListtransdots;        // the dots of the current aim, nearest first
  std::vector<engine::ObjectRef> mTrPrevsArrTrDotList;  // the ghost dots, as many as mListtransdots
  engine::Vec3 mV3DefaultBallLocalPos{0};               // the hand point in the shooter's frame
  float mfMaxVelocityMag = 0;
  float mfMinVelocityMag = 0;
  float mfDragSpan = 1;  // world length of a drag across the screen's shorter side (FlickMath::ScreenDragSquared)
  engine::Ref<engine::Animation> _AnimPlayer;  // "Tap", "TapIdleTransit", "Idle", "Throw", "ThrowIdle", "Release"
  engine::ObjectRef _GOBaSketBall;              // the ball in the shooter's hands

  // Run-time state.
  engine::ObjectRef mTrFlickObject;  // the ball to be thrown
  engine::Ref<engine::Camera> mCamSideCamera;
  ePlayerState mePlayerState = ePlayerState::Tap;
  engine::Vec3 mv3StartPos{0};
  engine::Vec3 mV3FlickFwdDir{0};
  engine::Vec3 mv3Normal{0};
  engine::Vec3 mV3StartPointOnScreen{0};
  engine::Vec3 mV3EndPointOnScreen{0};
  engine::Vec3 mV3StartPointScr2World{0};
  engine::Vec3 mV3EndPointScr2World{0};
  engine::Vec3 mv3BallPosOnScreen{0};
  engine::Vec3 mv3Temp{0};
  engine::Vec3 mV3Right{1, 0, 0};
  engine::Vec3 mV3Left{-1, 0, 0};
  bool mbIsplayerPlacedRight = true;
  float mfCurrentVelocityMag = 0;
  float mfProjectileAngle = -90;
  float mfTimeInterval = 0;
  engine::Vec3 mV3tDistance{0};
  engine::Vec3 _V3CurrentVelocity{0};
  engine::Vec3 _V3PrevVelocity{0};
  float mInitialXVelocity = 0;
  engine::Vec3 mV3CalculatedVelocity{0};
  float mCurrentVelocity = 0;
  engine::Vec3 mv3DeltaTouch{0};
  engine::Vec3 mV3TransparentDots{0};
  int miIdleAnimCount = 0;
  bool _isbonusGained = false;
  bool _IsbuttonDown = false;
  bool _IsInputOnPauseButton = false;
  bool mbIsPlayerTapping = false;
  engine::ObjectRef _GoThrowedBall;
  engine::Ref<engine::RigidBody> mBallRigidbody;

  // Hands over a ball; the state argument is not used (the shooter always starts in Tap).
  void ActivateUserControl(engine::GameObject* ball, const engine::Vec3& forward, ePlayerState state);
  void SetPlayerState(ePlayerState state);
  void InitialBallVelocity();
  void ResetVelocity();
  void ResetDots();
  void ShowSpheresInPath(int n);
  void SetDotsState(bool show);
  void TransparentPreviousPath(bool show);
  void RestartInput();
  void OnMissShot();
  void OnLevelComplete();

  // For the aiming bot and scripted play.
  // The shooter is ready for a press this frame (in play, tapping, not paused or cancelled).
  bool AcceptsPress() const;
  // Where the ball is launched from: the hand point in the world.
  engine::Vec3 HandPoint() const;
  // The ball's screen position is left of the goal's.
  bool PlayerPlacedRight() const;
  // The launch velocity a press at `start` and a drag to `end` (pixels) give, for a drag that
  // does not point away from the goal.
  engine::Vec3 PredictVelocity(const engine::Vec2& start, const engine::Vec2& end) const;
  // The same with the side (PlayerPlacedRight) and the screen's shorter side given: it reads
  // only the control's own settings, so the aiming bot may call it from its helper threads.
  engine::Vec3 PredictVelocity(const engine::Vec2& start, const engine::Vec2& end, bool placedRight,
                               float shorterSide) const;
  float ShorterScreenSide() const;

 protected:
  void awake() override;
  void update() override;

 private:
  void CheckForRestrictions();
  void SetDots();
  void FlickObject(engine::GameObject* ballObject, const engine::Vec3& velocity);
  void ResetAim();
  void EndSuccessSadClip();
  void LightCancelEdges();
  engine::Camera* SideCamera();
  // The speed term of a drag between two screen points, on the screen shown now.
  float DragSpeedTerm(const engine::Vec3& screenStart, const engine::Vec3& screenEnd) const;
  float DragSpeedTerm(const engine::Vec3& screenStart, const engine::Vec3& screenEnd, float shorterSide) const;
  engine::Vec3 ScreenToWorld(const engine::Vec3& screenPoint) const;
  engine::Vec3 GoalScreenPosition() const;
  engine::Vec3 Gravity() const;
  void PlayClip(const char* clip);
};
