/*
 * Runs the game scene from its start to the return to the menu. At scene start a static mode
 * number picks either the menu or GameRestart, which loads the gameplay screen and the levels.
 * Each shot goes through ActivateControl: it clears away an unthrown ball, makes a new one, gives
 * it a callback that leads back into ActivateControl, and passes it to the flick control. Pause
 * and resume share the saved body and velocity, so a resume relies on the pause before it.
 */
#include "gameplay/shot/bb_game_manager.h"

#include "bridge/acheivements_manager.h"
#include "bridge/external_interface_handler.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/light.h"
#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/hooks/player_hook.h"
#include "gameplay/shot/hooks/shot_sound_hook.h"
#include "gameplay/shot/object_collection.h"

engine::Ref<BBGameManager> BBGameManager::sInstance;
int BBGameManager::_siGameState = 0;
float BBGameManager::_sflGameSleepTime = 0;

namespace {
// Where a spawned ball waits out of sight until it is thrown.
constexpr engine::Vec3 kParkedBall{100, 100, 100};
}  // namespace

BBGameManager::BBGameManager() { sInstance = this; }

void BBGameManager::awake() { sInstance = this; }

void BBGameManager::start() {
  engine::Input& input = world().input();
  // Zero marks the time-out as not yet saved. The static outlives a scene reload, so a later start
  // does not save the -1 set here as if it were the device's own setting.
  if (_sflGameSleepTime == 0) {
    _sflGameSleepTime = static_cast<float>(input.sleepTimeout);
    input.sleepTimeout = -1;  // never sleep while the game runs; not restored
  }
  if (ShotSoundHook* sound = ShotSoundHook::sCurrent.Get()) {
    sound->CheckMusicState();
    sound->CheckSoundState();
  }
  mScrObjCollection = ObjectCollection::instance;
  _eGameState = eGameState::None;
  // The pole's local pose is saved before GameRestart below can load a level, because
  // PolerotaionsWhileLoadingLevel puts these values back. Without a pole the fields keep their
  // defaults, the identity rotation and the zero position.
  if (ObjectCollection* oc = mScrObjCollection.get(); oc && oc->_TrMainBasketPole) {
    engine::Transform& pole = oc->_TrMainBasketPole->transform();
    _QuPoleRotaion = pole.localRotation();
    _V3PolePosition = pole.localPosition();
  }
  ShotPlayerHook* player = ShotPlayerHook::sCurrent.Get();
  auto removeSplash = [this] {
    if (engine::GameObject* splash = world().find("SplashCanvas")) {
      // Gone at once for everything that looks for it this frame; freed at the frame's end.
      splash->setActive(false);
      world().destroy(splash);
    }
  };
  if (_siGameState != 0) {
    // A launch straight into a mode (a scripted start) shows the game, as one reached from the
    // menu does, not the splash.
    removeSplash();
    if (player) player->SetBallMaterial();
    ApplyShadowPreference();
    GameRestart();
  } else {
    removeSplash();
    if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) hub->LoadScreen(eScreenManager::Main, "MainMenu_Android");
  }
  if (player) {
    player->PlayerUsage();
    player->BallUsage();
  }
}

// The music changes before the mode is checked, so a call with mode 0 switches the sound and does
// nothing else.
void BBGameManager::GameRestart() {
  if (ShotSoundHook* sound = ShotSoundHook::sCurrent.Get()) {
    sound->PlayBackGroundMusic("Gameplay");
    sound->CheckSoundState();
  }
  if (_siGameState != 1 && _siGameState != 2) return;
  if (ShotPlayerHook* player = ShotPlayerHook::sCurrent.Get()) player->StopMovingCam();
  _eGameTypes = _siGameState == 2 ? eGameTypes::TimeAttack : eGameTypes::Arcade;
  if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) {
    hub->RemoveScreen(eScreenManager::Main, "MainMenu_Android", false);
    hub->LoadScreen(eScreenManager::Main, "Gameplay");
  }
  if (_siGameState == 1)
    if (BBFlickItemHandler* handler = BBFlickItemHandler::_sinstance.get()) handler->ReturnControl();
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Get()) levels->LoadLevels();
}

void BBGameManager::OnStartGame() { ActivateControl(ePlayerState::Tap); }

void BBGameManager::ActivateControl(ePlayerState state) {
  // The name tells a waiting ball from a thrown one: a new ball is called BasketBall, and
  // FlickObject renames it FlickedObject at launch. So a ball still waiting is destroyed after 1
  // second, while one already thrown is left alone here.
  if (engine::GameObject* previous = _GoCreatedBall.get(); previous && previous->name() == "BasketBall")
    world().destroy(previous, 1.0);
  engine::GameObject* created = world().instantiate(_Goball);
  if (!created) {
    engine::log::errorf("BBGameManager: the ball template \"{}\" made no ball", _Goball);
    return;
  }
  _GoCreatedBall = created;
  created->setName("BasketBall");
  SetClothColliderToBall(created);
  created->transform().setPosition(kParkedBall);
  if (auto* handler = created->getComponent<BBFlickItemHandler>()) {
    // The callback holds a Ref instead of a bare this and tests it on each call, so a ball that
    // outlives the manager asks for nothing. The capture has to fit the 32 bytes that Callback
    // reserves.
    engine::Ref<BBGameManager> self(this);
    handler->Initialize([self](ePlayerState s) {
      if (self) self->ActivateControl(s);
    });
  } else {
    engine::log::errorf("BBGameManager: the ball \"{}\" has no BBFlickItemHandler", _Goball);
  }
  ObjectCollection* oc = ObjectCollection::instance.get();
  BBSideControlHandler* control = oc ? oc->_ScrSideControllHandler.get() : nullptr;
  if (!control) {
    engine::log::error("BBGameManager: no flick control to hand the ball to");
    return;
  }
  const engine::Vec3 forward = oc->_TrController ? oc->_TrController->transform().forward() : engine::axis::forward;
  control->ActivateUserControl(created, forward, state);
}

void BBGameManager::OnLevelComplete() {
  if (ObjectCollection* oc = ObjectCollection::instance.get())
    if (BBSideControlHandler* control = oc->_ScrSideControllHandler.get()) control->SetPlayerState(ePlayerState::Happy);
}

// The mode number is kept, so the next scene start goes straight back into the same mode;
// OnGoToMainMenuEvent sets it to 0 and so leads to the menu.
void BBGameManager::OnGameRestartEvent() {
  world().setTimeScale(1);
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Get()) levels->DestroyLoadedPack();
  if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) hub->SetApplicationLoaded(true);
}

void BBGameManager::OnGoToMainMenuEvent() {
  _siGameState = 0;
  if (GuiHubHook* hub = GuiHubHook::sCurrent.Get()) hub->SetApplicationLoaded(true);
  world().setTimeScale(1);
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Get()) levels->DestroyLoadedPack();
  ApplyShadowPreference();
}

void BBGameManager::OnPauesEvent() {
  // The ball created last is frozen, whether it is flying or still waiting to be thrown. Its
  // velocity is read before it turns kinematic, since a frozen body need not keep it.
  if (BBFlickItemHandler* handler = BBFlickItemHandler::_sinstance.get()) {
    ball = handler->_RbBasketBall;
    if (engine::RigidBody* rb = ball.get()) {
      mVelocityOnPause = rb->velocity();
      rb->setKinematic(true);
    }
  }
  if (_GoPlayer) manimation = _GoPlayer->getComponent<engine::Animation>();
  if (engine::Animation* anim = manimation.get()) anim->setAllSpeeds(0);
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) screen->SetUIInteractions(false);
}

void BBGameManager::OnResumeEvent() {
  if (_GoPlayer) manimation = _GoPlayer->getComponent<engine::Animation>();
  if (engine::Animation* anim = manimation.get()) anim->setAllSpeeds(1);
  _eGameState = eGameState::GamePlay;
  ObjectCollection* oc = ObjectCollection::instance.get();
  BBSideControlHandler* control = oc ? oc->_ScrSideControllHandler.get() : nullptr;
  // For example, ball A has landed and B is in hand: the pause froze B, but _GoThrowedBall is A,
  // so the comparison fails and B stays kinematic. FlickObject turns that off when B is launched.
  if (control && control->_GoThrowedBall) {
    auto* rb = control->_GoThrowedBall->getComponent<engine::RigidBody>();
    // The saved velocity belongs to the body the pause froze; a thrown ball that was not the
    // one frozen (it had landed and the next ball was already in hand) keeps its own motion.
    if (rb && rb == ball.get()) {
      rb->setKinematic(false);
      rb->setVelocity(mVelocityOnPause);
    }
  }
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) screen->SetUIInteractions(true);
}

void BBGameManager::onApplicationPause(bool paused) {
  // Only a game in play is paused, so a menu or a finished game keeps its state. On the way back
  // the pause button is pressed for the player, unless _IsPauseButtonsClicked is set.
  if (paused && _eGameState == eGameState::GamePlay) {
    if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
      gateway->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
    _eGameState = eGameState::Pause;
  } else if (!paused && _eGameState == eGameState::Pause && !_IsPauseButtonsClicked) {
    if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) screen->PauseButtonClicked();
  }
}

void BBGameManager::PolerotaionsWhileLoadingLevel() {
  ObjectCollection* oc = ObjectCollection::instance.get();
  if (!oc || !oc->_TrMainBasketPole) return;
  engine::Transform& pole = oc->_TrMainBasketPole->transform();
  pole.setLocalRotation(_QuPoleRotaion);
  pole.setLocalPosition(_V3PolePosition);
}

void BBGameManager::PlayedWithAllCharacters() {
  engine::Prefs& prefs = world().prefs();
  AcheivementsManager* achievements = AcheivementsManager::instance.get();
  // Each flag holds only if its preferences all read exactly 1: Player_0 to Player_3 for the
  // shooters, Ball_0 to Ball_4 for the balls. A single 0, say in Ball_3, leaves allBalls false.
  // Nothing is recorded here, so a later call asks for the same unlock again.
  bool allShooters = true;
  for (int i = 0; i <= 3; ++i) allShooters = allShooters && prefs.getInt("Player_" + std::to_string(i)) == 1;
  bool allBalls = true;
  for (int i = 0; i <= 4; ++i) allBalls = allBalls && prefs.getInt("Ball_" + std::to_string(i)) == 1;
  if (!achievements) {
    if (allShooters || allBalls) engine::log::info("BBGameManager: no AcheivementsManager to unlock with");
    return;
  }
  if (allShooters) achievements->AcheivementUnlocking(8);
  if (allBalls) achievements->AcheivementUnlocking(7);
}

void BBGameManager::SetShadow(float strength) {
  DataHandler* data = DataHandler::_instance.get();
  if (!data) return;
  for (const engine::ObjectRef& holder : data->_GoDirectionalLight) {
    if (!holder) continue;
    for (engine::DirectionalLight* light : holder->getComponents<engine::DirectionalLight>())
      light->shadowStrength = strength;
  }
}

void BBGameManager::ApplyShadowPreference() {
  SetShadow(world().prefs().getInt(PrefKeys::Shadows) == 0 ? 0.5f : 0.0f);
}

void BBGameManager::SetClothColliderToBall(engine::GameObject* ballObject) {
  if (!ballObject) return;
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Peek(); levels && levels->IsLevelEditMode()) return;
  ObjectCollection* oc = ObjectCollection::instance.get();
  if (!oc || !oc->_GoClothCollider) return;
  engine::GameObject* cloth = oc->_GoClothCollider.get();
  mClothCollider = cloth;
  // The collider leaves its former parent before joining this ball, and is then moved onto the
  // ball's position, because a new parent alone does not place it there.
  cloth->setParent(nullptr);
  cloth->setParent(ballObject);
  cloth->transform().setPosition(ballObject->transform().position());
}

void BBGameManager::ReParentingClothCollider() {
  if (engine::GameObject* cloth = mClothCollider.get()) cloth->setParent(nullptr);
}

void BBGameManager::BoardBlinking(bool show) {
  if (engine::GameObject* blink = mboardBlinkmesh.get()) blink->setActive(show);
}

void BBGameManager::MoveTowardsMethod(bool, engine::GameObject* node, const engine::Vec3&, const engine::Vec3& target,
                                      float speed) {
  if (!node) return;
  engine::Transform& t = node->transform();
  const engine::Vec3 p = t.localPosition();
  // Arrival is tested before moving, so the node turns off one call after it gets there. At speed
  // 2 and 0.02 s per frame a step is 0.04: a gap of 0.1 takes three calls, the last one shortened
  // because moveTowards does not overshoot, and the fourth deactivates the node.
  if (engine::approximately(p.x, target.x) && engine::approximately(p.y, target.y) &&
      engine::approximately(p.z, target.z)) {
    node->setActive(false);
    return;
  }
  t.setLocalPosition(engine::moveTowards(p, target, speed * world().time().deltaTime()));
}
