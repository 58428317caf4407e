#include "gameplay/hud/game_play_script.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/pref_keys.h"
#include "gameplay/sound/sound_handler.h"

#include "bridge/external_interface_handler.h"
#include "gui/gui_item.h"
#include "gui/screen_manager.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <initializer_list>
#include <string>

engine::Ref<GamePlayScript> GamePlayScript::_sInstance;

GamePlayScript::GamePlayScript() { _sInstance = this; }

void GamePlayScript::awake() {
  _sInstance = this;
  GameplayScreenHook::sCurrent.Connect(this, this);
}

void GamePlayScript::start() {
  BeginEntry(nullptr);
  HudCalls::SetPauseButtonsClicked(false);
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (hub) {
    if (HudCalls::GameTypes() == HudGameType::TimeAttack)
      hub->AssignTimeAttackModeUI(_TeGamePlaytext.get(), _TeBallsRemains.get());
    else
      hub->AssignArcadeModeUI(_TeGamePlaytext.get(), _TeBallsRemains.get());
  }
  if (HudCalls::GameState() == HudGameState::Revive) {
    // Back from a revive: the bonus window opens afresh.
    HudCalls::SetQuickShotBarValue(_ImgFillBarImage.get(), 1);
    HudCalls::FillBarAccleration(_ImgFillBarImage.get(), 1, 10);
  }
  HudCalls::SetGameState(HudGameState::GamePlay);
  if (hub) {
    hub->AddCurrentScoreText(_TeScore.get());
    hub->AddCurrentCombosText(_TeCombos.get());
    hub->AddBallsRemainingText(_TeBallsRemains.get());
    hub->AddGoalsText(_TeBasket.get());
  }
  DataHandler* data = DataHandler::_instance.get();
  int ball = data ? data->BallNumber() : 0;
  int player = data ? data->PlayerNumber() : 0;
  HudCalls::SetBallFadeOutTexture(ball);
  engine::Prefs& prefs = world().prefs();
  if (prefs.getInt(PrefKeys::PlayerPlayed(player)) == 0) prefs.setInt(PrefKeys::PlayerPlayed(player), 1);
  if (prefs.getInt(PrefKeys::BallPlayed(ball)) == 0) prefs.setInt(PrefKeys::BallPlayed(ball), 1);
  HudCalls::PlayedWithAllCharacters();
  if (engine::Text* coins = _TeCoins.get()) coins->setText(std::to_string(data ? data->_iAwardedCoins : 0));
}

void GamePlayScript::onEnable() {
  // No full-screen ad may interrupt play when the app comes back.
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance())
    if (bridge->ExternalBackGroundAds() == eEXTERNAL_BackGround_FullAds::Activate)
      bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
}

void GamePlayScript::onDestroy() {
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::mInstance.get())
    if (bridge->ExternalBackGroundAds() == eEXTERNAL_BackGround_FullAds::Deactivate)
      bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
}

void GamePlayScript::OnSelectedEvent(GUIItem* pItem) {
  if (!pItem || IsAnimating()) return;
  if (pItem->gameObject().name() == "Pause") Pause(false);
}

void GamePlayScript::OnBackButtonPressed() {
  if (_IsButtonInteractable) Pause(true);
}

void GamePlayScript::Pause(bool pFromBackKey) {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (pFromBackKey && hub)
    if (ScreenManager* popup = hub->_PopupScreenManager.get()) popup->CloseScreenManager();
  HudCalls::SetGameState(HudGameState::Pause);
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(ePlayClip::ButtonClick);
  PauseButtonClicked();
}

void GamePlayScript::OnPauseClicked() { HudCalls::SetInputOnPauseButton(true); }

void GamePlayScript::PauseButtonClicked() {
  if (GUIHandler* hub = GUIHandler::_sinstance.get())
    RemoveGUIItemManager("null", "Pause", hub->_SubScreenManager.get(), 0, false, 0);
  HudCalls::OnPauesEvent();
}

void GamePlayScript::SetQuickBar(bool pShow) {
  if (engine::Image* bar = _ImgFillBarImage.get()) bar->gameObject().setActive(pShow);
  if (engine::Image* bg = _ImgFillBarBG.get()) bg->gameObject().setActive(pShow);
}

void GamePlayScript::SetScoreOnCombos(const std::string& pText) {
  if (engine::Text* t = _TeScoreOncombos.get()) t->setText(pText);
}

void GamePlayScript::SetGoalParticleText(const std::string& pText) {
  if (engine::Text* t = _TeGoalParticleText.get()) t->setText(pText);
}

void GamePlayScript::SetCoinsText(const std::string& pText) {
  if (engine::Text* t = _TeCoins.get()) t->setText(pText);
}

void GamePlayScript::Pulse(eCounterPulse pWhich) {
  AnimationWithCurves_UI* pulse = nullptr;
  switch (pWhich) {
    case eCounterPulse::Score: pulse = _AWCScore.get(); break;
    case eCounterPulse::Balls: pulse = _AWCBalls.get(); break;
    case eCounterPulse::Combos: pulse = _AWCCombos.get(); break;
    case eCounterPulse::Coins: pulse = _AWCCoins.get(); break;
  }
  if (pulse) pulse->Animate();
}

void GamePlayScript::ShowCancelMarker(const engine::Vec3& pWorldPosition) {
  engine::GameObject* marker = _GoCancelIMG.get();
  if (!marker) return;
  marker->setActive(true);
  if (auto* rt = marker->getComponent<engine::RectTransform>()) {
    engine::Vec3 screen = pWorldPosition;
    if (auto* canvas = gameObject().getComponent<engine::Canvas>())
      if (engine::Camera* cam = canvas->camera.get()) screen = cam->worldToScreenPoint(pWorldPosition);
    rt->setPosition({screen.x, screen.y, 0});
  }
  if (auto* pulse = marker->getComponent<AnimationWithCurves_UI>()) pulse->Animate();
}

void GamePlayScript::HideCancelMarker() {
  engine::GameObject* marker = _GoCancelIMG.get();
  if (marker)
    if (auto* pulse = marker->getComponent<AnimationWithCurves_UI>()) pulse->StopAnimating();
  if (marker) marker->setActive(false);
  for (engine::Image* arrow : {_ImgCancelLeft.get(), _ImgCancelTop.get(), _ImgCancelRight.get(), _ImgCancelDown.get()})
    if (arrow && arrow->gameObject().activeSelf()) arrow->gameObject().setActive(false);
}

void GamePlayScript::LightCancelEdge(eCancelEdge pEdge) {
  engine::Image* arrow = nullptr;
  switch (pEdge) {
    case eCancelEdge::Left: arrow = _ImgCancelLeft.get(); break;
    case eCancelEdge::Top: arrow = _ImgCancelTop.get(); break;
    case eCancelEdge::Right: arrow = _ImgCancelRight.get(); break;
    case eCancelEdge::Down: arrow = _ImgCancelDown.get(); break;
  }
  if (arrow) arrow->gameObject().setActive(true);
}
