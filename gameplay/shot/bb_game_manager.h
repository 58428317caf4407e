// The spine of the game scene: decides at scene start between the main menu and direct play,
// owns the state and mode of the game in play, spawns every ball and hands it to the flick
// control with a return-control callback, and carries out the screens' restart, go-to-menu,
// pause and resume. The static fields survive scene reloads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/material.h"
#include "gameplay/shot/game_enums.h"

#include <string>

namespace engine {
class Animation;
class RigidBody;
}  // namespace engine

class ObjectCollection;

class BBGameManager : public engine::Component {
 public:
  static engine::Ref<BBGameManager> sInstance;
  // Mode chosen in the menu: 0 none (show the menu), 1 Arcade, 2 Time Attack.
  static int _siGameState;
  // The device's screen-sleep time-out when the scene first started; 0: not taken over yet.
  static float _sflGameSleepTime;

  BBGameManager();

  eGameTypes _eGameTypes = eGameTypes::Arcade;
  std::string _Goball;        // prefab of the ball, one copy per shot
  std::string _GoBallFiring;  // prefab of the ball firing obstacles shoot
  eGameState _eGameState = eGameState::None;
  engine::Quat _QuPoleRotaion{1, 0, 0, 0};
  engine::Vec3 _V3PolePosition{0};
  engine::ObjectRef _GoPlayer;  // the shooter; its clips freeze on pause
  engine::MaterialPtr _MaBallTrialMaterial;
  std::string _TutorialPage;  // prefab of the tutorial overlay
  engine::ObjectRef _GoCreatedBall;
  engine::ObjectRef mboardBlinkmesh;
  bool _IsPauseButtonsClicked = false;
  engine::Ref<ObjectCollection> mScrObjCollection;
  engine::ObjectRef SplashObj;
  engine::Vec3 mVelocityOnPause{0};
  engine::Ref<engine::RigidBody> ball;
  engine::Ref<engine::Animation> manimation;
  engine::ObjectRef mClothCollider;

  void GameRestart();
  void OnStartGame();
  // Spawns a ball and hands it to the flick control; the argument is not used.
  void ActivateControl(ePlayerState state);
  void OnLevelComplete();
  void OnGameRestartEvent();
  void OnGoToMainMenuEvent();
  void OnPauesEvent();
  void OnResumeEvent();
  void PolerotaionsWhileLoadingLevel();
  void PlayedWithAllCharacters();
  void SetShadow(float strength);
  void SetClothColliderToBall(engine::GameObject* ballObject);
  void ReParentingClothCollider();
  void BoardBlinking(bool show);
  // One step of a local-position move towards target; at the target the node is deactivated.
  void MoveTowardsMethod(bool flag, engine::GameObject* node, const engine::Vec3& start, const engine::Vec3& target,
                         float speed);

 protected:
  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;

 private:
  // SetShadow(0.5) when the preference "Shadows" is 0, else SetShadow(0).
  void ApplyShadowPreference();
};
