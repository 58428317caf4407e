/*
 * Connects the in-play screen to the rest of the game. awake publishes it through the gameplay
 * hook; start lets the hub prepare the counters of the mode, then registers the texts the hub
 * keeps up to date. From then on play calls in through the hook for captions, pulses and the
 * cancel marker, while counter values arrive from DataHandler by way of GUIHandler. Touch and back
 * key both end in Pause, which sets the game state before the pause screen opens. That state is
 * shared, so start has to read Revive before it writes GamePlay.
 */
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
#include "engine/scene3d/camera.h"
#include "gameplay/shot/object_collection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

engine::Ref<GamePlayScript> GamePlayScript::_sInstance;

GamePlayScript::GamePlayScript() { _sInstance = this; }

void GamePlayScript::awake() {
  _sInstance = this;
  GameplayScreenHook::sCurrent.Connect(this, this);
}

void GamePlayScript::start() {
  // The rest scales are read before BeginEntry, so nothing the entry does to a counter can end up
  // in its rest look.
  for (eCounterPulse which : {eCounterPulse::Score, eCounterPulse::Balls, eCounterPulse::Combos, eCounterPulse::Coins})
    if (AnimationWithCurves_UI* pulse = PulseOf(which)) {
      mRestScale[static_cast<size_t>(which)] = pulse->transform().localScale();
      mRestTaken[static_cast<size_t>(which)] = true;
    }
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
  // Must come after the mode set-up and the revive check above: both read the old state, and with
  // GamePlay already set a revived game would have its counters reset like a new one.
  HudCalls::SetGameState(HudGameState::GamePlay);
  if (hub) {
    hub->AddCurrentScoreText(_TeScore.get());
    hub->AddCurrentCombosText(_TeCombos.get());
    hub->AddBallsRemainingText(_TeBallsRemains.get());
    hub->AddGoalsText(_TeBasket.get());
  }
  // Without a data object the first ball and the first shooter (index 0) are taken.
  DataHandler* data = DataHandler::_instance.get();
  int ball = data ? data->BallNumber() : 0;
  int player = data ? data->PlayerNumber() : 0;
  HudCalls::SetBallFadeOutTexture(ball);
  engine::Prefs& prefs = world().prefs();
  // The played marks are written only while they still read 0, so later games with the same
  // shooter or ball do not write to the store again.
  if (prefs.getInt(PrefKeys::PlayerPlayed(player)) == 0) prefs.setInt(PrefKeys::PlayerPlayed(player), 1);
  if (prefs.getInt(PrefKeys::BallPlayed(ball)) == 0) prefs.setInt(PrefKeys::BallPlayed(ball), 1);
  HudCalls::PlayedWithAllCharacters();
  // This text is not registered with the hub, so it gets its first value here and later ones
  // through SetCoinsText. It shows the coins earned in this game, not the stored total.
  if (engine::Text* coins = _TeCoins.get()) coins->setText(std::to_string(data ? data->_iAwardedCoins : 0));
}

void GamePlayScript::onEnable() {
  // No full-screen ad may interrupt play when the app comes back.
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance())
    if (bridge->ExternalBackGroundAds() == eEXTERNAL_BackGround_FullAds::Activate)
      bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
}

// Undoes onEnable once the screen is destroyed; merely disabling it leaves the ads off. A setting
// other than Deactivate is not touched.
void GamePlayScript::onDestroy() {
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::mInstance.get())
    if (bridge->ExternalBackGroundAds() == eEXTERNAL_BackGround_FullAds::Deactivate)
      bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
}

void GamePlayScript::OnSelectedEvent(GUIItem* pItem) {
  // Selections are ignored while the screen animates, so a touch during entry or exit cannot open
  // the pause screen.
  if (!pItem || IsAnimating()) return;
  if (pItem->gameObject().name() == "Pause") Pause(false);
}

void GamePlayScript::OnBackButtonPressed() {
  if (_IsButtonInteractable) Pause(true);
}

// The back key differs from the button in one point: it first closes whatever the popup manager
// shows.
void GamePlayScript::Pause(bool pFromBackKey) {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (pFromBackKey && hub)
    if (ScreenManager* popup = hub->_PopupScreenManager.get()) popup->CloseScreenManager();
  HudCalls::SetGameState(HudGameState::Pause);
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(ePlayClip::ButtonClick);
  PauseButtonClicked();
}

void GamePlayScript::OnPauseClicked() { HudCalls::SetInputOnPauseButton(true); }

// Sets no game state itself. Pause has done so by the time it calls this; a caller coming through
// the hook has to see to it separately.
void GamePlayScript::PauseButtonClicked() {
  if (GUIHandler* hub = GUIHandler::_sinstance.get())
    RemoveGUIItemManager("null", "Pause", hub->_SubScreenManager.get(), 0, false, 0);
  HudCalls::OnPauesEvent();
}

void GamePlayScript::SetQuickBar(bool pShow) {
  if (engine::Image* bar = _ImgFillBarImage.get()) bar->gameObject().setActive(pShow);
  if (engine::Image* bg = _ImgFillBarBG.get()) bg->gameObject().setActive(pShow);
}

void GamePlayScript::ShowCaption(const engine::Ref<engine::Text>& pTextRef, const std::string& pValue,
                                 engine::TimerId& pTimer) {
  engine::Text* pText = pTextRef.get();
  if (!pText) return;
  pText->setText(pValue);
  // The pending timer would clear the new caption too early: a second caption 0.5 s after the
  // first would vanish after 0.7 s instead of 1.2 s. The id is then zeroed, so a line of figures,
  // which starts no timer, leaves no stale id behind.
  if (pTimer) cancelInvoke(pTimer);
  pTimer = 0;
  // A line of bare figures (a goal's "100    0") repeats what the score pop-up spells out: it
  // is kept in the text but not put on show; words ("Missed") are.
  const bool words = std::any_of(pValue.begin(), pValue.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  pText->setEnabled(words);
  if (!words) return;
  // The caption's own member is read when the time is up (this component owns the timer, so
  // it is there): a pointer fits the timer's function without an allocation.
  const engine::Ref<engine::Text>* text = &pTextRef;
  pTimer = invoke(kCaptionSeconds, [text] {
    if (engine::Text* t = text->get()) t->setText("");
  });
}

void GamePlayScript::SetScoreOnCombos(const std::string& pText) {
  ShowCaption(_TeScoreOncombos, pText, mComboCaptionTimer);
}

void GamePlayScript::SetGoalParticleText(const std::string& pText) {
  ShowCaption(_TeGoalParticleText, pText, mGoalCaptionTimer);
}

void GamePlayScript::SetCoinsText(const std::string& pText) {
  if (engine::Text* t = _TeCoins.get()) t->setText(pText);
}

AnimationWithCurves_UI* GamePlayScript::PulseOf(eCounterPulse pWhich) const {
  switch (pWhich) {
    case eCounterPulse::Score: return _AWCScore.get();
    case eCounterPulse::Balls: return _AWCBalls.get();
    case eCounterPulse::Combos: return _AWCCombos.get();
    case eCounterPulse::Coins: return _AWCCoins.get();
  }
  return nullptr;
}

void GamePlayScript::Pulse(eCounterPulse pWhich) {
  AnimationWithCurves_UI* pulse = PulseOf(pWhich);
  if (!pulse) return;
  const size_t i = static_cast<size_t>(pWhich);
  // Covers a counter that start did not find or a pulse that comes before start; the scale is then
  // taken once, here, before the first Animate.
  if (!mRestTaken[i]) {
    mRestScale[i] = pulse->transform().localScale();
    mRestTaken[i] = true;
  }
  // A pulse adds its curve to the look it starts from: start it from the rest look, not from
  // wherever the previous pulse has got to.
  pulse->StopAnimating();
  pulse->transform().setLocalScale(mRestScale[i]);
  pulse->Animate();
}

void GamePlayScript::ShowCancelMarker(const engine::Vec3& pWorldPosition) {
  engine::GameObject* marker = _GoCancelIMG.get();
  if (!marker) return;
  // Switched on before its bounds are measured below.
  marker->setActive(true);
  if (auto* rt = marker->getComponent<engine::RectTransform>()) {
    // Where the finger reached the edge: the canvas camera's screen point of the marker's world
    // point (the pointer itself when there is no such camera), kept whole on the screen.
    const engine::Input& input = world().input();
    engine::Vec2 at = input.pointerPosition();
    ObjectCollection* oc = ObjectCollection::instance.get();
    if (engine::Camera* ui = oc ? oc->_UICamera.get() : nullptr) {
      const engine::Vec3 p = ui->worldToScreenPoint(pWorldPosition);
      at = {p.x, p.y};
    }
    const engine::UiRect bounds = rt->screenBounds();
    const engine::Vec2 half = bounds.size * 0.5f;
    const engine::Vec2 screen(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
    // Keeps the marker's centre at least half its size from each edge. On a screen 1080 wide a
    // marker 200 wide may lie between 100 and 980, so a finger at 1075 gives 980. The inner max
    // keeps the upper limit from falling below the lower one when the marker is larger than the
    // screen.
    at = glm::clamp(at, half, glm::max(half, screen - half));
    const engine::Vec3 now = rt->position();
    const engine::Vec2 centre = bounds.min + half;
    // Moves by the distance between the wanted and the present centre instead of setting the
    // centre directly, so the result holds wherever the pivot lies within the marker. Depth is
    // kept.
    rt->setPosition({now.x + at.x - centre.x, now.y + at.y - centre.y, now.z});
  }
  if (auto* pulse = marker->getComponent<AnimationWithCurves_UI>()) pulse->Animate();
}

void GamePlayScript::HideCancelMarker() {
  engine::GameObject* marker = _GoCancelIMG.get();
  if (marker)
    if (auto* pulse = marker->getComponent<AnimationWithCurves_UI>()) pulse->StopAnimating();
  if (marker) marker->setActive(false);
  // LightCancelEdge only ever switches an arrow on, so all four are put out here, whichever edge
  // was lit.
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
