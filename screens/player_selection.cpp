/*
 * Fills the pages of the shooter shop and puts a chosen shooter into use. ChangePlayerAnimation
 * brings the page up to date: it clamps the page number, stores it with the strings derived from
 * it, plays the clips, and shows either the item's state or, past the shooters on offer, only a
 * description. Choose passes the choice to PlayerHandler and DataHandler, or writes the prefs
 * itself where one of them is absent. The remaining overrides supply ShopSelection with this
 * shop's keys, selection and video offer.
 */
#include "screens/player_selection.h"

#include "screens/horizontal_scroll_snap.h"
#include "screens/screen_hooks.h"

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
    // The list has its own check and reader. The reader also sets the page count from the list
    // just read, replacing the header's 5, so the two agree after a load.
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
        .ref("_TePlayerDetails", &S::_TePlayerDetails)
        .ref("_TeCost", &S::_TeCost)
        .object("_Watch", &S::_Watch)
        .object("_VideoSymbl", &S::_VideoSymbl)
        .object("_WatchText", &S::_WatchText)
        .object("_OrText", &S::_OrText);
    AddSharedFields(f);
    return f;
  }();
  return fields;
}

// The last page is never choosable, and the scene's count can only lower the limit. With 5 pages 4
// are offered: a scene count of 3 gives 3, while 6 still gives 4. An empty list gives 0, not -1.
int PlayerSelection::ChoosableCount() const {
  const int offered = std::max(static_cast<int>(_PlayerInfo.size()) - 1, 0);
  const DataHandler* d = DataHandler::_instance.get();
  if (!d || d->_iPlayercount <= 0) return offered;
  return std::min(offered, d->_iPlayercount);
}

std::string PlayerSelection::OwnedKey(int pItem) const { return PrefKeys::PlayerOwned(pItem); }

// The live handler answers first, then DataHandler with a value checked against its shooter count,
// and last the stored number as it is.
int PlayerSelection::SelectedPlayer() const {
  if (const PlayerHandler* p = PlayerHandler::_sinstance.get()) return p->_SelectedPlayerNumber();
  if (const DataHandler* d = DataHandler::_instance.get())
    return d->CheckedSelection(PrefKeys::PlayerNumber, d->_iPlayercount);
  return world().prefs().getInt(PrefKeys::PlayerNumber);
}

shop::VideoOffer PlayerSelection::Offer() const {
  return {_BuWatchVideo.get(), {_Watch.get(), _VideoSymbl.get(), _WatchText.get(), _OrText.get()}};
}

// Gives the address of the slot rather than its value, so the shared code can write to it; null
// when there is no collection.
engine::Ref<engine::Component>* PlayerSelection::CollectionSlot() const {
  ObjectCollection* oc = ObjectCollection::instance.get();
  return oc ? &oc->_PlayerSelectionScript : nullptr;
}

void PlayerSelection::StartPage() {
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->PlayerUsage();
  const DataHandler* d = DataHandler::_instance.get();
  // One is added because the last page is no shooter: 4 shooters in the scene fit 5 pages. A
  // mismatch is only logged, since ChoosableCount() already takes the smaller number.
  if (d && d->_iPlayercount > 0 && d->_iPlayercount + 1 != static_cast<int>(_PlayerInfo.size()))
    engine::log::warningf("PlayerSelection: the scene offers {} shooters, the page has {} and a last one", d->_iPlayercount,
                          static_cast<int>(_PlayerInfo.size()) - 1);
  ChangePlayerAnimation(_iPlayerIndex);
}

void PlayerSelection::PlayClips(int pPage) {
  // A page number beyond the list of models matches none of them, so they all play "Idle".
  for (size_t i = 0; i < _PlayerAnimation.size(); ++i)
    if (engine::Animation* a = _PlayerAnimation[i].get()) a->play(static_cast<int>(i) == pPage ? "Tap" : "Idle");
}

void PlayerSelection::ChangePlayerAnimation(int pValue) {
  const int pages = static_cast<int>(_PlayerInfo.size());
  if (pages <= 0) return;
  // With 5 pages, 7 becomes 4 and -1 becomes 0. The clamp must come before the number is stored,
  // as it indexes _PlayerInfo below.
  if (pValue < 0 || pValue >= pages) {
    engine::log::warningf("PlayerSelection: no shooter page {} (there are {})", pValue, pages);
    pValue = std::clamp(pValue, 0, pages - 1);
  }
  _iPlayerIndex = pValue;
  mPlayerString = PrefKeys::PlayerOwned(pValue);
  mUsesString = "Use" + std::to_string(pValue);
  PlayClips(pValue);

  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->PlayerUsage();
  // Shown again on each change, because a page past the shooters hides it and paging back has to
  // undo that.
  if (engine::Button* b = _BBuyButton.get()) b->gameObject().setActive(true);
  shop::SetText(_TePlayerDetails.get(), " " + _PlayerInfo[static_cast<size_t>(pValue)]._Details);

  // This can cover more than the last page: with 5 pages and a scene count of 3, pages 3 and 4
  // both end here.
  if (pValue >= ChoosableCount()) {
    // The page past the shooters on offer: its description only.
    shop::SetText(_TeCost.get(), "");
    if (engine::Button* b = _BBuyButton.get()) b->gameObject().setActive(false);
    ShowOffer(false);
    return;
  }
  ShowItemState(pValue);
}

// The choice is kept in two places, and each has its own fallback to the prefs, because either
// handler may be absent without the other.
void PlayerSelection::Choose(int pPlayer) {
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
  // The refresh comes last, when both places already have the new number.
  if (handler) handler->PlayerUsage();
  if (data) data->UpdatePlayerTexture();
}
