// The gateway object, the one-time initialisation with the launch counter, rate-prompt
// pacing, the request log, ad pacing hooks and the helpers of the protocol's texts.
#include "bridge/bridge_text.h"
#include "bridge/external_interface_handler.h"
#include "engine/core/object.h"
#include "gameplay/pref_keys.h"
#include "test_support.h"

#include <optional>

namespace {

using T = eEXTERNAL_REQ_TYPE;
using testsupport::CountLogged;
using testsupport::Requests;
using testsupport::RequestsOfType;

class BridgeGateway : public testsupport::WorldTest {};

TEST_F(BridgeGateway, InstanceMakesOneSurvivingObjectNamedForTheNativeSide) {
  // The scene builds nothing, so a gateway found after the load was carried across it and not made
  // by the scene.
  world().registerScene("Empty", [](engine::World&) {});
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  ASSERT_NE(gateway, nullptr);
  EXPECT_EQ(gateway->gameObject().name(), "ExternalInterfaceHandler");
  EXPECT_TRUE(gateway->gameObject().survivesLoads());
  EXPECT_EQ(ExternalInterfaceHandler::Instance(), gateway);
  world().loadSceneNow("Empty");
  world().step(0.02f);
  EXPECT_EQ(ExternalInterfaceHandler::Instance(), gateway);
  EXPECT_EQ(world().find("ExternalInterfaceHandler"), &gateway->gameObject());
}

// One frame is enough for the duplicate to go, and its whole object goes with it, not just the
// component. The first gateway stays the instance, so pointers to it remain good.
TEST_F(BridgeGateway, ALaterGatewayRemovesItself) {
  ExternalInterfaceHandler* first = ExternalInterfaceHandler::Instance();
  engine::GameObject* extra = world().createObject("SecondBridge");
  extra->addComponent<ExternalInterfaceHandler>();
  world().step(0.02f);
  EXPECT_EQ(world().find("SecondBridge"), nullptr);
  EXPECT_EQ(ExternalInterfaceHandler::Instance(), first);
}

TEST_F(BridgeGateway, InitializeActsOncePerRun) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  // The flag is static and belongs to no single gateway, so this test relies on starting with it
  // cleared.
  EXPECT_FALSE(ExternalInterfaceHandler::mIsInitialized);
  gateway->SendRequest(T::Initialize, "");
  gateway->SendRequest(T::Initialize, "");
  EXPECT_TRUE(ExternalInterfaceHandler::mIsInitialized);
  // Both Initialize requests are logged, but only the first has an effect: it sends
  // Hide_Banner_Ads and counts the launch. The log therefore shows what was asked, not what was
  // acted on.
  EXPECT_EQ(Requests(*gateway), (std::vector<std::string>{"Initialize ", "Hide_Banner_Ads ", "Initialize "}));
  EXPECT_EQ(CountLogged("External Initialized"), 1);
  EXPECT_EQ(gateway->mLaunchAdsCount, 1);
  EXPECT_EQ(world().prefs().getInt(PrefKeys::LaunchAdsCount), 1);
  EXPECT_TRUE(gateway->IsMicOn());
  EXPECT_EQ(world().input().sleepTimeout, -1);  // the screen never sleeps
}

// Each pass of the loop is one launch. The second Initialize in a pass must not count, and
// Relaunch at the end makes the next pass go on from the stored number, giving 1, 2 and 3.
TEST_F(BridgeGateway, LaunchCounterGoesUpOncePerLaunchAndIsStored) {
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE(launch);
    ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
    gateway->SendRequest(T::Initialize, "");
    gateway->SendRequest(T::Initialize, "");
    EXPECT_EQ(gateway->mLaunchAdsCount, launch);
    engine::Prefs reader;  // another handle on the same file sees it at once
    ASSERT_TRUE(reader.open(StorePath()));
    EXPECT_EQ(reader.getInt(PrefKeys::LaunchAdsCount), launch);
    Relaunch();
  }
}

// The gap doubles after each prompt: 5 requests, then 10, 20 and 40 more, which gives 5, 15, 35
// and 75. After 80 requests mRateAppFactor holds the next gap, 80, and mRateAppCount the 5
// requests made since the last prompt.
TEST_F(BridgeGateway, RatePromptComesOnThe5th15th35thAnd75thRequest) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  std::vector<int> shownAt;
  for (int i = 1; i <= 80; ++i) {
    // Cleared before each request so that a count of 1 belongs to this request; otherwise the line
    // from the 5th would still be found at the 6th.
    engine::log::clearRecent();
    gateway->SendRequest(T::RateApplication, "");
    if (CountLogged("Rate App Called") == 1) shownAt.push_back(i);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{5, 15, 35, 75}));
  EXPECT_EQ(gateway->mRateAppFactor, 80);
  EXPECT_EQ(gateway->mRateAppCount, 5);
}

TEST_F(BridgeGateway, TenRateRequestsInAFreshRunShowOnePrompt) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  for (int i = 0; i < 10; ++i) gateway->SendRequest(T::RateApplication, "");
  // The prompt came at the 5th request, and the next is not due before the 15th.
  EXPECT_EQ(CountLogged("Rate App Called"), 1);
  // Pacing is per run: a new gateway starts over.
  Relaunch();
  gateway = ExternalInterfaceHandler::Instance();
  for (int i = 0; i < 4; ++i) gateway->SendRequest(T::RateApplication, "");
  // The four requests before only count up. With the log emptied here, the line found below can
  // come from the fifth alone.
  engine::log::clearRecent();
  gateway->SendRequest(T::RateApplication, "");
  EXPECT_EQ(CountLogged("Rate App Called"), 1);
}

TEST_F(BridgeGateway, RequestLogHasGameTimeTypeAndData) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::InitExternalSDK, "");
  // 25 steps of 0.02 s make about half a second of game time, which sets the second record clearly
  // apart from the first, logged at 0.
  for (int i = 0; i < 25; ++i) world().step(0.02f);
  const double t = world().time().now();
  EXPECT_GT(t, 0.4);
  gateway->SendRequest(T::Send_Score, "1_350");
  const nlohmann::json expected = nlohmann::json::parse(R"([
      {"t": 0.0, "type": "InitExternalSDK", "data": ""},
      {"t": 0.0, "type": "Send_Score", "data": "1_350"}])");
  nlohmann::json log = gateway->RequestLog().ToJson();
  ASSERT_EQ(log.size(), 2u);
  // The second time is overwritten so that the rest can be compared as exact JSON. The real time
  // is checked on the record itself below.
  log[1]["t"] = 0.0;
  EXPECT_EQ(log, expected);
  EXPECT_DOUBLE_EQ(gateway->RequestLog().Records()[1].t, t);
}

TEST_F(BridgeGateway, BackgroundAdsOptionIsStoredAndLogged) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  // Called without an argument it reads the option, with one it sets it. A fresh gateway starts at
  // Activate.
  EXPECT_EQ(gateway->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Activate);
  gateway->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
  EXPECT_EQ(gateway->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Deactivate);
  EXPECT_EQ(CountLogged("Background Ads Status : Deactivate"), 1);
}

// An underscore goes between the parts whatever they contain. "Conversion_" and "_Requested" bring
// their own, so the joined text has a double underscore at both places.
TEST_F(BridgeGateway, GenericAppEventsJoinTheirParts) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->GenericAppEvents("Conversion_", "VideoAds 1", "_Requested");
  EXPECT_EQ(RequestsOfType(*gateway, T::GoogleAnalyticsEvent),
            std::vector<std::string>{"Conversion__VideoAds 1__Requested"});
}

// An ad pacing that answers from a script of decisions.
class ScriptedPacing : public AdsPacing {
 public:
  bool IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE type) override {
    // Noted before answering, so refused requests show up in `asked` as well as allowed ones.
    asked.push_back(type);
    return allow;
  }
  bool allow = true;
  std::vector<eEXTERNAL_REQ_TYPE> asked;
};

TEST_F(BridgeGateway, FullScreenAdsAskThePacingFirst) {
  ScriptedPacing* pacing = nullptr;
  // Has to be set before the first Instance() call, because the factory runs while the gateway is
  // being made. It fills the local `pacing`, which the test then uses to change the answers.
  ExternalInterfaceHandler::sAdsPacingFactory = [&pacing](engine::GameObject& host) -> AdsPacing* {
    pacing = host.addComponent<ScriptedPacing>();
    return pacing;
  };
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  ASSERT_NE(pacing, nullptr);
  EXPECT_EQ(ExternalInterfaceHandler::mAdsHander.get(), pacing);
  EXPECT_EQ(&pacing->gameObject(), &gateway->gameObject());

  gateway->SendRequest(T::Show_FullScreen_Ads, "2");
  pacing->allow = false;
  gateway->SendRequest(T::Show_FullScreen_Ads, "3");
  gateway->SendRequest(T::Show_DirectFullScreen_Ads, "3");  // never paced
  // Two questions for three requests: the direct ad went out without asking. The event ending in 3
  // below is therefore the direct ad's, since the paced ad with the same data was refused.
  EXPECT_EQ(pacing->asked, std::vector<eEXTERNAL_REQ_TYPE>(2, T::Show_FullScreen_Ads));
  EXPECT_EQ(RequestsOfType(*gateway, T::GoogleAnalyticsEvent),
            (std::vector<std::string>{"AdImpressions_Interstetial_2", "AdImpressions_Interstetial_3"}));
}

TEST_F(BridgeGateway, WithoutPacingFullScreenAdsPassAndSaySo) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  // No pacing factory was set, so the handler is empty and the request must take the path that
  // lets the ad through with a log line.
  EXPECT_FALSE(ExternalInterfaceHandler::mAdsHander);
  gateway->SendRequest(T::Show_FullScreen_Ads, "2");
  EXPECT_EQ(CountLogged("ExternalInterfaceHandler: no AdsHandler connected; full-screen ad passes unpaced"), 1);
  EXPECT_EQ(RequestsOfType(*gateway, T::GoogleAnalyticsEvent), std::vector<std::string>{"AdImpressions_Interstetial_2"});
}

// The first request runs without the delay flag and shows its ad with no overlay. The second has
// the flag set and the ad refused: the overlay still appears, but no impression is added, so the
// event count stays at one.
TEST_F(BridgeGateway, AdDelayShowsThePreloadOverlayEvenWhenTheAdIsRefused) {
  int overlays = 0;
  // Stands in for the real overlay and counts how often it is made, which tells one overlay from
  // several.
  world().registerPrefab("Preload", [&overlays](engine::World& w, engine::GameObject* parent) {
    ++overlays;
    return w.createObject("Preload", parent);
  });
  ScriptedPacing* pacing = nullptr;
  ExternalInterfaceHandler::sAdsPacingFactory = [&pacing](engine::GameObject& host) -> AdsPacing* {
    return pacing = host.addComponent<ScriptedPacing>();
  };
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Show_FullScreen_Ads, "3");
  EXPECT_EQ(overlays, 0);
  gateway->_AdsDelayRequired = true;
  pacing->allow = false;
  gateway->SendRequest(T::Show_FullScreen_Ads, "3");
  EXPECT_EQ(overlays, 1);
  EXPECT_NE(world().find("Preload"), nullptr);
  EXPECT_EQ(RequestsOfType(*gateway, T::GoogleAnalyticsEvent).size(), 1u);
}

// The dynamic_cast proves that the instance is the factory's own type and not the base class. The
// second Instance() call must return the existing gateway, so `made` stays at 1.
TEST_F(BridgeGateway, PlatformFactoryChoosesTheGateway) {
  class PlatformGateway : public ExternalInterfaceHandler {};
  int made = 0;
  ExternalInterfaceHandler::sGatewayFactory = [&made](engine::GameObject& host) -> ExternalInterfaceHandler* {
    ++made;
    return host.addComponent<PlatformGateway>();
  };
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  EXPECT_NE(dynamic_cast<PlatformGateway*>(gateway), nullptr);
  ExternalInterfaceHandler::Instance();
  EXPECT_EQ(made, 1);
}

// A renderer stand-in that hands out a fixed screen.
class ScreenCanvas : public BridgeCanvas {
 public:
  std::optional<GuiTexture> LoadBuiltinTexture(const std::string&) override { return std::nullopt; }
  void DrawTexture(const GuiRect&, const GuiTexture&) override {}
  void RotateAroundPivot(float, engine::Vec2) override {}
  // Reports a black screen of 4 by 2 pixels with three bytes each, 24 in all, and counts the call
  // so that the test can tell when the read took place.
  bool ReadScreenRGB(int& width, int& height, std::vector<uint8_t>& pixels) override {
    ++reads;
    width = 4;
    height = 2;
    pixels.assign(4 * 2 * 3, 0);
    return true;
  }
  int reads = 0;
};

TEST_F(BridgeGateway, ScreenshotReadsTheScreenAtTheEndOfTheFrame) {
  // Shared, so the test can still look at `reads` after handing the canvas to the gateway.
  auto canvas = std::make_shared<ScreenCanvas>();
  ExternalInterfaceHandler::SetCanvas(canvas);
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  // Starts at -1 so that a render hook that never ran is not mistaken for one that saw 0 reads.
  int readsWhenRendered = -1;
  world().setRenderHook([&] { readsWhenRendered = canvas->reads; });
  // The call only asks for a capture. Nothing is read until the next step, and then only after the
  // render hook has run; the second step shows that one call gives one read.
  gateway->CaptureScreenShot();
  EXPECT_EQ(canvas->reads, 0);
  world().step(0.02f);
  EXPECT_EQ(readsWhenRendered, 0);  // not before the frame was drawn
  EXPECT_EQ(canvas->reads, 1);
  world().step(0.02f);
  EXPECT_EQ(canvas->reads, 1);
}

TEST_F(BridgeGateway, ScreenshotWithoutRendererSaysSo) {
  ExternalInterfaceHandler::Instance()->CaptureScreenShot();
  // The capture waits for a frame, so the world has to step before the message can be expected.
  world().step(0.02f);
  EXPECT_EQ(CountLogged("Screenshot: no renderer connected, nothing to read"), 1);
}

// There is one field more than there are underscores, even at the ends: "a__b_" has three
// underscores and gives four fields, and an empty text gives one empty field. Joining the fields
// with underscores thus restores the text.
TEST(BridgeText, SplitKeepsEmptyFields) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"OfferWall_true_20", {"OfferWall", "true", "20"}},
      {"true", {"true"}},
      {"", {""}},
      {"_", {"", ""}},
      {"a__b_", {"a", "", "b", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.text), c.fields) << c.text;
}

// Blanks around the number and a single sign are accepted; anything else left over makes the whole
// text fail. A value one past the int range gives no result instead of wrapping or being clamped.
// The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
TEST(BridgeText, ParseIntAcceptsOnlyWholeDecimalInts) {
  struct Case {
    std::string text;
    std::optional<int> value;
  };
  const std::vector<Case> cases = {
      {"7", 7}, {"-12", -12}, {"+3", 3}, {"  42\t", 42}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"1.0", std::nullopt},
      {"0x10", std::nullopt}, {"+-1", std::nullopt}, {"1 2", std::nullopt}, {"ten", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
