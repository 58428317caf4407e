#include "screens/player_selection.h"

#include "screens/horizontal_scroll_snap.h"
#include "screens/screen_hooks.h"
#include "screens/shop_video.h"

#include "gameplay/data_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/object_collection.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"

#include <algorithm>

engine::Ref<PlayerSelection> PlayerSelection::_instance;

PlayerSelection::PlayerSelection() { _instance = this; }

const ScreenFields<PlayerSelection>& PlayerSelection::Fields() {
  static const ScreenFields<PlayerSelection> fields = [] {
    using S = PlayerSelection;
    ScreenFields<S> f;
    f.value(
         "_PlayerInfo",
         [](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
           shop::CheckItems(v, field, ctx, "_PlayerDetails");
         },
         [](S& s, const nlohmann::json& v) {
           s._PlayerInfo = shop::ReadItems(v, "_PlayerDetails");
           s._iNumberOfPlayers = static_cast<int>(s._PlayerInfo.size());
         })
        .models("_PlayerAnimation", &S::_PlayerAnimation)
        .ref("_TeCoins", &S::_TeCoins)
        .ref("_TePlayerDetails", &S::_TePlayerDetails)
        .ref("_TeBuyTextChange", &S::_TeBuyTextChange)
        .ref("_TeCost", &S::_TeCost)
        .ref("_BBuyButton", &S::_BBuyButton)
        .ref("_BuWatchVideo", &S::_BuWatchVideo)
        .object("_Watch", &S::_Watch)
        .object("_VideoSymbl", &S::_VideoSymbl)
        .object("_WatchText", &S::_WatchText)
        .object("_OrText", &S::_OrText)
        .ref("_ScrollSnap", &S::_ScrollSnap)
        .object("_GoSelectedMark", &S::_GoSelectedMark);
    return f;
  }();
  return fields;
}

int PlayerSelection::ChoosableCount() const {
  const int offered = std::max(static_cast<int>(_PlayerInfo.size()) - 1, 0);
  const DataHandler* d = DataHandler::_instance.get();
  if (!d || d->_iPlayercount <= 0) return offered;
  return std::min(offered, d->_iPlayercount);
}

bool PlayerSelection::IsOwned(int pPlayer) const {
  return world().prefs().getInt(PrefKeys::PlayerOwned(pPlayer)) != 0;
}

int PlayerSelection::SelectedPlayer() const {
  if (const PlayerHandler* p = PlayerHandler::_sinstance.get()) return p->_SelectedPlayerNumber();
  if (const DataHandler* d = DataHandler::_instance.get())
    return d->CheckedSelection(PrefKeys::PlayerNumber, d->_iPlayercount);
  return world().prefs().getInt(PrefKeys::PlayerNumber);
}

shop::VideoOffer PlayerSelection::Offer() const {
  return {_BuWatchVideo.get(), {_Watch.get(), _VideoSymbl.get(), _WatchText.get(), _OrText.get()}};
}

void PlayerSelection::start() {
  BeginEntry(nullptr);
  if (ObjectCollection* oc = ObjectCollection::instance.get()) oc->_PlayerSelectionScript = this;
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->PlayerUsage();
  RegisterHubText(eHubTextList::Coins, _TeCoins.get());
  if (engine::Text* t = _TeCoins.get(); t && !DataHandler::_instance)
    t->setText(SpacedNumber(static_cast<float>(shop::Coins(world().prefs()))));
  Offer().Show(false);
  const DataHandler* d = DataHandler::_instance.get();
  if (d && d->_iPlayercount > 0 && d->_iPlayercount + 1 != static_cast<int>(_PlayerInfo.size()))
    engine::log::warningf("PlayerSelection: the scene offers {} shooters, the page has {} and a last one", d->_iPlayercount,
                          static_cast<int>(_PlayerInfo.size()) - 1);
  ChangePlayerAnimation(_iPlayerIndex);
}

void PlayerSelection::PlayClips(int pPage) {
  for (size_t i = 0; i < _PlayerAnimation.size(); ++i)
    if (engine::Animation* a = _PlayerAnimation[i].get()) a->play(static_cast<int>(i) == pPage ? "Tap" : "Idle");
}

void PlayerSelection::ShowStatus(int pPlayer) {
  shop::SetText(_TeCost.get(), pPlayer == SelectedPlayer() ? shop::kInUse : shop::kUnlocked);
}

void PlayerSelection::ShowSelectedState() {
  shop::SetInteractable(_BBuyButton.get(), false);
  shop::SetText(_TeBuyTextChange.get(), shop::kSelected);
  SetShown(_GoSelectedMark, true);
  Offer().Show(false);
  ShowStatus(_iPlayerIndex);
}

void PlayerSelection::ChangePlayerAnimation(int pValue) {
  const int pages = static_cast<int>(_PlayerInfo.size());
  if (pages <= 0) return;
  if (pValue < 0 || pValue >= pages) {
    engine::log::warningf("PlayerSelection: no shooter page {} (there are {})", pValue, pages);
    pValue = std::clamp(pValue, 0, pages - 1);
  }
  _iPlayerIndex = pValue;
  mPlayerString = PrefKeys::PlayerOwned(pValue);
  mUsesString = "Use" + std::to_string(pValue);
  PlayClips(pValue);

  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->PlayerUsage();
  if (engine::Button* b = _BBuyButton.get()) b->gameObject().setActive(true);
  shop::SetText(_TePlayerDetails.get(), " " + _PlayerInfo[static_cast<size_t>(pValue)]._Details);

  if (pValue >= ChoosableCount()) {
    // The page past the shooters on offer: its description only.
    shop::SetText(_TeCost.get(), "");
    if (engine::Button* b = _BBuyButton.get()) b->gameObject().setActive(false);
    Offer().Show(false);
    return;
  }

  engine::Prefs& prefs = world().prefs();
  // Shooter 0 is the shop's own to mark: the first time his page is shown.
  if (pValue == 0 && prefs.getInt(PrefKeys::PlayerOwned(0)) == 0) prefs.setInt(PrefKeys::PlayerOwned(0), 1);

  if (IsOwned(pValue)) {
    if (pValue == SelectedPlayer()) {
      ShowSelectedState();
    } else {
      Offer().Show(false);
      shop::SetInteractable(_BBuyButton.get(), true);
      shop::SetText(_TeBuyTextChange.get(), shop::kSelect);
      SetShown(_GoSelectedMark, false);
      ShowStatus(pValue);
    }
  } else {
    shop::SetInteractable(_BBuyButton.get(), true);
    shop::SetText(_TeBuyTextChange.get(), "Buy");
    SetShown(_GoSelectedMark, false);
    shop::SetText(_TeCost.get(), shop::PriceText(_PlayerInfo[static_cast<size_t>(pValue)]._RequiredCoins));
    Offer().Show(ShopVideoOffer::Available());
  }
}

void PlayerSelection::ChoosePlayer(int pPlayer) {
  PlayerHandler* handler = PlayerHandler::_sinstance.get();
  if (handler) {
    handler->_SelectedPlayerNumber(pPlayer);
    handler->SetPlayer(pPlayer);
  } else {
    world().prefs().setInt(PrefKeys::PlayerNumber, pPlayer);
  }
  PlayClips(pPlayer);
  DataHandler* data = DataHandler::_instance.get();
  if (data) data->PlayerNumber(pPlayer);
  else world().prefs().setInt(PrefKeys::PlayerNumb, pPlayer);
  if (handler) handler->PlayerUsage();
  if (data) data->UpdatePlayerTexture();
  ShowSelectedState();
}

void PlayerSelection::BuyOrSelect() {
  const int player = _iPlayerIndex;
  if (player < 0 || player >= ChoosableCount()) return;
  engine::Prefs& prefs = world().prefs();
  if (!IsOwned(player)) {
    const int price = _PlayerInfo[static_cast<size_t>(player)]._RequiredCoins;
    const int coins = shop::Coins(prefs);
    if (coins < price) {
      engine::log::infof("PlayerSelection: shooter {} costs {} coins, {} stored; not bought", player, price, coins);
      shop::SetText(_TeCost.get(), "Not enough coins");
      return;
    }
    shop::SetCoins(prefs, coins - price);
    prefs.setInt(PrefKeys::PlayerOwned(player), 1);
  }
  ChoosePlayer(player);
}

void PlayerSelection::OnWatchVideoSuccessForPlayer() { OnWatchVideoSuccessForPlayer(_iPlayerIndex); }

void PlayerSelection::OnWatchVideoSuccessForPlayer(int pPlayer) {
  if (pPlayer < 0 || pPlayer >= ChoosableCount()) {
    engine::log::warningf("PlayerSelection: a video reward for shooter {}, who is not on offer", pPlayer);
    return;
  }
  world().prefs().setInt(PrefKeys::PlayerOwned(pPlayer), 1);
  ChoosePlayer(pPlayer);
  if (pPlayer != _iPlayerIndex) ChangePlayerAnimation(_iPlayerIndex);
}

void PlayerSelection::OnItem(const std::string& pName) {
  if (pName == "Buy") {
    BuyOrSelect();
  } else if (pName == "Next") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->NextScreen();
  } else if (pName == "Previous") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->PreviousScreen();
  } else if (pName == "WatchVideo") {
    if (ShopVideoOffer* offer = ShopVideoOffer::Installed();
        offer && _iPlayerIndex < ChoosableCount() && !IsOwned(_iPlayerIndex))
      offer->ShowRewardVideo(ShopVideoOffer::Purpose::Player, _iPlayerIndex);
  } else if (pName == "Back") {
    LeavePlayerShop();
  }
}

void PlayerSelection::OnBack() {
  if (_IsButtonInteractable) LeavePlayerShop();
}

void PlayerSelection::LeavePlayerShop() {
  if (ObjectCollection* oc = ObjectCollection::instance.get())
    if (oc->_PlayerSelectionScript.get() == this) oc->_PlayerSelectionScript = nullptr;
  std::string back = Hooks().StrPlayerLoadedForm();
  if (back.empty()) back = "ShopPage";
  Leave(back, Hooks().SubScreenManager(), 0, false);
}

void PlayerSelection::onDestroy() {
  if (ObjectCollection* oc = ObjectCollection::instance.get())
    if (oc->_PlayerSelectionScript.get() == this) oc->_PlayerSelectionScript = nullptr;
  HoopScreen::onDestroy();
}
