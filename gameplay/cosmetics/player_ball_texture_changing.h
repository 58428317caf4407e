// Registers one shooter model's body parts and the ball models with the data store once before
// its first frame, so that they wear the selected shooter's materials and the selected ball's
// texture, and are re-skinned whenever the selection changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class DataHandler;

class PlayerBallTextureChanging : public engine::Component {
 public:
  static engine::Ref<PlayerBallTextureChanging> _instance;

  PlayerBallTextureChanging();

  // The model's parts (scene settings); any may be absent.
  engine::ObjectRef _GoPlayerBall;
  engine::ObjectRef _GoPlayerBody;
  engine::ObjectRef _GoPlayerHeir;
  engine::ObjectRef _GoPlayerLeftBoot;
  engine::ObjectRef _GoPlayerRightBoot;
  engine::ObjectRef _GoBall;
  engine::Ref<DataHandler> mDatahandler;

  void SetTexture();

 protected:
  void awake() override { _instance = this; }
  void start() override { SetTexture(); }
};
