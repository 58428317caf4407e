#include "gameplay/hud/score_particle_manager.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/screen_manager.h"

#include "engine/core/object.h"

namespace {

void ShowPauseButton(bool pShow) {
  if (GamePlayScript* screen = GamePlayScript::_sInstance.get())
    if (engine::GameObject* button = screen->_GoPauseButton.get()) button->setActive(pShow);
}

}  // namespace

void ScoreParticleManager::awake() {
  ShowPauseButton(false);
  if (gameObject().name() == "TimeOut") HudCalls::SetScoreAdded(false);
  // The last pop-up created owns the hub's texts.
  if (GUIHandler* hub = GUIHandler::_sinstance.get()) {
    hub->_TeScore = _ScoreText;
    hub->_TeCombos = _CombosText;
    hub->_TeBallrTime = _BallsAddedText;
    hub->_TeBallsText = _TeBallsAdded;
    hub->_TeGoalTExt = _ParticleText;
    hub->_TeQuickText = _TeQuickShotBonusText;
    hub->_TeQuickValue = _TeQuickShotBonusValue;
    hub->_TeAnyText = _TeMiddleText;
    hub->_TeAnyValue = _TeMiddleValue;
    hub->_TeCoinsText = _CoinsText;
  }
}

void ScoreParticleManager::start() {
  const std::string& name = gameObject().name();
  if (name == "ScoreParticle") HudCalls::ScoreUpdate(_TeMiddleBallValue.get());
  else if (name == "Bonus_Popup")
    if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(ePlayClip::BonusPopup);
  // The entry starts once the scoring has filled the texts and placed the coins line, so that
  // line animates into the row left free for it.
  BeginEntry(nullptr);
  invoke(kShowSeconds, [this] { Exit(); });
}

void ScoreParticleManager::Exit() {
  ScreenManager* own = _ScreenManager.get();
  RemoveGUIItemManager(gameObject().name(), "", own, own, 0, false, 0);
}

void ScoreParticleManager::onDestroy() {
  HudCalls::SetScoreAdded(true);
  HudCalls::UpdateScore();
  if (!HudCalls::IsInPause()) ShowPauseButton(true);
}
