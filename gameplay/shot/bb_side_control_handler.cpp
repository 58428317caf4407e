/*
 * Turns a finger drag into a thrown ball. ActivateUserControl takes the next ball, fixes the
 * aiming axes and enables the component; update then steps the player's clip states, reads the
 * pointer and has CheckForRestrictions rebuild the velocity that the dots show. A release starts
 * the Throw clip, and FlickObject launches the ball when that clip ends. _V3PrevVelocity holds the
 * undragged base velocity and _V3CurrentVelocity the aimed one. AcceptsPress and PredictVelocity
 * answer questions about a drag without changing the aim.
 */
#include "gameplay/shot/bb_side_control_handler.h"

#include "engine/core/log.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/flick_math.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/player_hook.h"
#include "gameplay/shot/object_collection.h"

engine::Ref<BBSideControlHandler> BBSideControlHandler::sinstance;

namespace {
constexpr engine::Vec3 kDotPark{-100, -100, -100};
constexpr engine::Vec3 kGhostPark{-1000, -1000, -1000};
constexpr float kThrowIdleSpeed = 0.05f;
constexpr double kSuccessClipSeconds = 1.9;
constexpr double kFailureClipSeconds = 1.6;

eGameState GameState() {
  BBGameManager* gm = BBGameManager::sInstance.get();
  return gm ? gm->_eGameState : eGameState::None;
}
}  // namespace

BBSideControlHandler::BBSideControlHandler() { sinstance = this; }

void BBSideControlHandler::awake() {
  sinstance = this;
  world().input().multiTouchEnabled = false;
  setEnabled(false);
  mfCurrentVelocityMag = mfMinVelocityMag;
  mV3StartPointOnScreen = mV3EndPointOnScreen = engine::Vec3(0);
  mV3StartPointScr2World = mV3EndPointScr2World = engine::Vec3(0);
  mfProjectileAngle = -90;
  // SideCamera has to come before ScreenToWorld: it fills the cached camera, while ScreenToWorld
  // only reads the cache and returns zero when it is empty.
  if (engine::Camera* cam = SideCamera()) {
    mV3StartPointOnScreen = cam->worldToScreenPoint(mv3StartPos);
    mV3StartPointScr2World = ScreenToWorld(mV3StartPointOnScreen);
  }
  ResetDots();
}

engine::Camera* BBSideControlHandler::SideCamera() {
  if (!mCamSideCamera) {
    ObjectCollection* oc = ObjectCollection::instance.get();
    if (oc && oc->_TrUserCamera) mCamSideCamera = oc->_TrUserCamera->getComponent<engine::Camera>();
  }
  return mCamSideCamera.get();
}

engine::Vec3 BBSideControlHandler::ScreenToWorld(const engine::Vec3& screenPoint) const {
  engine::Camera* cam = mCamSideCamera.get();
  if (!cam) return engine::Vec3(0);
  return cam->screenPointToRay({screenPoint.x, screenPoint.y}).getPoint(FlickMath::kScreenToWorldDistance);
}

float BBSideControlHandler::ShorterScreenSide() const {
  const engine::Input& input = world().input();
  // The smaller side is the same in portrait and landscape: 1080 by 1920 and 1920 by 1080 both
  // give 1080, so turning the device does not alter this measure of a drag.
  return static_cast<float>(std::min(input.screenWidth(), input.screenHeight()));
}

float BBSideControlHandler::DragSpeedTerm(const engine::Vec3& screenStart, const engine::Vec3& screenEnd) const {
  return DragSpeedTerm(screenStart, screenEnd, ShorterScreenSide());
}

float BBSideControlHandler::DragSpeedTerm(const engine::Vec3& screenStart, const engine::Vec3& screenEnd,
                                          float shorter) const {
  const engine::Vec2 d(screenEnd.x - screenStart.x, screenEnd.y - screenStart.y);
  return FlickMath::SpeedTerm(FlickMath::ScreenDragSquared(d, shorter, mfDragSpan), mfMinVelocityMag,
                              mfMaxVelocityMag);
}

engine::Vec3 BBSideControlHandler::GoalScreenPosition() const {
  ObjectCollection* oc = ObjectCollection::instance.get();
  engine::Camera* cam = mCamSideCamera.get();
  if (!oc || !oc->_GoGoalObject || !cam) return engine::Vec3(0);
  return cam->worldToScreenPoint(oc->_GoGoalObject->transform().position());
}

engine::Vec3 BBSideControlHandler::Gravity() const { return engine::Physics::gravity(); }

void BBSideControlHandler::PlayClip(const char* clip) {
  if (engine::Animation* anim = _AnimPlayer.get()) anim->play(clip);
}

// The passed state is ignored; a new ball starts in Tap. The start point, direction and axis must
// be set before InitialBallVelocity, which builds the base velocity from them and lays out the
// dots.
void BBSideControlHandler::ActivateUserControl(engine::GameObject* ball, const engine::Vec3& forward, ePlayerState) {
  mTrFlickObject = ball;
  SetPlayerState(ePlayerState::Tap);
  mV3DefaultBallLocalPos.x = 0;
  mv3StartPos = transform().transformPoint(mV3DefaultBallLocalPos);
  if (engine::Camera* cam = SideCamera()) mv3BallPosOnScreen = cam->worldToScreenPoint(mv3StartPos);
  mV3FlickFwdDir = FlickMath::Normalised(forward);
  mv3Normal = FlickMath::RightHandAxis(mV3FlickFwdDir);
  setEnabled(true);
  miIdleAnimCount = 0;
  _V3CurrentVelocity = engine::Vec3(0);
  InitialBallVelocity();
}

void BBSideControlHandler::InitialBallVelocity() {
  // This is the base that a drag is added to, so both fields start equal. _V3PrevVelocity must
  // stay put during a drag, and mInitialXVelocity is the limit CheckForRestrictions compares
  // against.
  _V3CurrentVelocity = FlickMath::BaseVelocity(mV3FlickFwdDir, mv3Normal);
  _V3PrevVelocity = _V3CurrentVelocity;
  mInitialXVelocity = _V3CurrentVelocity.x;
  SetDots();
}

void BBSideControlHandler::ResetVelocity() {
  _V3CurrentVelocity = engine::Vec3(0);
  _V3PrevVelocity = engine::Vec3(0);
  InitialBallVelocity();
}

void BBSideControlHandler::SetDots() {
  const engine::Vec3 g = Gravity();
  for (size_t i = 0; i < mListtransdots.size(); ++i)
    if (engine::GameObject* dot = mListtransdots[i].get())
      dot->transform().setPosition(FlickMath::DotPosition(mv3StartPos, _V3CurrentVelocity, g, static_cast<int>(i)));
}

void BBSideControlHandler::ResetDots() {
  TransparentPreviousPath(false);
  mV3StartPointScr2World = engine::Vec3(0);
  mV3EndPointScr2World = engine::Vec3(0);
  mfProjectileAngle = 0;
  mV3TransparentDots = engine::Vec3(0);
  _V3CurrentVelocity = engine::Vec3(0);
  for (const engine::ObjectRef& dot : mListtransdots)
    if (dot) dot->transform().setPosition(kDotPark);
}

void BBSideControlHandler::TransparentPreviousPath(bool show) {
  if (show) {
    if (glm::dot(mV3TransparentDots, mV3TransparentDots) < 1e-10f) return;
    for (size_t i = 0; i < mTrPrevsArrTrDotList.size() && i < mListtransdots.size(); ++i)
      if (mTrPrevsArrTrDotList[i] && mListtransdots[i])
        mTrPrevsArrTrDotList[i]->transform().setPosition(mListtransdots[i]->transform().position());
    return;
  }
  for (const engine::ObjectRef& ghost : mTrPrevsArrTrDotList)
    if (ghost) ghost->transform().setPosition(kGhostPark);
}

void BBSideControlHandler::ShowSpheresInPath(int n) {
  auto apply = [n](std::vector<engine::ObjectRef>& row) {
    // Counting runs from the end of the row: the last n entries are hidden and the rest shown.
    // With 10 dots and n = 3, entries 9, 8 and 7 go inactive and 6 to 0 are shown. Empty entries
    // count too; an n of 0 shows the whole row, and 10 or more hides it.
    int visited = 0;
    for (size_t i = row.size(); i-- > 0;) {
      if (row[i]) row[i]->setActive(visited >= n);
      ++visited;
    }
  };
  apply(mListtransdots);
  apply(mTrPrevsArrTrDotList);
}

void BBSideControlHandler::SetDotsState(bool show) {
  for (const engine::ObjectRef& dot : mListtransdots)
    if (dot) dot->setActive(show);
}

void BBSideControlHandler::RestartInput() {
  if (GameState() == eGameState::Pause) _IsbuttonDown = false;
}

void BBSideControlHandler::OnMissShot() { SetPlayerState(ePlayerState::Happy); }
void BBSideControlHandler::OnLevelComplete() { SetPlayerState(ePlayerState::Happy); }

void BBSideControlHandler::SetPlayerState(ePlayerState state) {
  mePlayerState = state;
  engine::Animation* anim = _AnimPlayer.get();
  ObjectCollection* oc = ObjectCollection::instance.get();
  engine::Animation* success = oc ? oc->_PLayerSuccessAnimation.get() : nullptr;
  switch (state) {
    case ePlayerState::Tap:
      _IsbuttonDown = false;
      PlayClip("Tap");
      if (_GOBaSketBall) _GOBaSketBall->setActive(true);
      break;
    case ePlayerState::TapIdleTransit:
      PlayClip("TapIdleTransit");
      break;
    case ePlayerState::Idle:
      PlayClip("Idle");
      break;
    case ePlayerState::Throw:
      // The speed has to return to 1 before the throw. At ThrowIdle's 0.05 the clip would last
      // twenty times as long, and update launches the ball only once it has stopped.
      if (anim) anim->setAllSpeeds(1);
      PlayClip("Throw");
      break;
    case ePlayerState::ThrowIdle:
      if (anim) anim->setAllSpeeds(kThrowIdleSpeed);
      PlayClip("ThrowIdle");
      break;
    case ePlayerState::Release:
      if (_GOBaSketBall) _GOBaSketBall->setActive(false);
      PlayClip("Release");
      break;
    case ePlayerState::Happy:
      if (success) success->play("Success_1");
      PlayClip("Idle");
      // Happy alone sets this flag, which makes EndSuccessSadClip open the bonus popup after 1.9
      // seconds; Sad ends through the same method without setting it.
      _isbonusGained = true;
      invoke(kSuccessClipSeconds, [this] { EndSuccessSadClip(); });
      break;
    case ePlayerState::Sad:
      if (success) success->play("Failure");
      PlayClip("Idle");
      invoke(kFailureClipSeconds, [this] { EndSuccessSadClip(); });
      break;
  }
}

void BBSideControlHandler::EndSuccessSadClip() {
  _IsbuttonDown = false;
  const eGameState next = GameState() == eGameState::Revive ? eGameState::Revive : eGameState::GamePlay;
  StartSuccessSadAnimation(false, ePlayerState::Tap, next);
  if (_isbonusGained) {
    if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) hub->LoadScreen(eScreenManager::Popup, "Bonus_Popup");
    _isbonusGained = false;
  }
}

void BBSideControlHandler::update() {
  const eGameState gameState = GameState();
  if (gameState == eGameState::GameOver) {
    ResetDots();
    setEnabled(false);
    return;
  }
  GameModeHandler* mode = GameModeHandler::_instance.get();
  engine::Animation* anim = _AnimPlayer.get();
  // A missing animation counts as a stopped clip, so the states still move on and a throw still
  // launches.
  auto clipStopped = [anim] { return !anim || !anim->isPlaying(); };

  switch (mePlayerState) {
    case ePlayerState::Tap:
      if (mode) mode->_BInputCancelation = false;
      _IsbuttonDown = false;
      mbIsPlayerTapping = true;
      if (clipStopped()) {
        ++miIdleAnimCount;
        SetPlayerState(miIdleAnimCount == 5 ? ePlayerState::Tap : ePlayerState::TapIdleTransit);
      }
      break;
    case ePlayerState::TapIdleTransit:
      if (gameState == eGameState::Pause) SetPlayerState(ePlayerState::Tap);
      // The state is read again because the line above may just have gone back to Tap; without
      // this test a stopped clip could push on to ThrowIdle in the same frame.
      if (mePlayerState == ePlayerState::TapIdleTransit && clipStopped()) SetPlayerState(ePlayerState::ThrowIdle);
      break;
    case ePlayerState::Idle:
      if (clipStopped()) SetPlayerState(ePlayerState::TapIdleTransit);
      break;
    case ePlayerState::ThrowIdle:
      if (anim) anim->setAllSpeeds(kThrowIdleSpeed);
      break;
    case ePlayerState::Throw: {
      if (anim) anim->setAllSpeeds(1);
      mbIsPlayerTapping = false;
      // While the throw clip runs, this return also skips the cancelling and pointer input below,
      // so the aim taken at release stays fixed until launch.
      if (!clipStopped()) return;
      if (mode) {
        mode->FireBallThrowSound();
        mode->_bIsPerfectGoal = true;
      }
      // Release is entered before the launch, so the next update does not launch the same ball
      // again. The ball is then brought from its waiting place to the hand and leaves with the
      // aimed velocity.
      SetPlayerState(ePlayerState::Release);
      if (engine::GameObject* ball = mTrFlickObject.get()) {
        ball->transform().setPosition(transform().transformPoint(mV3DefaultBallLocalPos));
        FlickObject(ball, _V3CurrentVelocity);
      }
      break;
    }
    case ePlayerState::Release:
    case ePlayerState::Happy:
    case ePlayerState::Sad:
      break;
  }

  if (mode && mode->_BInputCancelation) {
    // A cancel puts the player back in Tap, which drops the press, and restores the base velocity.
    // The flag stays set until the Tap case of the next update clears it, and the return keeps
    // this frame's pointer from starting a new drag.
    SetPlayerState(ePlayerState::Tap);
    InitialBallVelocity();
    LightCancelEdges();
    if (anim) anim->setAllSpeeds(1);
    return;
  }

  if (gameState != eGameState::GamePlay || !mbIsPlayerTapping || (mode && mode->IsInPause)) return;
  const engine::Input& input = world().input();
  const engine::Vec3 pointer = input.mousePosition();

  if (input.pointerDown() && !_IsbuttonDown) {
    // A press flagged as being on the pause button is used up here. _IsbuttonDown stays false, so
    // holding and releasing that press do nothing.
    if (_IsInputOnPauseButton) {
      _IsInputOnPauseButton = false;
      return;
    }
    _IsbuttonDown = true;
    mV3StartPointOnScreen = pointer;
    mV3StartPointScr2World = ScreenToWorld(pointer);
    SetPlayerState(ePlayerState::TapIdleTransit);
  }

  const bool touchMoved = input.touchCount() > 0 && input.touch(0).phase == engine::TouchPhase::Moved;
  if ((input.pointerHeld() || touchMoved) && _IsbuttonDown) {
    mV3EndPointOnScreen = pointer;
    mV3EndPointScr2World = ScreenToWorld(pointer);
    mfCurrentVelocityMag = DragSpeedTerm(mV3StartPointOnScreen, mV3EndPointOnScreen);
    // Placed right means that the ball is left of the goal on screen: ball x 300 and goal x 540
    // give true, and the drag angle is then measured from mV3Right.
    mbIsplayerPlacedRight = mv3BallPosOnScreen.x < GoalScreenPosition().x;
    mv3Temp = mbIsplayerPlacedRight ? mV3Right : mV3Left;
    mfProjectileAngle = FlickMath::DragAngle(mv3Temp, mV3EndPointOnScreen - mV3StartPointOnScreen, mbIsplayerPlacedRight);
    CheckForRestrictions();
  }

  if (mode) mode->InputCancelation();

  if (input.pointerUp() && _IsbuttonDown) {
    if (mode) mode->_bIsReleased = true;
    // This must be set before TransparentPreviousPath below, which copies nothing when the vector
    // is near zero. It is the velocity after 0.01 s of gravity: with a gravity of -9.81, an upward
    // speed of 7 is stored as 6.9019.
    mV3TransparentDots = _V3CurrentVelocity + Gravity() * 0.01f;
    SetPlayerState(ePlayerState::Throw);
    TransparentPreviousPath(true);
  }
}

void BBSideControlHandler::CheckForRestrictions() {
  mv3DeltaTouch = mV3EndPointOnScreen - mV3StartPointOnScreen;
  const engine::Vec3 r = FlickMath::Rotate(mV3FlickFwdDir, mfProjectileAngle, mv3Normal);
  const float s = mfCurrentVelocityMag;
  // Say the player is placed right, the press was at x 500 and the finger is at 460: the
  // difference is -40, so this is away. If the x velocity is still at or above its base, only y
  // and z take the drag and the press point moves to 460. A finger at 470 in the next frame then
  // gives +10 and uses the full sum in the other branch.
  const bool awayFromGoal = mbIsplayerPlacedRight ? mv3DeltaTouch.x < 0 : mv3DeltaTouch.x > 0;
  if (awayFromGoal && _V3CurrentVelocity.x >= mInitialXVelocity) {
    // Dragging back away from the goal lifts the shot without taking its reach: the press
    // point follows the finger horizontally, so further dragging away is measured from here.
    _V3CurrentVelocity.y = _V3PrevVelocity.y + s * r.y;
    _V3CurrentVelocity.z = _V3PrevVelocity.z + s * r.z;
    mV3StartPointOnScreen.x = mV3EndPointOnScreen.x;
    mV3StartPointScr2World = ScreenToWorld(mV3StartPointOnScreen);
  } else {
    // The sum starts from the base velocity each time, not from the last result, so holding the
    // finger still over many frames does not build up speed.
    _V3CurrentVelocity = _V3PrevVelocity + s * r;
  }
  SetDots();
}

void BBSideControlHandler::LightCancelEdges() {
  GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get();
  if (!screen) return;
  const engine::Input& input = world().input();
  const engine::Vec2 p = input.pointerPosition();
  const float edge = GameModeHandler::kCancelEdge;
  if (p.y <= edge) screen->LightCancelEdge(eCancelEdge::Down);
  if (p.y >= static_cast<float>(input.screenHeight()) - edge) screen->LightCancelEdge(eCancelEdge::Top);
  if (p.x <= edge) screen->LightCancelEdge(eCancelEdge::Right);
  if (p.x >= static_cast<float>(input.screenWidth()) - edge) screen->LightCancelEdge(eCancelEdge::Left);
}

void BBSideControlHandler::ResetAim() {
  mfCurrentVelocityMag = mfMinVelocityMag;
  mV3StartPointOnScreen = mV3EndPointOnScreen = engine::Vec3(0);
  mV3StartPointScr2World = mV3EndPointScr2World = engine::Vec3(0);
  mfProjectileAngle = -90;
  if (engine::Camera* cam = SideCamera()) {
    mV3StartPointOnScreen = cam->worldToScreenPoint(mv3StartPos);
    mV3StartPointScr2World = ScreenToWorld(mV3StartPointOnScreen);
  }
}

void BBSideControlHandler::FlickObject(engine::GameObject* ballObject, const engine::Vec3& velocity) {
  // When update calls this method, velocity refers to _V3CurrentVelocity itself, so nothing ahead
  // of setVelocity may reset that field. ResetAim leaves it alone; ResetDots or ResetVelocity here
  // would change the throw.
  ResetAim();
  ballObject->setName("FlickedObject");
  _GoThrowedBall = ballObject;
  ballObject->setActive(true);
  BBFlickItemHandler* handler = BBFlickItemHandler::_sinstance.get();
  mBallRigidbody = handler ? handler->_RbBasketBall : engine::Ref<engine::RigidBody>();
  engine::Collider* collider = handler ? handler->_BallCollider.get() : nullptr;
  if (!collider) collider = ballObject->getComponent<engine::Collider>();
  if (collider) collider->setEnabled(true);
  engine::RigidBody* rb = mBallRigidbody.get();
  if (!rb) {
    engine::log::error("BBSideControlHandler: the ball to launch has no rigid body");
    return;
  }
  // The body has to stop being kinematic before the velocities are set, since they do not drive a
  // kinematic body. A ball that a pause froze in the hand is also released here.
  rb->setKinematic(false);
  rb->setUseGravity(true);
  rb->setVelocity(velocity);
  rb->setAngularVelocity(ballObject->transform().right() * 3.0f);
  // The handler cannot be null here: the body came from it, and a null body has already returned.
  handler->SetTrailRender(true);
  handler->StartFlightWatch();
}

bool BBSideControlHandler::AcceptsPress() const {
  // Repeats conditions that update sets for starting a drag, without changing any state. After a
  // throw, mbIsPlayerTapping turns true again only when update runs in Tap, so presses are refused
  // until then.
  if (!isActiveAndEnabled() || !mTrFlickObject) return false;
  if (GameState() != eGameState::GamePlay || !mbIsPlayerTapping || _IsbuttonDown) return false;
  GameModeHandler* mode = GameModeHandler::_instance.get();
  if (mode && (mode->IsInPause || mode->_BInputCancelation)) return false;
  switch (mePlayerState) {
    case ePlayerState::Tap:
    case ePlayerState::TapIdleTransit:
    case ePlayerState::Idle:
    case ePlayerState::ThrowIdle:
      return true;
    default:
      return false;
  }
}

engine::Vec3 BBSideControlHandler::HandPoint() const {
  engine::Vec3 local = mV3DefaultBallLocalPos;
  local.x = 0;
  return transform().transformPoint(local);
}

bool BBSideControlHandler::PlayerPlacedRight() const { return mv3BallPosOnScreen.x < GoalScreenPosition().x; }

engine::Vec3 BBSideControlHandler::PredictVelocity(const engine::Vec2& start, const engine::Vec2& end) const {
  return PredictVelocity(start, end, PlayerPlacedRight(), ShorterScreenSide());
}

engine::Vec3 BBSideControlHandler::PredictVelocity(const engine::Vec2& start, const engine::Vec2& end, bool placedRight,
                                                   float shorterSide) const {
  const engine::Vec3 s3(start.x, start.y, 0), e3(end.x, end.y, 0);
  // Works from the stored base velocity with the side and screen size it is given, and writes no
  // member. It takes one straight drag and moves no press point, unlike CheckForRestrictions when
  // the finger goes back away from the goal.
  const float speed = DragSpeedTerm(s3, e3, shorterSide);
  const float angle = FlickMath::DragAngle(placedRight ? mV3Right : mV3Left, e3 - s3, placedRight);
  return FlickMath::AimedVelocity(_V3PrevVelocity, mV3FlickFwdDir, mv3Normal, angle, speed);
}
