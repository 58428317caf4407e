/*
 * Hands the model's parts to DataHandler, which skins a part as soon as it is added and keeps it
 * for later changes of selection.
 */
#include "gameplay/cosmetics/player_ball_texture_changing.h"

#include "gameplay/data_handler.h"

#include "engine/core/log.h"

engine::Ref<PlayerBallTextureChanging> PlayerBallTextureChanging::_instance;

PlayerBallTextureChanging::PlayerBallTextureChanging() { _instance = this; }

void PlayerBallTextureChanging::SetTexture() {
  // A handler already set is kept; the shared instance is the fallback.
  if (!mDatahandler) mDatahandler = DataHandler::_instance;
  DataHandler* data = mDatahandler.get();
  if (!data) {
    engine::log::infof("PlayerBallTextureChanging: no DataHandler; \"{}\" is not skinned", gameObject().name());
    // Nothing is registered in this case, and start does not try again.
    return;
  }
  // AddBalls takes a transform, so the object has to be tested here before it is dereferenced.
  if (engine::GameObject* ball = _GoBall.get()) data->AddBalls(&ball->transform());
  if (engine::GameObject* ball = _GoPlayerBall.get()) data->AddBalls(&ball->transform());
  // DataHandler skips an absent part, so each of these may be missing from a model.
  data->AddBody(_GoPlayerBody.get());
  data->AddHair(_GoPlayerHeir.get());
  data->AddLeftBoot(_GoPlayerLeftBoot.get());
  data->AddRightBoot(_GoPlayerRightBoot.get());
}
