// The ad glue: full-screen ads paced on real time, rewarded videos handed to the screens whose
// purpose waits (in the fixed order), one purpose at a time, and every request logged with its
// outcome for the scripted-play report.
#include "rewards_fixture.h"

#include "bridge/ad_forwarders.h"
#include "bridge/ads_handler.h"
#include "bridge/desktop_ad_stand_in.h"
#include "bridge/external_interface_handler.h"

#include "engine/core/object.h"

#include <string>
#include <vector>

namespace {

using rewardstest::RewardsWorld;

// Flattens each log record to "kind purpose outcome", such as "video coins reward", in the order
// logged. Comparing the whole list means a missing, extra or misplaced record fails a test, not
// just a wrong one.
std::vector<std::string> Outcomes() {
  std::vector<std::string> out;
  for (const AdRecord& r : AdsLog::instance().Records())
    out.push_back(std::string(ToString(r.kind)) + " " + (r.purpose == eAdPurpose::None ? "-" : ToString(r.purpose)) +
                  " " + (r.outcome == eAdOutcome::Pending ? "pending" : ToString(r.outcome)));
  return out;
}

class AdsGlueTest : public RewardsWorld {
 protected:
  void SetUp() override {
    RewardsWorld::SetUp();
    DesktopAdStandIn::sScripted = true;
    standIn = DesktopAdStandIn::Ensure(world());
    // Each receiver notes its purpose and returns true, which tells the bridge the screen took the
    // reward. The order of entries in paid is therefore the order of payment.
    for (eAdPurpose p : {eAdPurpose::Ball, eAdPurpose::Coins, eAdPurpose::Player, eAdPurpose::Daily})
      AdsIAPBridge::SetRewardReceiver(p, [this, p] {
        paid.push_back(ToString(p));
        return true;
      });
    Step();
  }
  void TearDown() override {
    // The receivers capture this and are held by static bridge state, so they must go before the
    // fixture does. A receiver left behind would write to a destroyed paid list.
    for (eAdPurpose p : {eAdPurpose::Ball, eAdPurpose::Coins, eAdPurpose::Player, eAdPurpose::Daily})
      AdsIAPBridge::SetRewardReceiver(p, nullptr);
    // The flag is static and would carry scripted mode over into whatever runs next in the same
    // process.
    DesktopAdStandIn::sScripted = false;
    RewardsWorld::TearDown();
  }
  DesktopAdStandIn* standIn = nullptr;
  std::vector<std::string> paid;
};

// Asks at 0, 10, 31 and 60 seconds. The refusal at 10 s does not restart the interval: 31 s is
// only 21 s after it, yet that ask is allowed. The ask at 60 s is 29 s after the last ad shown and
// is refused.
TEST_F(AdsGlueTest, FullScreenAdsArePacedThirtySecondsOfRealTimeApart) {
  auto* pacing = world().createObject("Pacing")->addComponent<AdsHandler>();
  EXPECT_TRUE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));
  StepSeconds(10);
  EXPECT_FALSE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));
  StepSeconds(21);
  EXPECT_TRUE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));  // 31 s after the first
  StepSeconds(29);
  EXPECT_FALSE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));
  // Other requests are never paced and leave the interval alone.
  EXPECT_TRUE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_Video_Ads));
  // Four records for five asks: the video request is allowed without leaving a record here.
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"interstitial - shown", "interstitial - refused",
                                                  "interstitial - shown", "interstitial - refused"}));
}

TEST_F(AdsGlueTest, PacingRunsOnRealTimeWhileTheGameIsPaused) {
  auto* pacing = world().createObject("Pacing")->addComponent<AdsHandler>();
  ASSERT_TRUE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));
  // With the time scale at 0 scaled game time stands still, so only a real-time clock can see the
  // 31 seconds pass.
  world().setTimeScale(0);
  StepSeconds(31);
  EXPECT_TRUE(pacing->IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads));
}

TEST_F(AdsGlueTest, TheGatewayAsksThePacingItsFactoryAttached) {
  // The factory has to be in place before Instance() builds a gateway, and the reset drops one an
  // earlier user may have built without it.
  ExternalInterfaceHandler::sAdsPacingFactory = AdsHandler::AttachTo;
  ExternalInterfaceHandler::mInstance.reset();
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  ASSERT_NE(gateway, nullptr);
  EXPECT_NE(dynamic_cast<AdsHandler*>(ExternalInterfaceHandler::mAdsHander.get()), nullptr);
  gateway->SendRequest(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads, "a");
  StepSeconds(10);
  gateway->SendRequest(eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads, "b");
  // The second request comes 10 s after the first, so its refusal shows that SendRequest really
  // consults the attached pacing.
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"interstitial - shown", "interstitial - refused"}));
  ExternalInterfaceHandler::sAdsPacingFactory = nullptr;
}

// One video can serve several raised flags. The log names just the first waiting purpose in the
// fixed order, coins, while the reward pays both and lowers both flags.
TEST_F(AdsGlueTest, BothCoinsAndDailyFlagsSetPayBothCoinsFirst) {
  AdsIAPBridge::isForDailyReward = true;
  AdsIAPBridge::isWatchVideoForCoins = true;
  AdsIAPBridge::ShowRewardVideo();
  ASSERT_TRUE(standIn->VideoWaiting());
  ASSERT_TRUE(standIn->ScriptOutcome("reward"));
  EXPECT_EQ(paid, (std::vector<std::string>{"coins", "daily"}));
  EXPECT_FALSE(AdsIAPBridge::isForDailyReward);
  EXPECT_FALSE(AdsIAPBridge::isWatchVideoForCoins);
  EXPECT_EQ(Outcomes(), std::vector<std::string>{"video coins reward"});
}

TEST_F(AdsGlueTest, EveryPurposeIsPaidInTheFixedOrder) {
  // The flags are raised in the reverse of the paying order, so the order seen in paid cannot come
  // from the order of setting. The callback is called directly, with no video shown.
  for (eAdPurpose p : {eAdPurpose::Daily, eAdPurpose::Player, eAdPurpose::Coins, eAdPurpose::Ball})
    AdsIAPBridge::SetFlag(p, true);
  AdsIAPBridge::CallBackVideoWatched();
  EXPECT_EQ(paid, (std::vector<std::string>{"ball", "coins", "player", "daily"}));
  EXPECT_EQ(AdsIAPBridge::WaitingPurpose(), eAdPurpose::None);
}

TEST_F(AdsGlueTest, AVideoClosedOrFailedWithoutRewardPaysNothingAndClearsItsPurpose) {
  for (const char* outcome : {"close", "fail"}) {
    SCOPED_TRACE(outcome);
    AdsLog::instance().Clear();
    AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
    ASSERT_TRUE(standIn->ScriptOutcome(outcome));
    EXPECT_FALSE(AdsIAPBridge::isWatchVideoForCoins);
    // A later video for another screen pays only that screen.
    AdsIAPBridge::RequestRewardVideo(eAdPurpose::Daily);
    ASSERT_TRUE(standIn->ScriptOutcome("reward"));
    // The list holds daily alone, which proves two things at once: the unrewarded coins video paid
    // nothing, and its purpose did not linger to be paid by the next video.
    EXPECT_EQ(paid, std::vector<std::string>{"daily"});
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{std::string("video coins ") + outcome, "video daily reward"}));
    // The log is cleared at the top of each pass and paid at the end, so the "fail" pass does not
    // see entries of the "close" pass.
    paid.clear();
  }
}

TEST_F(AdsGlueTest, OnePurposeWaitsAtATimeAndASecondRequestDuringAVideoIsRefused) {
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Ball);
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);  // a second tap while the video shows
  // The refused request must not raise its own flag either. Had coins been raised, the reward for
  // the running ball video would have paid both.
  EXPECT_TRUE(AdsIAPBridge::isWatchVideoForBall);
  EXPECT_FALSE(AdsIAPBridge::isWatchVideoForCoins);
  ASSERT_TRUE(standIn->ScriptOutcome("reward"));
  EXPECT_FALSE(standIn->ScriptOutcome("reward"));  // nothing waits any more
  EXPECT_EQ(paid, std::vector<std::string>{"ball"});
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"video ball reward", "video coins refused"}));
  // A new request replaces a purpose left over from outside a video.
  AdsIAPBridge::isWatchVideoForPlayer = true;
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Daily);
  EXPECT_FALSE(AdsIAPBridge::isWatchVideoForPlayer);
  EXPECT_TRUE(AdsIAPBridge::isForDailyReward);
}

TEST_F(AdsGlueTest, AScreenThatIsGoneIsSkippedWithItsFlagCleared) {
  // A receiver that returns false stands for a screen that no longer exists. Its flag is still
  // lowered, so the unclaimed purpose does not wait on for a later video.
  AdsIAPBridge::SetRewardReceiver(eAdPurpose::Coins, [] { return false; });
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
  ASSERT_TRUE(standIn->ScriptOutcome("reward"));
  EXPECT_FALSE(AdsIAPBridge::isWatchVideoForCoins);
  EXPECT_TRUE(rewardstest::Logged("the coins screen is gone"));
}

TEST_F(AdsGlueTest, WithoutAnAdManagerNoVideoCanBeShownAndNothingWaits) {
  // The standIn pointer is not used after this, since its object is destroyed. The frame that
  // follows runs before the request, which then finds no manager.
  world().destroy(&standIn->gameObject());
  Step();
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
  EXPECT_FALSE(AdsIAPBridge::isWatchVideoForCoins);
  EXPECT_FALSE(AdsIAPBridge::VideoPending());
  AdsIAPBridge::ShowBanner();
  // With no manager the outcome is "fail". With one present the same banner call is logged as
  // "refused", as the next test shows.
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"video coins fail", "banner - fail"}));
}

TEST_F(AdsGlueTest, BannersAndInterstitialsOfTheGlueShowNothing) {
  AdsIAPBridge::ShowBanner();
  AdsIAPBridge::HideBanner();
  AdsIAPBridge::ShowInterestitial();
  AdsIAPBridge::ShowMediumBanner();
  AdsIAPBridge::HideMediumBanner();
  // Medium banners are logged under the same "banner" kind, so the last two entries read like the
  // first two.
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"banner - refused", "banner - close", "interstitial - refused",
                                                  "banner - refused", "banner - close"}));
  const nlohmann::json report = AdsLog::instance().ToJson();
  ASSERT_EQ(report.size(), 5u);
  // The JSON report has null where Outcomes() writes "-" for a request without a purpose.
  EXPECT_TRUE(report[0]["purpose"].is_null());
  EXPECT_EQ(report[0]["kind"], "banner");
  EXPECT_TRUE(report[0]["t"].is_number());
}

TEST_F(AdsGlueTest, AnUnansweredVideoReadsAsPendingInTheReport) {
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Daily);
  const nlohmann::json report = AdsLog::instance().ToJson();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0]["purpose"], "daily");
  // A video still showing has a null outcome in the report, so a reader can tell it from one that
  // was closed or failed.
  EXPECT_TRUE(report[0]["outcome"].is_null());
}

TEST_F(AdsGlueTest, TheWindowedOverlayCountsDownThenPaysAndItsCloseButtonDoesNot) {
  DesktopAdStandIn::sScripted = false;
  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
  ASSERT_NE(standIn->Overlay(), nullptr);
  StepSeconds(2);
  standIn->CloseVideo();
  Step();
  EXPECT_EQ(standIn->Overlay(), nullptr);
  EXPECT_TRUE(paid.empty());

  AdsIAPBridge::RequestRewardVideo(eAdPurpose::Coins);
  // The extra tenth of a second carries the steps past the end of the countdown, so the check does
  // not depend on the exact frame it ends in.
  StepSeconds(DesktopAdStandIn::kVideoSeconds + 0.1);
  EXPECT_EQ(paid, std::vector<std::string>{"coins"});
  EXPECT_FALSE(standIn->VideoWaiting());
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"video coins close", "video coins reward"}));
}

TEST_F(AdsGlueTest, TheForwardersSendTheBridgeRequestsTheirArgumentsAllow) {
  ExternalInterfaceHandler::mInstance.reset();
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  ASSERT_NE(gateway, nullptr);
  auto* forwarder = world().createObject("Adds")->addComponent<AddsHandlerScript>();
  EXPECT_EQ(AddsHandlerScript::instance.get(), forwarder);
  // Counting from here keeps the checks independent of requests the gateway may already have
  // logged.
  const size_t before = gateway->RequestLog().Records().size();
  forwarder->BannerAddsManaging(0, 2);  // an unknown alignment does nothing
  // Alignment 2 blocks hiding as well as showing: (1, 2) sends nothing, while (1, 1) below sends a
  // hide request.
  forwarder->BannerAddsManaging(1, 2);
  forwarder->BannerAddsManaging(0, 0);  // state 0 shows no banner
  forwarder->FullScreenAdds(2);
  EXPECT_EQ(gateway->RequestLog().Records().size(), before);
  forwarder->BannerAddsManaging(1, 1);
  forwarder->FullScreenAdds(1);
  const auto& records = gateway->RequestLog().Records();
  ASSERT_EQ(records.size(), before + 2);
  EXPECT_EQ(records[before].type, eEXTERNAL_REQ_TYPE::Hide_Banner_Ads);
  // FullScreenAdds(1) sends the video request, not the full-screen one, so the 30-second pacing
  // does not apply to it.
  EXPECT_EQ(records[before + 1].type, eEXTERNAL_REQ_TYPE::Show_Video_Ads);
}

}  // namespace
