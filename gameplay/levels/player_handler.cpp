/*
 * Places the shooter on the arc around the goal and applies what the selected shooter and ball
 * bring with them. A level's placement is a request: the record and a flag are set, and the next
 * update outside a pause carries it out. Selections and use counts live in the preferences, and
 * the count accessors depend on the key last built by PlayerUsage() or BallUsage(). Perks, game
 * state and player state go out through GameCalls.
 */
#include "gameplay/levels/player_handler.h"

#include "gameplay/data_handler.h"
#include "gameplay/levels/game_calls.h"
#include "gameplay/pref_keys.h"
#include "gameplay/scene/side_control_stage.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

engine::Ref<PlayerHandler> PlayerHandler::_sinstance;

namespace {

constexpr float kDegreesPerPosition = 30.0f;

// The selection is kept by DataHandler; without one in the scene the store holds the same keys.
int SelectedPlayer(engine::World& w) {
  if (DataHandler* d = DataHandler::_instance.get()) return d->PlayerNumber();
  return w.prefs().getInt(PrefKeys::PlayerNumb);
}

int SelectedBall(engine::World& w) {
  if (DataHandler* d = DataHandler::_instance.get()) return d->BallNumber();
  return w.prefs().getInt(PrefKeys::BallNumb);
}

}  // namespace

// The newest handler built becomes the one callers find through _sinstance.
PlayerHandler::PlayerHandler() { _sinstance = this; }

int PlayerHandler::_SelectedPlayerNumber() const {
  if (DataHandler* d = DataHandler::_instance.get()) return d->CheckedSelection(PrefKeys::PlayerNumber, d->_iPlayercount);
  return world().prefs().getInt(PrefKeys::PlayerNumber);
}
void PlayerHandler::_SelectedPlayerNumber(int n) { world().prefs().setInt(PrefKeys::PlayerNumber, n); }
int PlayerHandler::_iPlayerUse() const { return world().prefs().getInt(_StrPlayerUse); }
void PlayerHandler::_iPlayerUse(int v) { world().prefs().setInt(_StrPlayerUse, v); }
int PlayerHandler::_iBallUse() const { return world().prefs().getInt(_StrBallUse); }
void PlayerHandler::_iBallUse(int v) { world().prefs().setInt(_StrBallUse, v); }

void PlayerHandler::ArcPlacement(const engine::Vec3& goalPosition, const engine::Vec3& goalRight, int radius,
                                 int posNumber, engine::Vec3& outPoint, engine::Quat& outRotation) {
  // Position 1 lies straight along the goal's right, and each further one turns 30 degrees about
  // up: position 4 is at 90 degrees. With the goal at the origin, right (1, 0, 0) and radius 5,
  // position 1 gives (5, 0, 0).
  const float degrees = static_cast<float>(posNumber) * kDegreesPerPosition - kDegreesPerPosition;
  const engine::Vec3 dir = engine::angleAxis(degrees, engine::axis::up) * goalRight;
  outPoint = goalPosition + dir * static_cast<float>(radius);
  const engine::Vec3 toGoal = goalPosition - outPoint;
  // A zero radius leaves no direction to look in, so the rotation falls back to identity.
  outRotation = glm::length(toGoal) > 1e-6f ? engine::lookRotation(toGoal) : engine::Quat(1, 0, 0, 0);
}

void PlayerHandler::UpdatePlayerInfo() {
  // The clamped radius is written back to the record: with the default limits, 12 becomes 8 and 1
  // becomes 3.
  _PlayerInfo._iArcRadius = engine::clamp(_PlayerInfo._iArcRadius, _iMinArcRadius, _iMaxArcRadius);
  engine::GameObject* goal = _TrGoal.get();
  if (!goal) {
    engine::log::warning("PlayerHandler: no goal to stand the shooter around");
    return;
  }
  engine::Vec3 p;
  engine::Quat q;
  ArcPlacement(goal->transform().position(), goal->transform().right(), _PlayerInfo._iArcRadius,
               _PlayerInfo._iPosNumber, p, q);
  transform().setRotation(q);
  const engine::Vec3 here = transform().position();
  // Only x and z come from the arc; the shooter keeps his own height, since the arc point lies at
  // the goal's.
  transform().setPosition({p.x, here.y, p.z});
}

void PlayerHandler::update() {
  // A request made during a pause waits until it ends. The flag is cleared even if no goal was
  // found, so a failed placement is not retried.
  if (mbUpdatePlayerPos && !GameCalls::IsInPause()) {
    UpdatePlayerInfo();
    mbUpdatePlayerPos = false;
  }
}

// Shooters 0, 1 and 2 show 2, 1 and 0 path spheres. Shooter 3 shows 1 and also adds 10 to the time
// in mode 2 or one ball in mode 1. That bonus is granted on every call, so applying the perk twice
// adds it twice.
void PlayerHandler::ApplyPlayerPerk(int player) {
  switch (player) {
    case 0: GameCalls::ShowSpheresInPath(2); break;
    case 1: GameCalls::ShowSpheresInPath(1); break;
    case 2: GameCalls::ShowSpheresInPath(0); break;
    case 3: {
      GameCalls::ShowSpheresInPath(1);
      const int mode = GameCalls::SiGameState();
      if (mode == 2)
        GameCalls::AddTime(10);
      else if (mode == 1)
        GameCalls::AddBalls(1);
      break;
    }
    default: break;
  }
}

// Points _iPlayerUse at the selected shooter's count before applying the perk: shooter 3 gives the
// key "Use3". Until the first call the key is plain "Use".
void PlayerHandler::PlayerUsage() {
  const int player = SelectedPlayer(world());
  _StrPlayerUse = "Use" + std::to_string(player);
  ApplyPlayerPerk(player);
}

// Does the same for the ball's count, so ball 2 uses "BallUse2", then puts that ball's texture on.
void PlayerHandler::BallUsage() {
  _StrBallUse = "BallUse" + std::to_string(SelectedBall(world()));
  SetBallMaterial();
}

void PlayerHandler::SetUsage(int /*player*/, int uses) {
  world().prefs().setInt("Use" + std::to_string(_SelectedPlayerNumber()), uses);
  ApplyPlayerPerk(SelectedPlayer(world()));
}

// The ball argument is ignored; the count is stored for the ball selected now.
void PlayerHandler::SetBallUsage(int /*ball*/, int uses) {
  world().prefs().setInt("BallUse" + std::to_string(SelectedBall(world())), uses);
}

void PlayerHandler::SetBallMaterial() {
  SideControlStage* stage = SideControlStage::Get();
  if (!stage) return;
  const int ball = SelectedBall(world());
  // With four textures, balls 0 to 3 are valid; any other number logs a warning and leaves the
  // current texture on.
  if (ball < 0 || ball >= static_cast<int>(stage->ballTextures.size())) {
    engine::log::warningf("PlayerHandler: no texture for ball {} (the scene has {})", ball, stage->ballTextures.size());
    return;
  }
  const engine::TexturePtr& tex = stage->ballTextures[static_cast<size_t>(ball)];
  if (stage->basketBallMaterial) stage->basketBallMaterial->mainTexture = tex;
  if (stage->rendBallMaterial) stage->rendBallMaterial->mainTexture = tex;
}

// The success camera and the shooter's model are switched in opposite directions, so one shows
// while the other is hidden. Both states are set even without a stage, the game state before the
// switch and the player state after it.
void PlayerHandler::StartSuccessSadAnimation(bool show, int eState, int eGame) {
  GameCalls::SetGameState(eGame);
  if (SideControlStage* stage = SideControlStage::Get()) {
    if (engine::GameObject* cam = stage->successCamera.get()) cam->setActive(show);
    if (engine::GameObject* model = stage->playerModel.get()) model->setActive(!show);
  }
  GameCalls::SetPlayerState(eState);
}

// Applies the perk of shooter n without changing the stored selection or the usage key.
void PlayerHandler::SetPlayer(int n) { ApplyPlayerPerk(n); }
