/*
 * Runs the ball shop page: binds the template's fields, works out how many balls are on offer,
 * fills the page for one ball and applies the player's choice. AlreadyBuy records the shown index
 * and its store keys, then hands over to the shared shop code through ShowItemState. Choose stores
 * the new ball and then tells the material, the player handler and the data handler about it. The
 * gameplay singletons are looked up at each call and may be null, in which case the prefs are used
 * or that step is skipped.
 */
#include "screens/ball_selection.h"

#include "screens/horizontal_scroll_snap.h"
#include "screens/screen_hooks.h"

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

// The page constructed last takes over the shared handle.
BallSelection::BallSelection() { _instance = this; }

const ScreenFields<BallSelection>& BallSelection::Fields() {
  static const ScreenFields<BallSelection> fields = [] {
    using S = BallSelection;
    ScreenFields<S> f;
    // _BallInfo is the one field with two callbacks: the first checks the JSON and can report
    // against the field name, the second reads it. Both must name the same key, "_BallDetails".
    f.value(
         "_BallInfo",
         [](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
           shop::CheckItems(v, field, ctx, "_BallDetails");
         },
         [](S& s, const nlohmann::json& v) { s._BallInfo = shop::ReadItems(v, "_BallDetails"); })
        .models("_GoShadow", &S::_GoShadow)
        .models("_BallsRotation", &S::_BallsRotation)
        .ref("_TeBallDetails", &S::_TeBallDetails)
        .ref("_TeBallValue", &S::_TeBallValue)
        .object("_ImgWatch", &S::_ImgWatch)
        .object("_ImgWatchSymb", &S::_ImgWatchSymb)
        .object("_TeOr", &S::_TeOr)
        .object("_TeWatch", &S::_TeWatch);
    AddSharedFields(f);
    return f;
  }();
  return fields;
}

// Takes the smaller of the page count and the scene's count: 6 pages with a scene count of 5 give
// 5, while a count of 0 or no DataHandler gives all 6. The result never exceeds _BallInfo.size(),
// which AlreadyBuy relies on when it indexes that list.
int BallSelection::BallCount() const {
  const int pages = static_cast<int>(_BallInfo.size());
  const DataHandler* d = DataHandler::_instance.get();
  if (!d || d->_iBallsCount <= 0) return pages;
  return std::min(pages, d->_iBallsCount);
}

std::string BallSelection::OwnedKey(int pItem) const { return PrefKeys::BallOwned(pItem); }

int BallSelection::SelectedBall() const {
  if (const DataHandler* d = DataHandler::_instance.get()) return d->BallNumber();
  return world().prefs().getInt(PrefKeys::BallNumb);
}

shop::VideoOffer BallSelection::Offer() const {
  return {_BuWatchVideo.get(), {_ImgWatch.get(), _ImgWatchSymb.get(), _TeOr.get(), _TeWatch.get()}};
}

// Returns the address of the slot, not its content, so a caller can also write it; null without a
// collection.
engine::Ref<engine::Component>* BallSelection::CollectionSlot() const {
  ObjectCollection* oc = ObjectCollection::instance.get();
  return oc ? &oc->_BallSelectionScript : nullptr;
}

void BallSelection::StartPage() {
  const DataHandler* d = DataHandler::_instance.get();
  if (d && d->_iBallsCount > 0 && d->_iBallsCount != static_cast<int>(_BallInfo.size()))
    engine::log::warningf("BallSelection: the scene offers {} balls, the page has {}; showing {}", d->_iBallsCount,
                          _BallInfo.size(), BallCount());
}

void BallSelection::AlreadyBuy(int pValue) {
  const int count = BallCount();
  if (count <= 0) return;
  // An index out of range is logged and clamped: with 5 balls, 7 shows ball 4 and -2 shows ball 0.
  // The early return above is needed because a clamp to 0 .. count - 1 has no valid range when
  // count is 0.
  if (pValue < 0 || pValue >= count) {
    engine::log::warningf("BallSelection: no ball {} (there are {})", pValue, count);
    pValue = std::clamp(pValue, 0, count - 1);
  }
  _iPlayerIndex = pValue;
  mBallStr = PrefKeys::BallOwned(pValue);
  mballuseString = "BallUse" + std::to_string(pValue);
  // The two lists may differ in length, so the loop runs to the longer one and each access has its
  // own bound check.
  for (size_t i = 0; i < std::max(_GoShadow.size(), _BallsRotation.size()); ++i) {
    const bool shown = static_cast<int>(i) == pValue;
    if (i < _GoShadow.size()) SetShown(_GoShadow[i], shown);
    if (i < _BallsRotation.size())
      if (BallsRotationScript* spin = _BallsRotation[i].get()) spin->setEnabled(shown);
  }
  shop::SetText(_TeBallDetails.get(), _BallInfo[static_cast<size_t>(pValue)]._Details);
  ShowItemState(pValue);
}

void BallSelection::OnInUseShown() { Hooks().SetBallMaterial(); }

void BallSelection::Choose(int pBall) {
  // The choice is stored first, so whatever reads the selected ball in the calls below gets the
  // new one. The prefs key written without a DataHandler is the one SelectedBall falls back to.
  if (DataHandler* d = DataHandler::_instance.get()) d->BallNumber(pBall);
  else world().prefs().setInt(PrefKeys::BallNumb, pBall);
  Hooks().SetBallMaterial();
  if (PlayerHandler* p = PlayerHandler::_sinstance.get()) p->BallUsage();
  if (DataHandler* d = DataHandler::_instance.get()) d->UpdateBalls();
  if (AcheivementsManager* a = AcheivementsManager::instance.get()) a->AcheivementUnlocking(7);
}
