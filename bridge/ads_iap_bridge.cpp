/*
 * Runs rewarded videos one at a time and pays the reward to whoever asked. A request sets a
 * purpose flag or stores a one-off callback, opens a pending log entry and asks the current
 * AdmobManager to show the video. The manager later calls CallBackVideoWatched,
 * VideoClosedWithoutReward or VideoFailed, which settle the entry and pay or drop what was
 * waiting. All this state is static and outlives any single manager, so VideoPending checks it
 * against the manager before trusting it. Receivers must be registered before the reward arrives.
 */
#include "bridge/ads_iap_bridge.h"

#include <utility>

#include "bridge/admob_manager.h"

#include "engine/core/log.h"

#include <array>
#include <optional>

bool AdsIAPBridge::isWatchVideoForBall = false;
bool AdsIAPBridge::isWatchVideoForPlayer = false;
bool AdsIAPBridge::isWatchVideoForCoins = false;
bool AdsIAPBridge::isForDailyReward = false;

namespace {

// Fixes both the order of payment and which purpose WaitingPurpose names first if several flags
// are set.
constexpr std::array<eAdPurpose, 4> kDispatchOrder = {eAdPurpose::Ball, eAdPurpose::Coins, eAdPurpose::Player,
                                                      eAdPurpose::Daily};

// Indexed by the numeric value of eAdPurpose, so every value used must stay below 5.
std::array<AdsIAPBridge::RewardReceiver, 5>& Receivers() {
  static std::array<AdsIAPBridge::RewardReceiver, 5> receivers;
  return receivers;
}

// The log entry of the video on show.
std::optional<size_t>& PendingVideo() {
  static std::optional<size_t> pending;
  return pending;
}

void ResolvePending(eAdOutcome pOutcome) {
  // Does nothing without a pending entry, so an entry is settled once even when a close follows a
  // reward.
  if (std::optional<size_t>& pending = PendingVideo()) {
    AdsLog::instance().Resolve(*pending, pOutcome);
    pending.reset();
  }
}

AdmobManager* Manager() { return AdmobManager::instance.get(); }

}  // namespace

void AdsIAPBridge::SetRewardReceiver(eAdPurpose pPurpose, RewardReceiver pReceiver) {
  // Replaces the earlier receiver for the purpose; an empty function unregisters it.
  Receivers()[static_cast<size_t>(pPurpose)] = std::move(pReceiver);
}

bool AdsIAPBridge::Flag(eAdPurpose pPurpose) {
  switch (pPurpose) {
    case eAdPurpose::Ball: return isWatchVideoForBall;
    case eAdPurpose::Coins: return isWatchVideoForCoins;
    case eAdPurpose::Player: return isWatchVideoForPlayer;
    case eAdPurpose::Daily: return isForDailyReward;
    case eAdPurpose::None: break;
  }
  return false;
}

void AdsIAPBridge::SetFlag(eAdPurpose pPurpose, bool pValue) {
  switch (pPurpose) {
    case eAdPurpose::Ball: isWatchVideoForBall = pValue; break;
    case eAdPurpose::Coins: isWatchVideoForCoins = pValue; break;
    case eAdPurpose::Player: isWatchVideoForPlayer = pValue; break;
    case eAdPurpose::Daily: isForDailyReward = pValue; break;
    case eAdPurpose::None: break;
  }
}

namespace {
// The one-off reward of RequestRewardVideoFor; waits like a purpose flag.
std::function<void()>& OneOffReward() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void AdsIAPBridge::ClearFlags() {
  isWatchVideoForBall = isWatchVideoForPlayer = isWatchVideoForCoins = isForDailyReward = false;
  OneOffReward() = nullptr;
}

eAdPurpose AdsIAPBridge::WaitingPurpose() {
  for (eAdPurpose p : kDispatchOrder)
    if (Flag(p)) return p;
  return eAdPurpose::None;
}

// Not a pure query: a pending entry with no showing video behind it is settled as failed and
// forgotten here.
bool AdsIAPBridge::VideoPending() {
  std::optional<size_t>& pending = PendingVideo();
  if (!pending) return false;
  AdmobManager* manager = Manager();
  if (manager && manager->RewardedVideoShowing()) return true;
  // The manager that showed it is gone (a new run): that video ends unpaid.
  AdsLog::instance().Resolve(*pending, eAdOutcome::Fail);
  pending.reset();
  return false;
}

// Forgets the pending entry without settling it in the log; registered receivers stay.
void AdsIAPBridge::Reset() {
  ClearFlags();
  PendingVideo().reset();
}

void AdsIAPBridge::RequestRewardVideo(eAdPurpose pPurpose) {
  if (VideoPending()) {
    // A second tap while the first video is on show: one video, one reward.
    AdsLog::instance().Add(eAdKind::Video, pPurpose, eAdOutcome::Refused);
    engine::log::info("AdsIAPBridge: a rewarded video is on show already; request refused");
    return;
  }
  // Drops any older flag or one-off reward, so one video pays for one request only.
  ClearFlags();
  SetFlag(pPurpose, true);
  ShowRewardVideo();
}

void AdsIAPBridge::RequestRewardVideoFor(std::function<void()> pOnReward) {
  if (VideoPending()) {
    AdsLog::instance().Add(eAdKind::Video, eAdPurpose::None, eAdOutcome::Refused);
    engine::log::info("AdsIAPBridge: a rewarded video is on show already; request refused");
    return;
  }
  ClearFlags();
  OneOffReward() = std::move(pOnReward);
  ShowRewardVideo();
}

void AdsIAPBridge::ShowRewardVideo() {
  // None for a one-off reward or a direct call with no flag set; the log entry then carries no
  // purpose.
  const eAdPurpose purpose = WaitingPurpose();
  // The second test covers the time between reward and close, when the log entry is already
  // settled but the video is still on screen.
  if (VideoPending() || (Manager() && Manager()->RewardedVideoShowing())) {
    AdsLog::instance().Add(eAdKind::Video, purpose, eAdOutcome::Refused);
    engine::log::info("AdsIAPBridge: a rewarded video is on show already; request refused");
    return;
  }
  AdmobManager* manager = Manager();
  if (!manager) {
    AdsLog::instance().Add(eAdKind::Video, purpose, eAdOutcome::Fail);
    engine::log::info("AdsIAPBridge: no AdmobManager; no rewarded video can be shown");
    ClearFlags();
    return;
  }
  // Recorded before showing, because a video that cannot be presented calls VideoFailed from
  // inside ShowRewardedVideo, and that call needs the entry to settle.
  PendingVideo() = AdsLog::instance().Add(eAdKind::Video, purpose, eAdOutcome::Pending);
  manager->ShowRewardedVideo();
}

void AdsIAPBridge::CallBackVideoWatched() {
  ResolvePending(eAdOutcome::Reward);
  // The exchange empties the slot before the callback runs, so the same reward cannot run twice.
  if (std::function<void()> once = std::exchange(OneOffReward(), nullptr)) once();
  for (eAdPurpose p : kDispatchOrder) {
    if (!Flag(p)) continue;
    // Cleared before the receiver runs, so the flag is used up even when the receiver is missing
    // or returns false.
    SetFlag(p, false);
    const RewardReceiver& receiver = Receivers()[static_cast<size_t>(p)];
    if (!receiver || !receiver()) engine::log::infof("AdsIAPBridge: the {} screen is gone; its reward is dropped", ToString(p));
  }
}

void AdsIAPBridge::VideoClosedWithoutReward() {
  ResolvePending(eAdOutcome::Close);
  // Withdraws the waiting reward, so a later video cannot pay for this one.
  ClearFlags();
}

void AdsIAPBridge::VideoFailed() {
  ResolvePending(eAdOutcome::Fail);
  ClearFlags();
}

namespace {

// Banner and interstitial calls: the ad manager shows none of them; the log says so.
void BannerCall(eAdKind pKind, eAdOutcome pWhenManager, void (AdmobManager::*pCall)()) {
  AdmobManager* manager = Manager();
  // Without a manager every call is logged as Fail; with one, showing a banner is logged as
  // Refused and hiding it as Close.
  AdsLog::instance().Add(pKind, eAdPurpose::None, manager ? pWhenManager : eAdOutcome::Fail);
  if (manager) (manager->*pCall)();
}

}  // namespace

void AdsIAPBridge::HideBanner() { BannerCall(eAdKind::Banner, eAdOutcome::Close, &AdmobManager::HideBanner); }
void AdsIAPBridge::ShowBanner() { BannerCall(eAdKind::Banner, eAdOutcome::Refused, &AdmobManager::ShowBanner); }
void AdsIAPBridge::ShowInterestitial() {
  BannerCall(eAdKind::Interstitial, eAdOutcome::Refused, &AdmobManager::ShowInterstitial);
}
void AdsIAPBridge::ShowMediumBanner() {
  BannerCall(eAdKind::Banner, eAdOutcome::Refused, &AdmobManager::ShowMediumBanner);
}
void AdsIAPBridge::HideMediumBanner() {
  BannerCall(eAdKind::Banner, eAdOutcome::Close, &AdmobManager::HideMediumBanner);
}
