/*
 * Offers to continue a run and carries out the player's answer. Buy and Watch both end in
 * DoRevive, which resumes play, adds time or balls by mode and leaves for the gameplay screen,
 * while Decline hands over to game over. DataHandler keeps what must last from one offer to the
 * next: the price, and _LoadingReviveScreen, which is 1 once the video has been used. awake()
 * reads both, so a later offer opens with the doubled price and the video greyed out.
 */
#include "screens/revive.h"

#include "screens/screen_hooks.h"

#include "gameplay/data_handler.h"
#include "gui/gui_animator.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"

#include <climits>

namespace {

// Recolours the animator's stored states, because a state applied later would otherwise bring the
// old colour back. An object without an animator is left as it is.
void SetAllStateColors(engine::GameObject* pObject, engine::Color pColor) {
  if (!pObject) return;
  if (auto* animator = pObject->getComponent<GUIAnimator>())
    for (GUIAnimationState& s : animator->_GUIAnimationState) s._Color = pColor;
}

}  // namespace

const ScreenFields<Revive>& Revive::Fields() {
  static const ScreenFields<Revive> fields = [] {
    ScreenFields<Revive> f;
    f.ref("_BuWatchVideo", &Revive::_BuWatchVideo)
        .ref("_WatchVideoImg", &Revive::_WatchVideoImg)
        .ref("_TeWatchVideo", &Revive::_TeWatchVideo)
        .ref("_TeArcadeLeftText", &Revive::_TeArcadeLeftText)
        .ref("_TeArcadeRightText", &Revive::_TeArcadeRightText)
        .ref("_TeTimeLeftText", &Revive::_TeTimeLeftText)
        .ref("_TeTimeRightText", &Revive::_TeTimeRightText)
        .ref("_TeCoins", &Revive::_TeCoins)
        .ref("_TeBuyCoins", &Revive::_TeBuyCoins)
        .color("mColor", &Revive::mColor);
    return f;
  }();
  return fields;
}

void Revive::awake() {
  // Only the texts of the mode in play are shown.
  const bool timeAttack = Hooks().IsTimeAttack();
  for (auto* t : {_TeArcadeLeftText.get(), _TeArcadeRightText.get()})
    if (t) t->gameObject().setActive(!timeAttack);
  for (auto* t : {_TeTimeLeftText.get(), _TeTimeRightText.get()})
    if (t) t->gameObject().setActive(timeAttack);
  // The label is filled from the same field that Buy() charges. It is written only here, so it
  // keeps the price of this revive after Buy() has doubled the field.
  if (DataHandler* data = DataHandler::_instance.get())
    if (engine::Text* price = _TeCoins.get()) price->setText(SpacedNumber(static_cast<float>(data->_iReviveCoins)));
  DataHandler* data = DataHandler::_instance.get();
  if (data && data->_LoadingReviveScreen == 1) GreyOutVideoOffer();
}

// Greys the texts of both modes, so it need not know which one is in play. The watch button is
// also made non-interactable, and Watch() tests the flag once more itself.
void Revive::GreyOutVideoOffer() {
  if (engine::Button* watch = _BuWatchVideo.get()) {
    SetAllStateColors(&watch->gameObject(), mColor);
    watch->setInteractable(false);
  }
  if (engine::Image* img = _WatchVideoImg.get()) img->color = mColor;
  if (engine::Text* t = _TeWatchVideo.get()) t->color = mColor;
  // The offer plays no entry, so the texts take the grey at once as well as in their states.
  for (engine::Text* t : {_TeArcadeRightText.get(), _TeTimeRightText.get()})
    if (t) {
      SetAllStateColors(&t->gameObject(), mColor);
      t->color = mColor;
    }
}

void Revive::OnItem(const std::string& pName) {
  if (pName == "Buy") Buy();
  else if (pName == "Watch") Watch();
  else if (pName == "Close" && _IsButtonInteractable) Decline();
}

void Revive::OnBack() {
  if (_IsButtonInteractable) Decline();
}

void Revive::Buy() {
  DataHandler* data = DataHandler::_instance.get();
  if (!data) {
    engine::log::warning("Revive: no data handler; nothing bought");
    return;
  }
  const int coins = data->_TotalCoins();
  if (coins >= data->_iReviveCoins) {
    // The price is charged before it doubles: with 250 coins and a price of 100, 150 coins remain
    // and the next revive costs 200. Having exactly the price is enough.
    data->_TotalCoins(coins - data->_iReviveCoins);
    // Doubles within one game; held below overflow for an endless run of revives.
    data->_iReviveCoins = data->_iReviveCoins > INT_MAX / 2 ? INT_MAX : data->_iReviveCoins * 2;
    DoRevive();
  } else {
    // The notice is modal: the offer under it takes no tap or back press until it has gone.
    SetEnable(false);
    // NoCoinPopup gives the offer its input back from its onDestroy(), finding it by the name
    // "Revive".
    Open("NoCoinPopup", Hooks().PopupScreenManager());
  }
}

void Revive::Watch() {
  DataHandler* data = DataHandler::_instance.get();
  if (data && data->_LoadingReviveScreen == 1) return;  // one video revive per game
  // The answer can arrive after this screen has gone, so the callback holds a Ref and tests it
  // instead of capturing a bare this.
  engine::Ref<Revive> self(this);
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::Show_Video_Ads, "",
                    [self](eEXTERNAL_REQ_TYPE pType, const std::string&, const std::string& pStatus) {
                      engine::log::info("ShowVideoAds().....Data Received..." + pStatus);
                      // Only the exact status "true" earns the revive; any other answer leaves the
                      // offer as it was, and the video can be asked for again.
                      if (pType != eEXTERNAL_REQ_TYPE::Show_Video_Ads || pStatus != "true") return;
                      Revive* me = self.get();
                      // An offer that is gone or already leaving, for example because the player
                      // paid meanwhile, gets no second revive, and the video is not marked as
                      // used.
                      if (!me || me->IsLeaving()) return;
                      if (DataHandler* d = DataHandler::_instance.get()) d->_LoadingReviveScreen = 1;
                      me->DoRevive();
                      AnalyticsEvent("AdImpressions_VideoAds_OnExtraLife");
                    });
}

void Revive::DoRevive() {
  ScreenHooks& hooks = Hooks();
  hooks.OnStartGame();
  hooks.ResetVelocity();
  // Set after OnStartGame(), so that a state set by that call does not replace kRevive.
  hooks.SetGameState(ScreenHooks::kRevive);
  if (hooks.IsTimeAttack()) hooks.AddTime(kTimeAdded);
  else hooks.AddBalls(kBallsAdded);
  Leave("Gameplay", hooks.MainScreenManager(), 0, false);
}

void Revive::Decline() { Hooks().OnGameOver(this); }
