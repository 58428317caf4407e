/*
 * Fills the HUD's call table with lambdas that capture nothing and look up the manager's static
 * instance on each call. A lambda therefore never holds on to a manager from an earlier scene.
 * When the instance is absent, actions do nothing and reads give a default.
 */
#include "gameplay/hud/hud_links.h"

#include "gameplay/hud/hud_calls.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/object_collection.h"

#include "engine/scene3d/animation.h"
#include "engine/scene3d/material.h"

namespace {

BBGameManager* Manager() { return BBGameManager::sInstance.get(); }
GameModeHandler* Modes() { return GameModeHandler::_instance.get(); }
BBSideControlHandler* Flick() { return BBSideControlHandler::sinstance.get(); }

}  // namespace

// Running this again simply overwrites the same entries. Once it has run, these entries count as
// bound, so a missing manager is passed over silently instead of logging the "not linked" note.
void LinkHudCallsToGame() {
  HudCallHooks& h = HudCalls::hooks();
  h.gameState = [] { return Manager() ? static_cast<int>(Manager()->_eGameState) : HudGameState::None; };
  h.setGameState = [](int v) {
    if (BBGameManager* m = Manager()) m->_eGameState = static_cast<eGameState>(v);
  };
  h.gameTypes = [] { return Manager() ? static_cast<int>(Manager()->_eGameTypes) : HudGameType::Arcade; };
  // _siGameState is a static member, so it can be read without a manager instance, unlike the
  // entries around it.
  h.siGameState = [] { return BBGameManager::_siGameState; };
  h.setPauseButtonsClicked = [](bool v) {
    if (BBGameManager* m = Manager()) m->_IsPauseButtonsClicked = v;
  };
  h.playedWithAllCharacters = [] {
    if (BBGameManager* m = Manager()) m->PlayedWithAllCharacters();
  };
  h.onPauesEvent = [] {
    if (BBGameManager* m = Manager()) m->OnPauesEvent();
  };
  // The Idle state is set even when the shooter has no animation component; only stopping the
  // clips depends on one.
  h.idleShooterAndStopClips = [] {
    BBSideControlHandler* f = Flick();
    if (!f) return;
    f->SetPlayerState(ePlayerState::Idle);
    if (engine::Animation* clips = f->_AnimPlayer.get()) clips->stop();
  };
  h.setInputOnPauseButton = [](bool v) {
    if (BBSideControlHandler* f = Flick()) f->_IsInputOnPauseButton = v;
  };
  // The && tests the instance before reading its flag, so an absent mode handler reads as false.
  h.isScoreAdded = [] { return Modes() && Modes()->_bIsScoreAdded; };
  h.setScoreAdded = [](bool v) {
    if (GameModeHandler* m = Modes()) m->_bIsScoreAdded = v;
  };
  h.setRefTime = [](float v) {
    if (GameModeHandler* m = Modes()) m->_fRefTime = v;
  };
  h.isInPause = [] { return Modes() && Modes()->IsInPause; };
  h.resetComboWastageFiredBallsInfo = [] {
    if (GameModeHandler* m = Modes()) m->ResetComboWastageFiredBallsInfo();
  };
  h.setQuickShotBarValue = [](engine::Image* bar, int v) {
    if (GameModeHandler* m = Modes()) m->SetQuickShotBarValue(bar, static_cast<float>(v));
  };
  h.fillBarAccleration = [](engine::Image* bar, float target, float speed) {
    if (GameModeHandler* m = Modes()) m->FillBarAccleration(bar, target, speed);
  };
  h.scoreUpdate = [](engine::Text* t) {
    if (GameModeHandler* m = Modes()) m->ScoreUpdate(t);
  };
  h.updateScore = [] {
    if (GameModeHandler* m = Modes()) m->UpdateScore();
  };
  h.loadLevelOnTapToPlay = [] {
    if (GameModeHandler* m = Modes()) m->LoadLevelOnTapToPlay();
  };
  // The index is checked at both ends before the lookup. With 3 textures, 0 to 2 are applied,
  // while -1 and 3 leave the current texture in place.
  h.setBallFadeOutTexture = [](int n) {
    ObjectCollection* c = ObjectCollection::instance.get();
    if (!c || !c->_MaBallFadeOut || n < 0 || n >= static_cast<int>(c->_BallTextures.size())) return;
    c->_MaBallFadeOut->mainTexture = c->_BallTextures[static_cast<size_t>(n)];
  };
}
