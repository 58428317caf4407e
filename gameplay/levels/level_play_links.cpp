/*
 * Passes hook calls from the play code on to the level loader, the loaded pack, the shooter, the
 * menu camera and the basket. Connect() has to run first: it joins this object to the three hooks
 * and gives the game mode its walking and camera scripts. The forwarding methods look their target
 * up at call time, and without one they do nothing or return false, -1, null or an empty string.
 */
#include "gameplay/levels/level_play_links.h"

#include "gameplay/hud/hud_calls.h"
#include "gameplay/levels/basket_handler.h"
#include "gameplay/levels/camera_movement.h"
#include "gameplay/levels/level_editor.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/levels/player_walking.h"
#include "gameplay/modes/game_mode_handler.h"

#include "engine/core/world.h"

namespace {
// The basket's start delay counts down per frame (see BasketHandler).
constexpr float kDelayStepPerFrame = 0.05f;
}

void LevelPlayLinks::Connect() {
  ShotLevelHook::sCurrent.Connect(this, this);
  ShotPlayerHook::sCurrent.Connect(this, this);
  BasketMotionHook::sCurrent.Connect(this, this);

  engine::World& w = world();
  PlayerWalking* walk = w.findObjectOfType<PlayerWalking>(true);
  CameraMovement* fly = CameraMovement::_instance.get();
  if (GameModeHandler* mode = GameModeHandler::_instance.get()) {
    mode->_PlayerWalkingScript = walk;
    mode->_CameraMovingScript = fly;
  }
  // The hook can be called long after Connect(), so it holds a Ref and checks it on each call
  // instead of keeping the raw pointer.
  engine::Ref<PlayerWalking> walkRef(walk);
  HudCalls::hooks().enablePlayerWalking = [walkRef] {
    if (PlayerWalking* p = walkRef.get()) p->setEnabled(true);
  };
}

bool LevelPlayLinks::IsLevelEditMode() {
  LevelEditor* pack = LevelEditor::sinstance.get();
  return pack && pack->_bisLevelEditMode;
}

void LevelPlayLinks::LoadLevels() {
  if (LevelHandler* h = LevelHandler::_instance.get()) h->LoadLevels();
}

void LevelPlayLinks::DestroyLoadedPack() {
  LevelHandler* h = LevelHandler::_instance.get();
  if (!h) return;
  if (engine::GameObject* pack = h->_GoLevelLoaded.get()) world().destroy(pack);
  // Cleared along with the destroy, so a second call finds no pack to destroy.
  h->_GoLevelLoaded.reset();
}

void LevelPlayLinks::RestartLevel() {
  if (LevelEditor* pack = LevelEditor::sinstance.get()) pack->RestartLevel();
}

bool LevelPlayLinks::LoadNextLevel() {
  LevelEditor* pack = LevelEditor::sinstance.get();
  if (!pack) return false;
  // The index moves on before the load and stays there whatever the load returns: from level 4,
  // the pack is asked for level 5.
  ++pack->_iCurrentLevel;
  return pack->LoadNextLevel(pack->_iCurrentLevel);
}

int LevelPlayLinks::CurrentLevel() {
  LevelHandler* h = LevelHandler::_instance.get();
  return h ? h->LevelInPlay() : -1;
}

std::string LevelPlayLinks::CurrentPack() {
  LevelHandler* h = LevelHandler::_instance.get();
  return h ? h->PackInPlay() : std::string();
}

void LevelPlayLinks::StartSuccessSadAnimation(bool show, ePlayerState state, eGameState gameState) {
  if (PlayerHandler* p = PlayerHandler::_sinstance.get())
    p->StartSuccessSadAnimation(show, static_cast<int>(state), static_cast<int>(gameState));
}

void LevelPlayLinks::PlayerUsage() {
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->PlayerUsage();
}

void LevelPlayLinks::BallUsage() {
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->BallUsage();
}

void LevelPlayLinks::SetBallMaterial() {
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->SetBallMaterial();
}

void LevelPlayLinks::StopMovingCam() {
  if (CameraMovement* c = CameraMovement::_instance.get()) c->StopMovingCam();
}

engine::GameObject* LevelPlayLinks::MovedObject() {
  BasketHandler* b = world().findObjectOfType<BasketHandler>();
  return b ? &b->gameObject() : nullptr;
}

// Predicts the basket's pose at a game time. Returns false, with both outputs untouched, when
// there is no basket.
bool LevelPlayLinks::PoseAt(double gameTime, engine::Vec3& position, engine::Quat& rotation) {
  BasketHandler* b = world().findObjectOfType<BasketHandler>();
  if (!b) return false;
  const engine::Transform& t = b->transform();
  const BasketInfo& info = b->_BasketInfo;
  // While the level's start delay runs the basket holds still; it counts down once per frame.
  const double frame = world().time().frameDeltaTime > 0 ? world().time().frameDeltaTime : 1.0 / 60.0;
  // Dividing the delay by the step gives frames, and the frame time turns those into seconds: a
  // delay of 0.5 is 10 frames, about 0.17 s at 60 frames per second. Without a delay the hold ends
  // now, so only times already past get the current pose.
  const double holdUntil = world().time().time + (info._fDelay > 0 ? info._fDelay / kDelayStepPerFrame : 0) * frame;
  if (gameTime < holdUntil) {
    position = t.position();
    rotation = t.rotation();
    return true;
  }
  BasketHandler::PoseAt(info, gameTime, t.position(), t.rotation(), position, rotation);
  return true;
}
