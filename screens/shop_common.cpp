/*
 * Holds what the ball and shooter shops share: reading item lists, coin access, the carousel page
 * logic and the reward video offer. ShopSelection shows an item as selected, owned or for sale,
 * and derived pages supply the keys, items and texts through virtual calls. A purchase or a video
 * reward marks the item as owned in the prefs, then chooses it and redraws. For a video, the offer
 * remembers the item per purpose until the ads bridge calls back, then hands it to the open page
 * or writes the prefs itself.
 */
#include "screens/shop_common.h"

#include "screens/shop_video.h"

#include "screens/ball_selection.h"
#include "screens/horizontal_scroll_snap.h"
#include "screens/player_selection.h"
#include "screens/screen_hooks.h"

#include "bridge/admob_manager.h"
#include "bridge/ads_iap_bridge.h"

#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"

namespace {

// Null until Install is called, and not owned; Available tests it before asking it anything.
ShopVideoOffer* gOffer = nullptr;

// The shop's video offer through the ads glue. It keeps the item each purpose asked for, so the
// reward unlocks that item even if the carousel moved on or the page closed meanwhile.
class AdsShopVideoOffer final : public ShopVideoOffer {
 public:
  // Tests only that an ad manager exists, not that a video is ready to play.
  bool CanShow() const override { return AdmobManager::instance.get() != nullptr; }

  bool ShowRewardVideo(Purpose pPurpose, int pItem) override {
    if (!CanShow()) {
      engine::log::info("Shop: no ad manager; no video can be shown");
      return false;
    }
    // Stored before the request goes out, so the item is known even if the reward arrives during
    // the call. A second request for the same purpose replaces the first one's item.
    Asked(pPurpose) = pItem;
    AdsIAPBridge::RequestRewardVideo(pPurpose == Purpose::Ball ? eAdPurpose::Ball : eAdPurpose::Player);
    return AdsIAPBridge::Flag(pPurpose == Purpose::Ball ? eAdPurpose::Ball : eAdPurpose::Player);
  }

  // The glue's reward for the purpose: the page on show unlocks and chooses the item; without
  // the page the item is unlocked in the store.
  bool Rewarded(Purpose pPurpose) {
    const int item = Asked(pPurpose);
    // Cleared as it is taken, so a repeated reward for one request ends in the branch below and
    // unlocks nothing more.
    Asked(pPurpose) = -1;
    if (item < 0) {
      engine::log::info("Shop: a video reward came with no item asked for; nothing unlocked");
      // Reports the reward as handled, since there is nothing left to do for it.
      return true;
    }
    const bool ball = pPurpose == Purpose::Ball;
    if (ball) {
      if (BallSelection* page = BallSelection::_instance.get()) {
        page->OnWatchVideoBallSuccess(item);
        return true;
      }
    } else if (PlayerSelection* page = PlayerSelection::_instance.get()) {
      page->OnWatchVideoSuccessForPlayer(item);
      return true;
    }
    AdmobManager* manager = AdmobManager::instance.get();
    if (!manager) return false;
    // The manager serves only as the way to the world's prefs here. The item is marked as owned
    // but not chosen; choosing is left to the page.
    manager->world().prefs().setInt(ball ? PrefKeys::BallOwned(item) : PrefKeys::PlayerOwned(item), 1);
    engine::log::infof("Shop: the {} page closed before the video's reward; {} {} unlocked", ball ? "ball" : "shooter",
                       ball ? "ball" : "shooter", item);
    return true;
  }

 private:
  // One slot per purpose, so a ball request and a shooter request can be open at the same time. -1
  // means that nothing was asked for, since 0 is a valid item.
  int& Asked(Purpose pPurpose) { return mAsked[pPurpose == Purpose::Ball ? 0 : 1]; }
  int mAsked[2] = {-1, -1};
};

}  // namespace

void ShopVideoOffer::Install(ShopVideoOffer* pOffer) { gOffer = pOffer; }
ShopVideoOffer* ShopVideoOffer::Installed() { return gOffer; }
bool ShopVideoOffer::Available() { return gOffer && gOffer->CanShow(); }

void ShopVideoOffer::ConnectToAds() {
  // Static because the installed pointer and both receivers use it for the rest of the run.
  static AdsShopVideoOffer offer;
  Install(&offer);
  AdsIAPBridge::SetRewardReceiver(eAdPurpose::Ball, [] { return offer.Rewarded(Purpose::Ball); });
  AdsIAPBridge::SetRewardReceiver(eAdPurpose::Player, [] { return offer.Rewarded(Purpose::Player); });
}

namespace shop {

// The load-time half of reading an item list; ReadItems relies on it and checks nothing itself.
// The name of the details key differs by shop, so the caller passes it in.
void CheckItems(const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx, const char* detailsKey) {
  const engine::UiFields& f = ctx.fields;
  const nlohmann::json& list = f.array(v, field);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string one = engine::UiFields::index(field, i);
    f.object(list[i], one);
    f.allowOnly(list[i], one, {"_RequiredCoins", detailsKey, "_UsageDetails"});
    if (f.integer(list[i], one, "_RequiredCoins", 0) < 0) f.fail(engine::UiFields::join(one, "_RequiredCoins"), "must not be negative");
    // The result is dropped here and below: the calls are made for their type checks.
    f.text(list[i], one, detailsKey, "");
    f.integer(list[i], one, "_UsageDetails", 0);
  }
}

std::vector<ShopItemInfo> ReadItems(const nlohmann::json& v, const char* detailsKey) {
  std::vector<ShopItemInfo> out;
  for (const nlohmann::json& e : v) {
    ShopItemInfo info;
    // A missing key takes its default, but value throws on a wrong type, which is why CheckItems
    // has to run first.
    info._RequiredCoins = e.value("_RequiredCoins", 0);
    info._Details = e.value(detailsKey, std::string());
    info._UsageDetails = e.value("_UsageDetails", 0);
    out.push_back(std::move(info));
  }
  return out;
}

// Goes to the live DataHandler when there is one, otherwise to the prefs. SetCoins makes the same
// choice, so a read and the write after it use the same place.
int Coins(engine::Prefs& prefs) {
  if (DataHandler* d = DataHandler::_instance.get()) return d->_TotalCoins();
  return prefs.getInt(PrefKeys::Coins);
}

void SetCoins(engine::Prefs& prefs, int coins) {
  if (DataHandler* d = DataHandler::_instance.get()) d->_TotalCoins(coins);
  else prefs.setInt(PrefKeys::Coins, coins);
}

void VideoOffer::Show(bool pShown) const {
  if (button) {
    button->setInteractable(pShown);
    button->gameObject().setActive(pShown);
  }
  for (engine::GameObject* p : parts)
    if (p) p->setActive(pShown);
}

void SetText(engine::Text* pText, const std::string& pValue) {
  if (pText) pText->setText(pValue);
}

void SetInteractable(engine::Button* pButton, bool pOn) {
  if (pButton) pButton->setInteractable(pOn);
}

std::string PriceText(int pCoins) { return std::to_string(pCoins) + " coins"; }

}  // namespace shop

// ---- ShopSelection ----------------------------------------------------------------------------

bool ShopSelection::IsOwned(int pItem) const { return world().prefs().getInt(OwnedKey(pItem)) != 0; }

void ShopSelection::start() {
  // The page registers itself in its collection slot right after this, and Unregister takes it out
  // again.
  BeginEntry(nullptr);
  if (engine::Ref<engine::Component>* slot = CollectionSlot()) *slot = this;
  RegisterHubText(eHubTextList::Coins, _TeCoins.get());
  // Without a DataHandler the page writes the stored coins into the text itself.
  if (engine::Text* t = _TeCoins.get(); t && !DataHandler::_instance)
    t->setText(SpacedNumber(static_cast<float>(shop::Coins(world().prefs()))));
  // Brings the offer to its hidden state before StartPage puts a page on show.
  ShowOffer(false);
  StartPage();
}

// Also moves the buy button aside while the offer is visible. With a rest x of 10 and
// _fBuyXWithOffer at -80, showing stores 10 and moves the button to -80, and hiding puts it back
// at 10.
void ShopSelection::ShowOffer(bool pShown) {
  Offer().Show(pShown);
  engine::Button* buy = _BBuyButton.get();
  auto* rect = buy ? buy->gameObject().getComponent<engine::RectTransform>() : nullptr;
  // mbBuyAtRest is true while the button stands at its own place, so only a real change gets past
  // this line. Without it, showing twice would store -80 as the rest position and the button would
  // never return to 10.
  if (!rect || pShown != mbBuyAtRest) return;
  engine::Vec2 at = rect->anchoredPosition();
  if (pShown) {
    mfBuyRestX = at.x;
    at.x = _fBuyXWithOffer;
  } else {
    at.x = mfBuyRestX;
  }
  rect->setAnchoredPosition(at);
  mbBuyAtRest = !pShown;
}

void ShopSelection::ShowStatus(int pItem) {
  shop::SetText(StatusText(), pItem == SelectedItem() ? shop::kInUse : shop::kUnlocked);
}

void ShopSelection::ShowSelectedState() {
  shop::SetInteractable(_BBuyButton.get(), false);
  shop::SetText(_TeBuyTextChange.get(), shop::kSelected);
  SetShown(_GoSelectedMark, true);
  ShowOffer(false);
  // Writes the status of the page on show, so the caller must have _iPlayerIndex on the selected
  // item.
  ShowStatus(_iPlayerIndex);
}

// Draws one of three states: owned and in use, owned but not in use, or for sale. For sale, pItem
// indexes Items() without a test, so the caller has to pass a valid item.
void ShopSelection::ShowItemState(int pItem) {
  engine::Prefs& prefs = world().prefs();
  // Item 0 is the shop's own to mark: the first time its page is shown.
  if (pItem == 0 && prefs.getInt(OwnedKey(0)) == 0) prefs.setInt(OwnedKey(0), 1);

  if (IsOwned(pItem)) {
    if (pItem == SelectedItem()) {
      ShowSelectedState();
      // Called only when a page is shown with its item already in use, not after ChooseItem.
      OnInUseShown();
    } else {
      shop::SetInteractable(_BBuyButton.get(), true);
      ShowOffer(false);
      shop::SetText(_TeBuyTextChange.get(), shop::kSelect);
      SetShown(_GoSelectedMark, false);
      ShowStatus(pItem);
    }
  } else {
    // Not owned: the price, and the video offer when the ads glue can show one.
    shop::SetInteractable(_BBuyButton.get(), true);
    shop::SetText(_TeBuyTextChange.get(), "Buy");
    SetShown(_GoSelectedMark, false);
    shop::SetText(StatusText(), shop::PriceText(Items()[static_cast<size_t>(pItem)]._RequiredCoins));
    // With no offer installed or no ad manager this hides the offer and returns the buy button to
    // its place.
    ShowOffer(ShopVideoOffer::Available());
  }
}

void ShopSelection::ChooseItem(int pItem) {
  // Has to come first: the status text drawn next compares the item with SelectedItem().
  Choose(pItem);
  ShowSelectedState();
}

void ShopSelection::BuyOrSelect() {
  const int item = _iPlayerIndex;
  // Pages outside the choosable range can be neither bought nor selected.
  if (item < 0 || item >= ChoosableCount()) return;
  engine::Prefs& prefs = world().prefs();
  // An item already owned skips the payment and is only chosen.
  if (!IsOwned(item)) {
    const int price = Items()[static_cast<size_t>(item)]._RequiredCoins;
    const int coins = shop::Coins(prefs);
    // Having exactly the price is enough: 500 coins buy an item at 500 and leave 0, while 499 are
    // refused with nothing changed.
    if (coins < price) {
      engine::log::infof("{}: {} {} costs {} coins, {} stored; not bought", LogName(), ItemWord(), item, price, coins);
      shop::SetText(StatusText(), "Not enough coins");
      return;
    }
    // Paid and marked in one go, before anything can show it.
    shop::SetCoins(prefs, coins - price);
    prefs.setInt(OwnedKey(item), 1);
  }
  ChooseItem(item);
}

// Does for a watched video what BuyOrSelect does for coins, without touching the coins. The item
// comes from the request and may differ from the page on show.
void ShopSelection::OnVideoReward(int pItem) {
  if (pItem < 0 || pItem >= ChoosableCount()) {
    engine::log::warningf("{}: a video reward for {} {}, which is not on offer", LogName(), ItemWord(), pItem);
    return;
  }
  world().prefs().setInt(OwnedKey(pItem), 1);
  Choose(pItem);
  // The carousel moved on while the video played: its page shows itself again.
  if (pItem != _iPlayerIndex) ShowPage(_iPlayerIndex);
  else ShowSelectedState();
}

void ShopSelection::OnItem(const std::string& pName) {
  if (pName == "Buy") {
    BuyOrSelect();
  } else if (pName == "Next") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->NextScreen();
  } else if (pName == "Previous") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->PreviousScreen();
  } else if (pName == "WatchVideo") {
    // The offer is asked only for an item that can be chosen and is not owned yet, so no video is
    // spent on something already unlocked.
    if (ShopVideoOffer* offer = ShopVideoOffer::Installed();
        offer && _iPlayerIndex < ChoosableCount() && !IsOwned(_iPlayerIndex))
      offer->ShowRewardVideo(VideoPurpose(), _iPlayerIndex);
  } else if (pName == "Back") {
    LeaveShop();
  }
}

void ShopSelection::OnBack() {
  // The back key is ignored while the page's buttons are not interactable.
  if (_IsButtonInteractable) LeaveShop();
}

void ShopSelection::Unregister() {
  // Clears the slot only if it still holds this page, so a page that has registered since is not
  // removed.
  if (engine::Ref<engine::Component>* slot = CollectionSlot(); slot && slot->get() == this) *slot = nullptr;
}

void ShopSelection::LeaveShop() {
  // Done before leaving, so the slot is already empty while this page is still closing.
  Unregister();
  std::string back = Hooks().StrPlayerLoadedForm();
  if (back.empty()) back = "ShopPage";
  Leave(back, Hooks().SubScreenManager(), 0, false);
}

void ShopSelection::onDestroy() {
  // Covers a page destroyed without LeaveShop; after LeaveShop the slot no longer holds this page
  // and the call does nothing.
  Unregister();
  HoopScreen::onDestroy();
}
