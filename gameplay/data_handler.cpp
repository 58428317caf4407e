/*
 * Holds the round's counters, the persistent values and the lists of models to skin. A counter
 * setter stores its value and then asks the registered CounterTextRefresh to redraw that text;
 * persistent values go straight to the world's prefs, with no copy kept here. Models enter through
 * the Add methods, which skin them at once through SkinSource, and the Update methods repeat that
 * for all registered models when a selection changes. Refresher and Skins may both find nobody
 * registered, and the data is kept all the same.
 */
#include "gameplay/data_handler.h"

#include "bridge/external_interface_handler.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "gameplay/counter_text_refresh.h"
#include "gameplay/pref_keys.h"
#include "gameplay/skin_source.h"

#include <climits>
#include <cmath>

namespace {

// Scores are floats counted up on screen; the store keeps whole points.
int TruncateScore(float score) {
  // Converting NaN or an out-of-range float to int is undefined in C++, so these cases are settled
  // before the cast.
  if (std::isnan(score)) return 0;
  // INT_MAX has no exact float and rounds up to 2147483648, so the test must be >=; a float below
  // that fits an int.
  if (score >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (score <= static_cast<float>(INT_MIN)) return INT_MIN;
  // Cuts toward zero: 12.9 gives 12 and -0.5 gives 0.
  return static_cast<int>(score);
}

// A reference whose object has been destroyed tests false, which is what marks it for removal.
void DropDestroyed(std::vector<engine::ObjectRef>& list) {
  std::erase_if(list, [](const engine::ObjectRef& r) { return !r; });
}

}  // namespace

engine::Ref<DataHandler> DataHandler::_instance;

// The 16 places are room reserved up front, not a limit; a longer list still grows, at the cost of
// an allocation.
DataHandler::DataHandler() {
  _instance = this;
  // Models register their parts when they first show, which may be in the middle of play.
  for (auto* list : {&mPlayerBody, &mPlayerHair, &mPlayerLeftBoot, &mPlayerRightBoot, &mPlayerBall}) list->reserve(16);
}

void DataHandler::awake() { _instance = this; }

// Looked up at each call, so a refresher that registers late is used from the next set on. The log
// line appears once per DataHandler, however many sets go by.
CounterTextRefresh* DataHandler::Refresher() {
  if (CounterTextRefresh* r = CounterTextRefresh::sCurrent.get()) return r;
  if (!mToldNoRefresher) {
    mToldNoRefresher = true;
    engine::log::info("DataHandler: no GUIHandler registered; counter texts are not refreshed");
  }
  return nullptr;
}

// Null means the caller skips skinning. The models stay in their lists, so a later Update call can
// still skin them once a source is registered.
SkinSource* DataHandler::Skins() {
  if (SkinSource* s = SkinSource::sCurrent.get()) return s;
  if (!mToldNoSkins) {
    mToldNoSkins = true;
    engine::log::info("DataHandler: no ObjectCollection registered; shooter and ball models are not re-skinned");
  }
  return nullptr;
}

// ---- counters ------------------------------------------------------------------------

void DataHandler::_BallsFiredText(int value) {
  // Stored before the refresh, so a refresher that reads the counter back sees the new value. The
  // other counter setters keep the same order.
  mBallsFiredText = value;
  if (auto* r = Refresher()) r->UpdateFiredText();
}

void DataHandler::_GoalsMadeText(int value) {
  mGoalsMadeText = value;
  if (auto* r = Refresher()) r->UpdateGoalsText();
}

void DataHandler::_WastageText(int value) {
  mWastageText = value;
  if (auto* r = Refresher()) r->UpdateWastageText();
}

void DataHandler::_TotalCombosText(int value) {
  mTotalCombosText = value;
  if (auto* r = Refresher()) r->UpdateCombosText();
}

void DataHandler::_BonusText(int value) {
  mBonusText = value;
  if (auto* r = Refresher()) r->UpdateBonusText();
}

void DataHandler::_Timeremains(float value) {
  mTimeremains = value;
  if (auto* r = Refresher()) r->UpdateTimeRemainsText();
}

void DataHandler::_BallsRemaining(int value) {
  mBallsRemaining = value;
  if (auto* r = Refresher()) r->UpdateBallsRemainingText();
}

void DataHandler::_CurrentScore(float value) {
  mCurrentScore = value;
  if (auto* r = Refresher()) r->UpdateCurrentScoreText();
}

void DataHandler::_CurrentCombos(int value) {
  mCurrentCombos = value;
  if (auto* r = Refresher()) r->UpdateCurrentCombosText();
}

// ---- persistent properties -----------------------------------------------------------

int DataHandler::_TotalCoins() const { return world().prefs().getInt(PrefKeys::Coins); }
// The one persistent value here whose setter also refreshes a text.
void DataHandler::_TotalCoins(int value) {
  world().prefs().setInt(PrefKeys::Coins, value);
  if (auto* r = Refresher()) r->UpdateCoinsText();
}

int DataHandler::_BestScoreArcade() const { return world().prefs().getInt(PrefKeys::BestScoreArcade); }
void DataHandler::_BestScoreArcade(int value) { world().prefs().setInt(PrefKeys::BestScoreArcade, value); }

int DataHandler::_BestScoreTimeAttack() const { return world().prefs().getInt(PrefKeys::BestScoreTimeAttack); }
void DataHandler::_BestScoreTimeAttack(int value) { world().prefs().setInt(PrefKeys::BestScoreTimeAttack, value); }

// Guards a stored choice against the number of items the scene offers. With 5 on offer, 0 to 4 are
// returned as stored, while 7 or -1 reads as 0. The stored value is left alone, so it counts again
// if the offer grows.
int DataHandler::CheckedSelection(const std::string& key, int count) const {
  const int stored = world().prefs().getInt(key);
  // A count of 0 means the scene has not said how many there are: every index stands.
  if (count <= 0 || (stored >= 0 && stored < count)) return stored;
  // insert reports true just the first time a key and value pair is seen, so a selection read over
  // and over warns once, and a different bad value warns anew.
  if (mToldBadSelection.insert(key + "=" + std::to_string(stored)).second)
    engine::log::warningf("DataHandler: \"{}\" holds {}, past the {} on offer; reading it as 0", key, stored, count);
  return 0;
}

int DataHandler::PlayerNumber() const { return CheckedSelection(PrefKeys::PlayerNumb, _iPlayercount); }
// Stores the index unchecked, since the check is made on reading, and does not re-skin; the models
// change when UpdatePlayerTexture runs.
void DataHandler::PlayerNumber(int value) { world().prefs().setInt(PrefKeys::PlayerNumb, value); }

int DataHandler::BallNumber() const { return CheckedSelection(PrefKeys::BallNumb, _iBallsCount); }
// As with the player, UpdateBalls must run before the registered balls show the new choice.
void DataHandler::BallNumber(int value) { world().prefs().setInt(PrefKeys::BallNumb, value); }

int DataHandler::SetShadow() const { return world().prefs().getInt(PrefKeys::Shadows); }
void DataHandler::SetShadow(int value) { world().prefs().setInt(PrefKeys::Shadows, value); }

int DataHandler::_IsCompleteADay() const { return world().prefs().getInt(PrefKeys::DailyBonusActivate); }
void DataHandler::_IsCompleteADay(int value) { world().prefs().setInt(PrefKeys::DailyBonusActivate, value); }

// ---- best score ----------------------------------------------------------------------

void DataHandler::DisplayArcadeBestScore(float score, const TextOut& best, const TextOut& headline) {
  DisplayBestScore(score, PrefKeys::BestScoreArcade, "1_", best, headline);
}

void DataHandler::DisplayTimeAttackBestScore(float score, const TextOut& best, const TextOut& headline) {
  DisplayBestScore(score, PrefKeys::BestScoreTimeAttack, "2_", best, headline);
}

// Shared by both modes, which differ in the key and the board prefix. A new best is stored first,
// so the text and the request below carry the updated value. Either output may be empty and is
// then skipped.
void DataHandler::DisplayBestScore(float score, const char* key, const char* board, const TextOut& best,
                                   const TextOut& headline) {
  engine::Prefs& prefs = world().prefs();
  // Compared in whole points, as stored: a fraction above the best is not a new best.
  const int points = TruncateScore(score);
  // Strictly greater, so equalling the best gives no headline: with 12 stored, 12.9 counts as 12
  // and changes nothing, while 13.0 becomes the new best.
  if (points > prefs.getInt(key)) {
    prefs.setInt(key, points);
    if (headline) headline("New High Score");
  }
  // Read back so that one path serves both outcomes. The best is sent and shown even when this
  // score did not beat it: an arcade score of 25 against a best of 40 sends "1_40".
  const int stored = prefs.getInt(key);
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::Send_Score, board + std::to_string(stored), nullptr);
  if (best) best(std::to_string(stored));
}

// ---- skinning ------------------------------------------------------------------------

void DataHandler::AddTo(std::vector<engine::ObjectRef>& list, engine::GameObject* item) {
  // Cleared out before adding, so models that come and go do not make the list grow without end.
  DropDestroyed(list);
  // A null item adds nothing, yet the caller still re-skins what is already listed. Duplicates are
  // not filtered out.
  if (item) list.emplace_back(item);
}

// Re-skins the whole body list, not just the new part, so parts added before a skin source was
// registered catch up here. The other Add methods work alike.
void DataHandler::AddBody(engine::GameObject* part) {
  AddTo(mPlayerBody, part);
  UpdateBody();
}

void DataHandler::AddHair(engine::GameObject* part) {
  AddTo(mPlayerHair, part);
  UpdateHair();
}

void DataHandler::AddLeftBoot(engine::GameObject* part) {
  AddTo(mPlayerLeftBoot, part);
  UpdateLeftBoot();
}

void DataHandler::AddRightBoot(engine::GameObject* part) {
  AddTo(mPlayerRightBoot, part);
  UpdateRightBoot();
}

// Takes a transform but stores its object, so balls share the list type and clean-up of the body
// parts.
void DataHandler::AddBalls(engine::Transform* ball) {
  AddTo(mPlayerBall, ball ? &ball->gameObject() : nullptr);
  UpdateBalls();
}

void DataHandler::SkinPlayerParts(std::vector<engine::ObjectRef>& list, bool hairOrBoots) {
  SkinSource* skins = Skins();
  if (!skins) return;
  // Read once before the loop, so all parts in the list get the same player.
  const int player = PlayerNumber();
  for (const engine::ObjectRef& part : list) {
    // Destroyed parts are dropped just when something is added, so an empty reference can still
    // turn up here.
    if (!part) continue;
    if (hairOrBoots) skins->ApplyHairBootsMaterial(*part, player);
    else skins->ApplyPlayerMaterial(*part, player);
  }
}

// Only the body takes the player material; hair and both boots pass true and take the hair and
// boots material.
void DataHandler::UpdateBody() { SkinPlayerParts(mPlayerBody, false); }
void DataHandler::UpdateHair() { SkinPlayerParts(mPlayerHair, true); }
void DataHandler::UpdateLeftBoot() { SkinPlayerParts(mPlayerLeftBoot, true); }
void DataHandler::UpdateRightBoot() { SkinPlayerParts(mPlayerRightBoot, true); }

// Covers the four lists of player parts; balls follow their own selection through UpdateBalls.
void DataHandler::UpdatePlayerTexture() {
  UpdateBody();
  UpdateHair();
  UpdateLeftBoot();
  UpdateRightBoot();
}

// Same pattern as SkinPlayerParts, but with the ball selection and a texture in place of a
// material.
void DataHandler::UpdateBalls() {
  SkinSource* skins = Skins();
  if (!skins) return;
  const int ball = BallNumber();
  for (const engine::ObjectRef& model : mPlayerBall)
    if (model) skins->ApplyBallTexture(*model, ball);
}

// ---- report --------------------------------------------------------------------------

nlohmann::json DataHandler::ToJson() const {
  // A snapshot of the values held in this object, under their own names. Values kept in prefs,
  // such as the coin total, the best scores and the selections, are not part of it.
  return {
      {"_iBallsOfferd", _iBallsOfferd},
      {"_fTimeOffers", _fTimeOffers},
      {"_iScoreForEachGoal", _iScoreForEachGoal},
      {"_iGoalForFumbleShot", _iGoalForFumbleShot},
      {"_fFillBarActualValue", _fFillBarActualValue},
      {"_fFillBarReduceTime", _fFillBarReduceTime},
      {"_iReviveCoins", _iReviveCoins},
      {"_iPlayercount", _iPlayercount},
      {"_iBallsCount", _iBallsCount},
      {"_iTotalBalls", _iTotalBalls},
      {"_iAwardedCoins", _iAwardedCoins},
      {"_iComboRef", _iComboRef},
      {"_LoadingReviveScreen", _LoadingReviveScreen},
      {"_BallsFiredText", mBallsFiredText},
      {"_GoalsMadeText", mGoalsMadeText},
      {"_WastageText", mWastageText},
      {"_TotalCombosText", mTotalCombosText},
      {"_BonusText", mBonusText},
      {"_Timeremains", mTimeremains},
      {"_BallsRemaining", mBallsRemaining},
      {"_CurrentScore", mCurrentScore},
      {"_CurrentCombos", mCurrentCombos},
  };
}
