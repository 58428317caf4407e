/*
 * Assembles the sound objects of a scene in code. BuildSoundHandler creates a root object with
 * three child sources, puts the handler on the root and then fills its clips from the game's
 * library. AttachSoundTriggers works separately on objects that already exist, giving the ring
 * flame the source that the handler's fire loop later looks for.
 */
#include "gameplay/sound/sound_scene.h"

#include "gameplay/sound/sound_handler.h"
#include "gameplay/sound/sound_triggers.h"

#include "engine/audio/sound_bank.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

// The library keys are the enum member names, not the field names: the field _AcGoalNormal takes
// "BasketNormal", the same id for which ClipFor returns it.
void AssignGameClips(SoundHandler& h) {
  const engine::audio::ClipLibrary& lib = engine::audio::gameSounds();
  h._AcPoleBoardSound = lib.get("PoleBoard");
  h._AcButtonClick = lib.get("ButtonClick");
  h._AcRevive = lib.get("Revive");
  h._AcFireGoalNormal = lib.get("FireBasketNormal");
  h._AcFireGoalPerfect = lib.get("FireBasketPerfect");
  h._AcGoalNormal = lib.get("BasketNormal");
  h._AcGoalPerfect = lib.get("BasketPerfect");
  h._AcTimeOutBuzzer = lib.get("TimeOutBuzzer");
  h._AcFireBallTrow = lib.get("FireBallThrow");
  h._AcFireLoop = lib.get("FireLoop");
  h._AcPoleMove = lib.get("PoleMove");
  h._AcHandsblock = lib.get("HandBlock");
  h._AcHandsMove = lib.get("HandsMove");
  h._AcCrowdGoalMade = lib.get("CrowdGoalMade");
  h._AcCrowdGoalMiss = lib.get("CrowdGoalMiss");
  h._AcBonusShotPopUp = lib.get("BonusPopup");
  h._AcTimeUpPopUp = lib.get("TimeOutPopUP");
  h._AcCoindAdd = lib.get("CoinsAdd");
  h._AcBallTap = lib.get("BallTap");
  h._AcMainMenu = lib.get("MainMenu");
  h._AcGamePlay = lib.get("Gameplay");
}

SoundHandler* BuildSoundHandler(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* root = w.createObject("SoundHandler", parent);
  // Each source sits on its own child object, so the three can be enabled, looped and set in
  // volume independently.
  auto source = [&](const char* name) {
    return w.createObject(name, root)->addComponent<engine::audio::AudioSource>();
  };
  engine::audio::AudioSource* music = source("MusicSource");
  music->setLoop(true);
  engine::audio::AudioSource* sound = source("SoundSource");
  engine::audio::AudioSource* tap = source("BallTapSource");
  // Adding the component runs the constructor, which publishes the handler before the source and
  // clip fields below are set.
  auto* handler = root->addComponent<SoundHandler>();
  handler->_MusicSource = music;
  handler->_SoundSource = sound;
  handler->_AsBallTapSource = tap;
  AssignGameClips(*handler);
  return handler;
}

void AttachSoundTriggers(engine::GameObject* ringFlame, engine::GameObject* shooter) {
  // The component checks make a second call harmless: an object that already has its source or
  // trigger is left as it is, with its current settings.
  if (ringFlame && !ringFlame->getComponent<engine::audio::AudioSource>()) {
    auto* loop = ringFlame->addComponent<engine::audio::AudioSource>();
    loop->setLoop(true);
    loop->setEnabled(false);
  }
  if (shooter && !shooter->getComponent<ballTapSound>()) shooter->addComponent<ballTapSound>();
}
