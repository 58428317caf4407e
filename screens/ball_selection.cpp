#include "screens/ball_selection.h"

#include "screens/horizontal_scroll_snap.h"
#include "screens/screen_hooks.h"
#include "screens/shop_video.h"

#include "bridge/acheivements_manager.h"
#include "gameplay/cosmetics/balls_rotation_script.h"
#include "gameplay/data_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/object_collection.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>

engine::Ref<BallSelection> BallSelection::_instance;

BallSelection::BallSelection() { _instance = this; }

const ScreenFields<BallSelection>& BallSelection::Fields() {
  static const ScreenFields<BallSelection> fields = [] {
    using S = BallSelection;
    ScreenFields<S> f;
    f.value(
         "_BallInfo",
         [](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
           shop::CheckItems(v, field, ctx, "_BallDetails");
         },
         [](S& s, const nlohmann::json& v) { s._BallInfo = shop::ReadItems(v, "_BallDetails"); })
        .models("_GoShadow", &S::_GoShadow)
        .models("_BallsRotation", &S::_BallsRotation)
        .ref("_TeCoins", &S::_TeCoins)
        .ref("_TeBallDetails", &S::_TeBallDetails)
        .ref("_TeBuyTextChange", &S::_TeBuyTextChange)
        .ref("_TeBallValue", &S::_TeBallValue)
        .ref("_BBuyButton", &S::_BBuyButton)
        .ref("_BuWatchVideo", &S::_BuWatchVideo)
        .object("_ImgWatch", &S::_ImgWatch)
        .object("_ImgWatchSymb", &S::_ImgWatchSymb)
        .object("_TeOr", &S::_TeOr)
        .object("_TeWatch", &S::_TeWatch)
        .ref("_ScrollSnap", &S::_ScrollSnap)
        .object("_GoSelectedMark", &S::_GoSelectedMark);
    return f;
  }();
  return fields;
}

int BallSelection::BallCount() const {
  const int pages = static_cast<int>(_BallInfo.size());
  const DataHandler* d = DataHandler::_instance.get();
  if (!d || d->_iBallsCount <= 0) return pages;
  return std::min(pages, d->_iBallsCount);
}

bool BallSelection::IsOwned(int pBall) const { return world().prefs().getInt(PrefKeys::BallOwned(pBall)) != 0; }

int BallSelection::SelectedBall() const {
  if (const DataHandler* d = DataHandler::_instance.get()) return d->BallNumber();
  return world().prefs().getInt(PrefKeys::BallNumb);
}

shop::VideoOffer BallSelection::Offer() const {
  return {_BuWatchVideo.get(), {_ImgWatch.get(), _ImgWatchSymb.get(), _TeOr.get(), _TeWatch.get()}};
}

void BallSelection::start() {
  BeginEntry(nullptr);
  if (ObjectCollection* oc = ObjectCollection::instance.get()) oc->_BallSelectionScript = this;
  RegisterHubText(eHubTextList::Coins, _TeCoins.get());
  if (engine::Text* t = _TeCoins.get(); t && !DataHandler::_instance)
    t->setText(SpacedNumber(static_cast<float>(shop::Coins(world().prefs()))));
  Offer().Show(false);
  const DataHandler* d = DataHandler::_instance.get();
  if (d && d->_iBallsCount > 0 && d->_iBallsCount != static_cast<int>(_BallInfo.size()))
    engine::log::warningf("BallSelection: the scene offers {} balls, the page has {}; showing {}", d->_iBallsCount,
                          _BallInfo.size(), BallCount());
}

void BallSelection::ShowStatus(int pBall) {
  shop::SetText(_TeBallValue.get(), pBall == SelectedBall() ? shop::kInUse : shop::kUnlocked);
}

void BallSelection::ShowSelectedState() {
  shop::SetInteractable(_BBuyButton.get(), false);
  shop::SetText(_TeBuyTextChange.get(), shop::kSelected);
  SetShown(_GoSelectedMark, true);
  Offer().Show(false);
  ShowStatus(_iPlayerIndex);
}

void BallSelection::AlreadyBuy(int pValue) {
  const int count = BallCount();
  if (count <= 0) return;
  if (pValue < 0 || pValue >= count) {
    engine::log::warningf("BallSelection: no ball {} (there are {})", pValue, count);
    pValue = std::clamp(pValue, 0, count - 1);
  }
  _iPlayerIndex = pValue;
  mBallStr = PrefKeys::BallOwned(pValue);
  mballuseString = "BallUse" + std::to_string(pValue);
  for (size_t i = 0; i < std::max(_GoShadow.size(), _BallsRotation.size()); ++i) {
    const bool shown = static_cast<int>(i) == pValue;
    if (i < _GoShadow.size()) SetShown(_GoShadow[i], shown);
    if (i < _BallsRotation.size())
      if (BallsRotationScript* spin = _BallsRotation[i].get()) spin->setEnabled(shown);
  }
  shop::SetText(_TeBallDetails.get(), _BallInfo[static_cast<size_t>(pValue)]._Details);

  engine::Prefs& prefs = world().prefs();
  // Ball 0 is the shop's own to mark: the first time its page is shown.
  if (pValue == 0 && prefs.getInt(PrefKeys::BallOwned(0)) == 0) prefs.setInt(PrefKeys::BallOwned(0), 1);

  if (IsOwned(pValue)) {
    if (pValue == SelectedBall()) {
      ShowSelectedState();
      Hooks().SetBallMaterial();
    } else {
      shop::SetInteractable(_BBuyButton.get(), true);
      Offer().Show(false);
      shop::SetText(_TeBuyTextChange.get(), shop::kSelect);
      SetShown(_GoSelectedMark, false);
      ShowStatus(pValue);
    }
  } else {
    // Not owned: the price, and the video offer when the ads glue can show one.
    shop::SetInteractable(_BBuyButton.get(), true);
    shop::SetText(_TeBuyTextChange.get(), "Buy");
    SetShown(_GoSelectedMark, false);
    shop::SetText(_TeBallValue.get(), shop::PriceText(_BallInfo[static_cast<size_t>(pValue)]._RequiredCoins));
    Offer().Show(ShopVideoOffer::Available());
  }
}

void BallSelection::ChooseBall(int pBall) {
  if (DataHandler* d = DataHandler::_instance.get()) d->BallNumber(pBall);
  else world().prefs().setInt(PrefKeys::BallNumb, pBall);
  Hooks().SetBallMaterial();
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->BallUsage();
  if (DataHandler* d = DataHandler::_instance.get()) d->UpdateBalls();
  ShowSelectedState();
  if (AcheivementsManager* a = AcheivementsManager::instance.get()) a->AcheivementUnlocking(7);
}

void BallSelection::BuyOrSelect() {
  const int ball = _iPlayerIndex;
  if (ball < 0 || ball >= BallCount()) return;
  engine::Prefs& prefs = world().prefs();
  if (!IsOwned(ball)) {
    const int price = _BallInfo[static_cast<size_t>(ball)]._RequiredCoins;
    const int coins = shop::Coins(prefs);
    if (coins < price) {
      engine::log::infof("BallSelection: ball {} costs {} coins, {} stored; not bought", ball, price, coins);
      shop::SetText(_TeBallValue.get(), "Not enough coins");
      return;
    }
    // Paid and marked in one go, before anything can show it.
    shop::SetCoins(prefs, coins - price);
    prefs.setInt(PrefKeys::BallOwned(ball), 1);
  }
  ChooseBall(ball);
}

void BallSelection::OnWatchVideoBallSuccess() { OnWatchVideoBallSuccess(_iPlayerIndex); }

void BallSelection::OnWatchVideoBallSuccess(int pBall) {
  if (pBall < 0 || pBall >= BallCount()) {
    engine::log::warningf("BallSelection: a video reward for ball {}, which is not on offer", pBall);
    return;
  }
  world().prefs().setInt(PrefKeys::BallOwned(pBall), 1);
  ChooseBall(pBall);
  // The carousel moved on while the video played: its page shows itself again.
  if (pBall != _iPlayerIndex) AlreadyBuy(_iPlayerIndex);
}

void BallSelection::OnItem(const std::string& pName) {
  if (pName == "Buy") {
    BuyOrSelect();
  } else if (pName == "Next") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->NextScreen();
  } else if (pName == "Previous") {
    if (HorizontalScrollSnap* s = _ScrollSnap.get()) s->PreviousScreen();
  } else if (pName == "WatchVideo") {
    if (ShopVideoOffer* offer = ShopVideoOffer::Installed(); offer && !IsOwned(_iPlayerIndex))
      offer->ShowRewardVideo(ShopVideoOffer::Purpose::Ball, _iPlayerIndex);
  } else if (pName == "Back") {
    LeaveBallShop();
  }
}

void BallSelection::OnBack() {
  if (_IsButtonInteractable) LeaveBallShop();
}

void BallSelection::LeaveBallShop() {
  if (ObjectCollection* oc = ObjectCollection::instance.get())
    if (oc->_BallSelectionScript.get() == this) oc->_BallSelectionScript = nullptr;
  std::string back = Hooks().StrPlayerLoadedForm();
  if (back.empty()) back = "ShopPage";
  Leave(back, Hooks().SubScreenManager(), 0, false);
}

void BallSelection::onDestroy() {
  if (ObjectCollection* oc = ObjectCollection::instance.get())
    if (oc->_BallSelectionScript.get() == this) oc->_BallSelectionScript = nullptr;
  HoopScreen::onDestroy();
}
