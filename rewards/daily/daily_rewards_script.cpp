/*
 * Runs the pop-up in which the streak's current day is paid. SetButtonState fixes the day shown
 * and its coins, and both the direct and the video collect take their amount from there. The
 * streak object decides whether anything is paid: a direct collect asks it on the spot, a video
 * collect asks it again when the bridge answers, which may come after the pop-up has gone. Each
 * frame the day test runs first, then the tile marks and the come-back box follow the streak.
 */
#include "rewards/daily/daily_rewards_script.h"

#include "rewards/daily/daily_rewards_g.h"
#include "rewards/reward_coins.h"

#include "bridge/ads_iap_bridge.h"
#include "gameplay/pref_keys.h"
#include "gui/curve_animations.h"
#include "gui/screen_manager.h"
#include "screens/main_menu_script.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

engine::Ref<DailyRewardsScript> DailyRewardsScript::_instance;
// Static because WatchVideo makes the pop-up leave right after its request, so the amount has to
// outlast the object.
int DailyRewardsScript::sVideoCoins = 0;

namespace {

constexpr const char* kTitlePrefix = "Daily Rewards - Day ";

// ShowTileMarks runs every frame; comparing with the present state first spares an unchanged mark
// the setActive call. A null object is skipped.
void SetActive(engine::GameObject* pObject, bool pActive) {
  if (pObject && pObject->activeSelf() != pActive) pObject->setActive(pActive);
}

}  // namespace

DailyRewardsScript::DailyRewardsScript() { _instance = this; }

const ScreenFields<DailyRewardsScript>& DailyRewardsScript::Fields() {
  // The lambda builds the table at the first call, and later calls share it. The strings are
  // lookup names, odd spellings included, so renaming a member must not change its string.
  static const ScreenFields<DailyRewardsScript> fields = [] {
    using D = DailyRewardsScript;
    ScreenFields<D> f;
    f.refs("_RewardsButtons", &D::_RewardsButtons)
        .text("_PresentDay", &D::_PresentDay)
        .text("_NormalDay", &D::_NormalDay)
        .color("_PresentDayColor", &D::_PresentDayColor)
        .color("_NormalDayColor", &D::_NormalDayColor)
        .integers("_CoinsAwrded", &D::_CoinsAwrded)
        .ref("_TeTitle", &D::_TeTitle)
        .ref("_TeDailyBonusNormal", &D::_TeDailyBonusNormal)
        .ref("_TeDailyBonusWatch", &D::_TeDailyBonusWatch)
        .ref("_TeTotalCoins", &D::_TeTotalCoins)
        .ref("_TextToMove", &D::_TextToMove)
        .ref("_RTrNormalBonus", &D::_RTrNormalBonus)
        .ref("_RTrWatchBonus", &D::_RTrWatchBonus)
        .ref("_BNormalBonus", &D::_BNormalBonus)
        .ref("_BWatchBonu", &D::_BWatchBonu)
        .object("_GoVideoOr", &D::_GoVideoOr)
        .object("_GoToday", &D::_GoToday)
        .object("_GoComeBack", &D::_GoComeBack)
        .ref("_TeComeBack", &D::_TeComeBack)
        .ref("_TeNextRewardTime", &D::_TeNextRewardTime)
        .number("_fCoinXPos", &D::_fCoinXPos);
    return f;
  }();
  return fields;
}

// The empty test has to come first: std::clamp needs a low bound no greater than the high one, and
// an empty list would give 0 and -1. With five entries, p = 7 reads entry 4 and p = -1 reads entry
// 0.
int DailyRewardsScript::CoinsOfDay(int p) const {
  if (_CoinsAwrded.empty()) return 0;
  return _CoinsAwrded[static_cast<size_t>(std::clamp(p, 0, static_cast<int>(_CoinsAwrded.size()) - 1))];
}

void DailyRewardsScript::EnableMainMenu(bool pEnable) {
  if (MainMenuScript* menu = MainMenuScript::instance.get()) menu->SetEnable(pEnable);
}

void DailyRewardsScript::start() {
  const eEXTERNAL_Build_Type build = BuildType();
  if (build == eEXTERNAL_Build_Type::Custom || build == eEXTERNAL_Build_Type::CustomWithQuit) {
    if (engine::Button* watch = _BWatchBonu.get()) watch->gameObject().setActive(false);
    SetShown(_GoVideoOr, false);
    if (engine::Button* collect = _BNormalBonus.get())
      if (auto* rect = collect->gameObject().getComponent<engine::RectTransform>()) {
        engine::Vec2 at = rect->anchoredPosition();
        rect->setAnchoredPosition({_fCoinXPos, at.y});
      }
  }
  BeginEntry(nullptr);
  RegisterHubText(eHubTextList::Coins, _TeTotalCoins.get());
  EnableMainMenu(false);

  DailyRewards_G* streak = DailyRewards_G::_instance.get();
  const int days = streak ? streak->_iDaysGone : 0;
  const int collected = streak ? streak->DaysCompleted() : 0;
  _IsDailyBonusRunning = true;
  SetButtonState(days);
  // The offered day is 0-based and DaysCompleted is a count, so the two are equal while the offer
  // is open: with two days completed, index 2 (day 3) can be collected. A count of 3 against index
  // 2 locks the buttons.
  if (days == collected) SetButtonState(collected);
  else SetButtonInteractables(false);
  // The stored flag has the last word: at 1 the buttons are locked even when the day matches.
  if (world().prefs().getInt(PrefKeys::DailyBonusActivate) == 1 || !streak) SetButtonInteractables(false);
  else if (days == collected) SetButtonInteractables(true);

  if (engine::Text* coins = _TeTotalCoins.get())
    if (auto* pulse = coins->gameObject().getComponent<AnimationWithCurves_UI>()) pulse->StopAnimating();
}

void DailyRewardsScript::update() {
  HoopScreen::update();
  // The day test also runs while the pop-up is open, so a day that begins now shows at once.
  if (DailyRewards_G* streak = DailyRewards_G::_instance.get()) streak->CheckForDayCompletion();
  ShowTileMarks();
  ShowCollectedState();
}

// miShownSecondsLeft also records which box is up: -1 stands for today's reward, 0 or more for the
// come-back line. The boxes are therefore swapped once per change, not every frame.
void DailyRewardsScript::ShowCollectedState() {
  const DailyRewards_G* streak = DailyRewards_G::_instance.get();
  const bool collected = streak && streak->CollectedToday();
  if (!collected) {
    if (miShownSecondsLeft >= 0) {
      SetShown(_GoComeBack, false);
      SetShown(_GoToday, true);
      miShownSecondsLeft = -1;
    }
    return;
  }
  // Rounding up keeps the timer above zero while part of a second is left: 3660.2 becomes 3661,
  // shown as 01:01:01. An unchanged whole second returns early, so the text is not rewritten each
  // frame.
  const int left = static_cast<int>(std::ceil(streak->SecondsToNextDay()));
  if (left == miShownSecondsLeft) return;
  if (miShownSecondsLeft < 0) {
    SetShown(_GoToday, false);
    SetShown(_GoComeBack, true);
    // The next reward: the next ladder day, or day 1 again after the last.
    const int tiles = std::max(static_cast<int>(_CoinsAwrded.size()), 1);
    const int next = miDayShown + 1 < tiles ? miDayShown + 1 : 0;
    if (engine::Text* line = _TeComeBack.get()) line->setText("Come back tomorrow for +" + std::to_string(CoinsOfDay(next)));
  }
  miShownSecondsLeft = left;
  if (engine::Text* timer = _TeNextRewardTime.get()) timer->setText(fmt::format("Next reward in {:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60));
}

void DailyRewardsScript::onDestroy() { _IsDailyBonusRunning = false; }

// Takes the 0-based ladder day; with five tiles a value of 7 is shown as index 4, titled day 5. It
// sets miCoinsRewarded and miDayShown, so it has to run before a collect or the tile marks use
// them.
void DailyRewardsScript::SetButtonState(int pvalue) {
  const int tiles = static_cast<int>(_RewardsButtons.size());
  engine::log::info(std::to_string(pvalue) + "  . Set buttons . " + std::to_string(tiles));
  int p = pvalue;
  if (tiles > 0 && p >= tiles) {
    engine::log::info("Less Than :" + std::to_string(pvalue));
    p = tiles - 1;
  }
  p = std::max(p, 0);
  for (int i = 0; i < tiles; ++i) {
    engine::Image* tile = _RewardsButtons[static_cast<size_t>(i)].get();
    if (!tile) continue;
    const bool present = i == p;
    tile->sprite = present ? _PresentDay : _NormalDay;
    if (!tile->sprite.empty()) tile->shape = engine::ImageShape::Sprite;
    tile->color = present ? _PresentDayColor : _NormalDayColor;
  }
  if (engine::Text* title = _TeTitle.get()) title->setText(kTitlePrefix + std::to_string(p + 1));
  miCoinsRewarded = CoinsOfDay(p);
  miDayShown = p;
  if (engine::Text* normal = _TeDailyBonusNormal.get()) normal->setText(SpacedNumber(static_cast<float>(miCoinsRewarded)));
  if (engine::Text* watch = _TeDailyBonusWatch.get()) watch->setText(SpacedNumber(static_cast<float>(2 * miCoinsRewarded)));
  ShowTileMarks();
}

void DailyRewardsScript::ShowTileMarks() {
  // Days already collected in this streak are ticked; days after the one offered are locked.
  const int collected = DailyRewards_G::_instance ? DailyRewards_G::_instance->DaysCompleted() : 0;
  const int tiles = static_cast<int>(_RewardsButtons.size());
  for (int i = 0; i < tiles; ++i) {
    engine::Image* tile = _RewardsButtons[static_cast<size_t>(i)].get();
    if (!tile) continue;
    // With two days collected and index 2 on offer, tiles 0 and 1 are ticked, 2 is plain, 3 and 4
    // are locked. The second test keeps a tile from being ticked and locked at once.
    const bool claimed = i < collected && i <= miDayShown;
    SetActive(tile->gameObject().findDescendant("Check"), claimed);
    SetActive(tile->gameObject().findDescendant("Lock"), i > miDayShown);
  }
}

void DailyRewardsScript::SetButtonInteractables(bool pInteractable) {
  if (engine::Button* collect = _BNormalBonus.get()) collect->setInteractable(pInteractable);
  if (engine::Button* watch = _BWatchBonu.get()) watch->setInteractable(pInteractable);
  // The tiles collect too: they follow the buttons.
  for (const engine::Ref<engine::Image>& tile : _RewardsButtons)
    if (engine::Image* t = tile.get())
      if (auto* button = t->gameObject().getComponent<engine::Button>()) button->setInteractable(pInteractable);
}

void DailyRewardsScript::OnItem(const std::string& pName) {
  // rfind at position 0 is a prefix test. Whichever tile is clicked, the day offered is collected;
  // the rest of the name is not read.
  if (pName == "CollectCoins" || pName.rfind("DailyRewards_", 0) == 0) Collect();
  else if (pName == "WatchVideo") WatchVideo();
  else if (pName == "Close") CloseAtOnce();
}

void DailyRewardsScript::OnBack() { LeavePopup(); }

void DailyRewardsScript::Collect() {
  DailyRewards_G* streak = DailyRewards_G::_instance.get();
  if (!streak || !streak->CanCollect()) {
    engine::log::info("DailyRewards: nothing to collect now");
    return;
  }
  // The pop-up leaves with this collect: it takes no further clicks (a second tap of a double
  // click lands on a leaving screen and is ignored), so the streak need not lock its buttons.
  _IsDailyBonusRunning = false;
  // A refusal pays nothing and leaves the pop-up open. The grant comes before LeavePopup because
  // it uses the pop-up's own texts.
  if (!streak->CollectGift(miCoinsRewarded)) return;
  rewards::GrantCoins(miCoinsRewarded, kFlightSteps, _TextToMove.get(), _RTrNormalBonus.get(), _TeTotalCoins.get());
  LeavePopup();
}

void DailyRewardsScript::WatchVideo() {
  DailyRewards_G* streak = DailyRewards_G::_instance.get();
  if (!streak || !streak->CanCollect()) {
    engine::log::info("DailyRewards: nothing to collect now");
    return;
  }
  // The day is not marked as collected here but when the video's answer arrives, so an answer
  // other than "true" leaves it uncollected. The amount is stored before the request because the
  // reward receiver reads it.
  sVideoCoins = miCoinsRewarded;
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Daily);
  LeavePopup();
}

void DailyRewardsScript::CloseAtOnce() {
  if (IsLeaving()) return;
  _IsDailyBonusRunning = false;
  EnableMainMenu(true);
  if (ScreenManager* manager = OwnManager()) manager->RemoveGUIItemManager(kScreenName);
}

void DailyRewardsScript::LeavePopup() {
  _IsDailyBonusRunning = false;
  EnableMainMenu(true);
  Leave("", OwnManager(), 0, false);
}

bool DailyRewardsScript::OnWatchVideoDailyReward() {
  // The callback holds its own copy, so a later press of the video button cannot change what this
  // request pays.
  const int coins = sVideoCoins;
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::Show_Video_Ads, "",
                    [coins](eEXTERNAL_REQ_TYPE pType, const std::string&, const std::string& pStatus) {
                      if (pType != eEXTERNAL_REQ_TYPE::Show_Video_Ads || pStatus != "true") return;
                      PayVideoReward(coins);
                    });
  return true;
}

void DailyRewardsScript::PayVideoReward(int pCoins) {
  DailyRewards_G* streak = DailyRewards_G::_instance.get();
  // The day may have been collected or have ended during the video, so the streak is asked afresh.
  // For a day of 50 coins, both the streak and the grant get 100.
  if (!streak || !streak->CollectGift(2 * pCoins)) {
    engine::log::info("DailyRewards: the video's collect was refused; nothing paid");
    return;
  }
  DailyRewardsScript* popup = _instance.get();
  rewards::GrantCoins(2 * pCoins, kFlightSteps, popup ? popup->_TextToMove.get() : nullptr,
                      popup ? popup->_RTrWatchBonus.get() : nullptr, popup ? popup->_TeTotalCoins.get() : nullptr);
  AnalyticsEvent("AdImpressions_VideoAds_OnAddCoins");
}
