// The reply protocol of the gateway and the replies a platform without a native side gives.
#include "bridge/external_interface_handler.h"
#include "engine/core/object.h"
#include "test_support.h"

#include <optional>

namespace {

using T = eEXTERNAL_REQ_TYPE;
using testsupport::RequestsOfType;

// What a callback was told, for checks after the fact. The count separates "not called" from
// "called with empty strings", and the other members mean something only once it is above zero.
struct Reply {
  int calls = 0;
  eEXTERNAL_REQ_TYPE type = T::Initialize;
  std::string data;
  std::string status;
};

// The returned callback holds a reference to the Reply, so the Reply has to outlive any request
// still pending with it. A second call overwrites type, data and status; the count alone shows
// that it happened.
ExternalInterfaceHandler::ReceivedCallBack Record(Reply& reply) {
  return [&reply](eEXTERNAL_REQ_TYPE type, const std::string& data, const std::string& status) {
    ++reply.calls;
    reply.type = type;
    reply.data = data;
    reply.status = status;
  };
}

// A native side that answers later: requests are remembered but never answered by themselves.
class QuietGateway : public ExternalInterfaceHandler {
 protected:
  // Nothing here calls Receiver, so a callback stays pending until the test plays the native side
  // and calls Receiver itself.
  bool HandleRequest(eEXTERNAL_REQ_TYPE, const std::string&, bool) override { return false; }
};

class BridgeReplies : public testsupport::WorldTest {};

// ---- simulated replies of the base ----------------------------------------------------

struct SimulatedCase {
  // One request and what its sender must see. The two flags are compared just for the request
  // types that move them, SignIn and SignOut for the first and MicStatus for the second, so other
  // rows leave them at their defaults.
  eEXTERNAL_REQ_TYPE type;
  std::string data;
  std::optional<std::string> status;  // nothing: the callback stays pending
  std::optional<std::string> analytics;  // the analytics event sent afterwards, if any
  bool signedIn = false;
  bool micOn = true;  // Initialize switches the microphone flag on; the cases start initialised
};

// All rows run in order on the same world, so flags set by one row carry into the next: SignIn
// leaves the user signed in, and the SignOut row after it has to undo that.
TEST_F(BridgeReplies, EachRequestGetsTheSimulatedReply) {
  // The sign-in prefix is cut off for SignIn and SignOut, while Send_Score and its neighbours get
  // "GoogleSignIn_true" whole. The request data goes into the analytics event as it is:
  // ShowOfferWall with "4" gives "Conversion_OfferWall 4_Success", and empty data leaves the blank
  // directly before "_Success". MicStatus takes "1" as on, and the word "true" counts as off.
  const std::vector<SimulatedCase> cases = {
      {T::Show_Video_Ads, "", "true", "Conversion_VideoAds _Success"},
      {T::Show_Video_Ads, "2", "true", "Conversion_VideoAds 2_Success"},
      {T::Send_Score, "1_350", "GoogleSignIn_true", std::nullopt},
      {T::Send_Achievement, "3", "GoogleSignIn_true", std::nullopt},
      {T::Show_Score, "", "GoogleSignIn_true", std::nullopt},
      {T::Show_Achievement, "", "GoogleSignIn_true", std::nullopt},
      {T::SignIn, "", "true", std::nullopt, true},
      {T::SignOut, "", "true", std::nullopt, false},
      {T::DirectRateApplication, "", "true", std::nullopt},
      {T::ShowOfferWall, "", "true_20", "Conversion_OfferWall _Success"},
      {T::ShowOfferWall, "4", "true_20", "Conversion_OfferWall 4_Success"},
      {T::MicStatus, "1", "true", std::nullopt, false, true},
      {T::MicStatus, "0", "false", std::nullopt, false, false},
      {T::MicStatus, "true", "false", std::nullopt, false, false},
      {T::AlphonsoLink, "", "AlphonsoLink_true", std::nullopt},
      {T::Show_DirectFullScreen_Ads, "2", "true", std::nullopt},  // answered by its own analytics event
      {T::Show_FullScreen_Ads, "3", "true", std::nullopt},
      {T::Hide_Banner_Ads, "", "true", std::nullopt},
      {T::Show_Banner_Top_Ads, "", "true", std::nullopt},
      {T::Show_Banner_Bottom_Ads, "", "true", std::nullopt},
      {T::Send_Flurry, "key", "true", std::nullopt},
      {T::ShowPopup, "Title_Message", "true", std::nullopt},
      {T::LikeOnFacebook, "", "true", std::nullopt},
      {T::FollowOnTwitter, "", "true", std::nullopt},
      {T::ShareApp, "", "true", std::nullopt},
      {T::MoreGames, "", "true", std::nullopt},
      {T::ApplicationQuit, "", "true", std::nullopt},
      {T::ShareScreen, "", "true", std::nullopt},
      {T::GoogleAnalyticsScreen, "HomeScreen", "true", std::nullopt},
      {T::GoogleAnalyticsEvent, "evt", "true", std::nullopt},
      {T::ShareScore, "2_100", "true", std::nullopt},
      {T::sendLiveTileNotify, "", "true", std::nullopt},
      {T::RateApplication, "", std::nullopt, std::nullopt},
      {T::StartLoadingScreen, "", std::nullopt, std::nullopt},
      {T::StopLoadingScreen, "", std::nullopt, std::nullopt},
      {T::InitExternalSDK, "", std::nullopt, std::nullopt},
      {T::Initialize, "", std::nullopt, std::nullopt},  // already initialised: nothing happens
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.type) + " \"" + c.data + "\"");
    ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
    ASSERT_NE(gateway, nullptr);
    gateway->SendRequest(T::Initialize, "");
    // Cleared after Initialize, so that the events counted below come from the request under test.
    gateway->RequestLog().Clear();
    Reply reply;
    // The simulated answer arrives before SendRequest returns, which is why the reply can be
    // checked straight away without stepping the world.
    EXPECT_TRUE(gateway->SendRequest(c.type, c.data, Record(reply)));
    if (c.status) {
      EXPECT_EQ(reply.calls, 1);
      EXPECT_EQ(reply.type, c.type);
      EXPECT_EQ(reply.data, c.data);
      EXPECT_EQ(reply.status, *c.status);
      EXPECT_FALSE(gateway->HasPendingCallBack());
    } else {
      // Accepted but unanswered: SendRequest returned true, yet the callback still waits. It must
      // be used up inside this pass, because it refers to the Reply that ends with it.
      EXPECT_EQ(reply.calls, 0);
      EXPECT_TRUE(gateway->HasPendingCallBack());
      // Consume it so the next case starts clean.
      gateway->Receiver("done");
    }
    auto events = RequestsOfType(*gateway, T::GoogleAnalyticsEvent);
    // The log holds the request under test as well as any event sent afterwards. For the "evt" row
    // the list is {"evt"} and becomes empty here, so the check below still means "no further
    // event".
    if (c.type == T::GoogleAnalyticsEvent) events.erase(events.begin());  // the request itself
    if (c.analytics) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0], *c.analytics);
    } else if (c.type != T::Show_FullScreen_Ads && c.type != T::Show_DirectFullScreen_Ads) {
      // The two full-screen ad types are left out of this check because they do log an event, an
      // impression, which the next test compares by its text.
      EXPECT_TRUE(events.empty());
    }
    if (c.type == T::SignIn || c.type == T::SignOut) {
      EXPECT_EQ(gateway->IsUserSignedIn(), c.signedIn);
    }
    if (c.type == T::MicStatus) {
      EXPECT_EQ(gateway->IsMicOn(), c.micOn);
    }
  }
}

// The request data becomes the end of the event name, so "2" gives "AdImpressions_Interstetial_2".
// No callback is passed, which shows that the impression does not depend on a reply being
// delivered, unlike the conversion event of a video ad.
TEST_F(BridgeReplies, FullScreenAdsSendTheirImpressionEvent) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Show_DirectFullScreen_Ads, "2");
  gateway->SendRequest(T::Show_FullScreen_Ads, "3");
  EXPECT_EQ(RequestsOfType(*gateway, T::GoogleAnalyticsEvent),
            (std::vector<std::string>{"AdImpressions_Interstetial_2", "AdImpressions_Interstetial_3"}));
}

// A reply that finds no callback is dropped before it can have side effects: the sign-in flag
// stays off and the video ad logs no conversion event. The request itself is still carried out, as
// the single rate-app line shows.
TEST_F(BridgeReplies, RequestsWithoutCallbackAnswerNobody) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Show_Video_Ads, "");
  gateway->SendRequest(T::SignIn, "");
  gateway->SendRequest(T::ShowPopup, "a_b");
  gateway->SendRequest(T::DirectRateApplication, "");
  EXPECT_FALSE(gateway->IsUserSignedIn());  // the sign-in reply found no callback and changed nothing
  EXPECT_EQ(testsupport::CountLogged("Default Case"), 0);
  EXPECT_EQ(testsupport::CountLogged("Direct Rate App Called"), 1);
  EXPECT_TRUE(RequestsOfType(*gateway, T::GoogleAnalyticsEvent).empty());
}

TEST_F(BridgeReplies, EditorModeLinesNameEveryRequest) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Send_Score, "1_350");
  gateway->SendRequest(T::InitExternalSDK, "");
  EXPECT_EQ(testsupport::CountLogged(".....Editor Mode....Send_Score 1_350"), 1);
  // The line is made of the mode text, the request name, a blank and the data, so a request with
  // empty data ends in a blank.
  EXPECT_EQ(testsupport::CountLogged(".....Editor Mode....InitExternalSDK "), 1);
  EXPECT_EQ(testsupport::CountLogged("External SDKs Initialised"), 1);
}

// The pending slot has to be free before the outer callback runs. The request sent from inside
// then gets its own answer, and the outer callback is not called a second time by it.
TEST_F(BridgeReplies, CallbackSendingAnotherRequestGetsBothReplies) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  Reply inner;
  int outerCalls = 0;
  gateway->SendRequest(T::Show_Video_Ads, "", [&](eEXTERNAL_REQ_TYPE, const std::string&, const std::string& status) {
    ++outerCalls;
    EXPECT_EQ(status, "true");
    gateway->SendRequest(T::MicStatus, "1", Record(inner));
  });
  EXPECT_EQ(outerCalls, 1);
  EXPECT_EQ(inner.calls, 1);
  EXPECT_EQ(inner.type, T::MicStatus);
  EXPECT_EQ(inner.status, "true");
  // The order matters: the conversion event of the video ad is logged after its callback has
  // returned, hence behind "MicStatus 1". It still names the video ad with its empty data, so the
  // nested request must not disturb the type and data of the outer one.
  EXPECT_EQ(testsupport::Requests(*gateway),
            (std::vector<std::string>{"Show_Video_Ads ", "MicStatus 1", "GoogleAnalyticsEvent Conversion_VideoAds _Success"}));
}

// ---- the reply protocol, with a native side that answers later --------------------------

class ReplyProtocol : public testsupport::WorldTest {
 protected:
  // The factory has to be in place before Instance() is called for the gateway, or the tests would
  // meet one that answers by itself.
  void SetUp() override {
    WorldTest::SetUp();
    ExternalInterfaceHandler::sGatewayFactory = [](engine::GameObject& host) -> ExternalInterfaceHandler* {
      return host.addComponent<QuietGateway>();
    };
    gateway = ExternalInterfaceHandler::Instance();
    // Checks that the factory was really used. A fatal failure in SetUp makes the test framework
    // skip the test body, so no test runs on the wrong gateway.
    ASSERT_NE(dynamic_cast<QuietGateway*>(gateway), nullptr);
  }
  ExternalInterfaceHandler* gateway = nullptr;
};

// One pending request and one raw reply. The "reply" text is what goes into Receiver, "status" is
// what the callback must be given, and the before and after flags are the state set up and the
// state expected.
struct ProtocolCase {
  eEXTERNAL_REQ_TYPE pending;
  std::string data;
  std::string reply;
  std::string status;
  std::optional<std::string> analytics;
  // A row that leaves these out claims that both flags start off and that the reply keeps them
  // off.
  bool signedInBefore = false, signedInAfter = false;
  bool micBefore = false, micAfter = false;
};

TEST_F(ReplyProtocol, RepliesReachThePendingCallback) {
  // A reply is cut apart just when its prefix belongs to the pending request. "OfferWall_true_20"
  // reaches ShowOfferWall as "true_20" and counts as a success; an amount of 0 or a missing one,
  // which gives "true_", counts as failed. With "VideoAds_true" the same request gets the whole
  // text and logs no event. The sign-in flag moves on "true" alone: "GoogleSignIn_false" leaves a
  // signed-in user signed in, for SignIn and SignOut alike.
  const std::vector<ProtocolCase> cases = {
      {T::SignIn, "", "GoogleSignIn_true", "true", std::nullopt, false, true},
      {T::SignIn, "", "GoogleSignIn_false", "false", std::nullopt, true, true},
      {T::SignIn, "", "GoogleSignIn_cancelled", "cancelled", std::nullopt, false, false},
      {T::SignOut, "", "GoogleSignIn_true", "true", std::nullopt, true, false},
      {T::SignOut, "", "GoogleSignIn_false", "false", std::nullopt, true, true},
      {T::SignIn, "", "GoogleSignIn", "", std::nullopt, true, true},  // short reply: empty status, no change
      {T::SignIn, "", "OptOutOn", "OptOutOn"},
      {T::SignIn, "", "OptOutOff", "OptOutOff"},
      {T::SignIn, "", "PrivacyPolicy", "PrivacyPolicy"},
      {T::SignIn, "", "MicStatus_true", "MicStatus_true"},  // another request's prefix: whole, no flag
      {T::ShowOfferWall, "1", "OfferWall_true_20", "true_20", "Conversion_OfferWall 1_Success"},
      {T::ShowOfferWall, "1", "OfferWall_true_0", "true_0", "Conversion_OfferWall 1_Failed"},
      {T::ShowOfferWall, "", "OfferWall_false_20", "false_20", "Conversion_OfferWall _Failed"},
      {T::ShowOfferWall, "1", "OfferWall_true", "true_", "Conversion_OfferWall 1_Failed"},
      {T::ShowOfferWall, "1", "VideoAds_true", "VideoAds_true", std::nullopt},
      {T::Show_Video_Ads, "", "VideoAds_true", "true", "Conversion_VideoAds _Success"},
      {T::Show_Video_Ads, "2", "VideoAds_false", "false", "Conversion_VideoAds 2_Failed"},
      {T::Show_Video_Ads, "2", "VideoAds", "", "Conversion_VideoAds 2_Failed"},
      {T::MicStatus, "1", "MicStatus_true", "true", std::nullopt, false, false, false, true},
      {T::MicStatus, "0", "MicStatus_false", "false", std::nullopt, false, false, true, false},
      {T::Send_Score, "1_5", "GoogleSignIn_true", "GoogleSignIn_true", std::nullopt, false, false},
      {T::DirectRateApplication, "", "true", "true"},
      {T::AlphonsoLink, "", "AlphonsoLink_true", "AlphonsoLink_true"},
      {T::ShowPopup, "a_b", "a__b_", "a__b_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.pending) + " <- \"" + c.reply + "\"");
    // Put the flags where the case starts.
    gateway->SendRequest(T::SignIn, "", [](auto, auto&, auto&) {});
    // The sign-in flag is moved through the protocol itself. "GoogleSignIn_x" changes nothing and
    // merely uses up the callback registered above.
    gateway->Receiver(c.signedInBefore ? "GoogleSignIn_true" : "GoogleSignIn_x");
    if (!c.signedInBefore) {
      // Clears a flag left on by an earlier row. The empty callback is needed, since a reply with
      // nothing pending is dropped and the flag would stay as it was.
      gateway->SendRequest(T::SignOut, "", [](auto, auto&, auto&) {});
      gateway->Receiver("GoogleSignIn_true");
    }
    gateway->SetMicStatus(c.micBefore ? "true" : "false");
    // Forgets the requests that set up the flags, so the log holds this row's traffic alone.
    gateway->RequestLog().Clear();

    Reply reply;
    gateway->SendRequest(c.pending, c.data, Record(reply));
    gateway->Receiver(c.reply);
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.type, c.pending);
    EXPECT_EQ(reply.data, c.data);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(gateway->IsUserSignedIn(), c.signedInAfter);
    EXPECT_EQ(gateway->IsMicOn(), c.micAfter);
    auto events = RequestsOfType(*gateway, T::GoogleAnalyticsEvent);
    if (c.analytics) EXPECT_EQ(events, std::vector<std::string>{*c.analytics});
    else EXPECT_TRUE(events.empty());
    // Consumed: a second reply reaches nobody.
    gateway->Receiver(c.reply);
    // The count would be 2 if the callback stayed registered after its first use.
    EXPECT_EQ(reply.calls, 1);
  }
}

// With no callback pending the text is not even looked at for its flags: neither the sign-in nor
// the microphone flag moves, and no analytics request is logged.
TEST_F(ReplyProtocol, ReplyWithoutPendingCallbackIsDroppedWhole) {
  gateway->Receiver("GoogleSignIn_true");
  gateway->Receiver("MicStatus_true");
  gateway->Receiver("VideoAds_true");
  EXPECT_FALSE(gateway->IsUserSignedIn());
  EXPECT_FALSE(gateway->IsMicOn());
  EXPECT_TRUE(gateway->RequestLog().Records().empty());
}

// There is one slot for a pending callback, not one for each request type. The second request
// takes it over, so the sign-in reply goes to the second callback and the late video reply finds
// the slot empty.
TEST_F(ReplyProtocol, LaterCallbackReplacesThePendingOne) {
  Reply first, second;
  gateway->SendRequest(T::Show_Video_Ads, "1", Record(first));
  gateway->SendRequest(T::SignIn, "", Record(second));
  gateway->Receiver("GoogleSignIn_true");
  gateway->Receiver("VideoAds_true");
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.status, "true");
  EXPECT_TRUE(gateway->IsUserSignedIn());
}

// A request without a callback must leave the slot alone, including the type and data stored with
// it. If Send_Score replaced the type, the reply would be read as one to Send_Score: it would
// arrive whole and the sign-in flag would stay off.
TEST_F(ReplyProtocol, RequestWithoutCallbackKeepsThePendingOne) {
  Reply reply;
  gateway->SendRequest(T::SignIn, "", Record(reply));
  gateway->SendRequest(T::Send_Score, "1_40");
  EXPECT_EQ(gateway->PendingRequestType(), T::SignIn);
  gateway->Receiver("GoogleSignIn_true");
  EXPECT_EQ(reply.calls, 1);
  EXPECT_EQ(reply.type, T::SignIn);
  EXPECT_EQ(reply.data, "");
  EXPECT_TRUE(gateway->IsUserSignedIn());
}

// Receiver must empty the slot before it runs the callback. Emptying it afterwards would throw
// away the video request that the callback has just registered.
TEST_F(ReplyProtocol, CallbackMayRegisterTheNextOneFromInside) {
  Reply second;
  int firstCalls = 0;
  gateway->SendRequest(T::SignIn, "", [&](eEXTERNAL_REQ_TYPE, const std::string&, const std::string&) {
    ++firstCalls;
    gateway->SendRequest(T::Show_Video_Ads, "3", Record(second));
  });
  gateway->Receiver("GoogleSignIn_true");
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(second.calls, 0);  // its own reply comes later
  EXPECT_TRUE(gateway->HasPendingCallBack());
  gateway->Receiver("VideoAds_true");
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.data, "3");
  EXPECT_EQ(second.status, "true");
}

// Messages are found by the text of the method name, and the result tells whether the name was
// known. Most calls are checked through the state they change; an unknown name gives false and one
// log line that repeats it.
TEST_F(ReplyProtocol, NativeMessagesAreDeliveredByMethodName) {
  Reply reply;
  gateway->SendRequest(T::MicStatus, "1", Record(reply));
  EXPECT_TRUE(gateway->DeliverNativeMessage("Receiver", "MicStatus_true"));
  EXPECT_EQ(reply.status, "true");
  EXPECT_TRUE(gateway->DeliverNativeMessage("SetExternalPreferences", "3"));
  EXPECT_EQ(gateway->BuildType(), eEXTERNAL_Build_Type::CustomWithQuit);
  EXPECT_TRUE(gateway->DeliverNativeMessage("SetDefaultCurrency", "250"));
  EXPECT_EQ(gateway->mDefaultCurrencyValue, 250);
  EXPECT_TRUE(gateway->DeliverNativeMessage("SetMainActivityClassName", "com.example.Main"));
  // This member is static, so the value belongs to the class and not to the gateway object that
  // received the message.
  EXPECT_EQ(ExternalInterfaceHandler::mstrMainActivityClassName, "com.example.Main");
  EXPECT_TRUE(gateway->DeliverNativeMessage("ScreenShotPath", "/data/shot.png"));
  EXPECT_EQ(gateway->ScreenshotPath(), "/data/shot.png");
  EXPECT_TRUE(gateway->DeliverNativeMessage("SetMicStatus", "false"));
  EXPECT_FALSE(gateway->IsMicOn());
  EXPECT_TRUE(gateway->DeliverNativeMessage("SetAlphansoStates", "1"));
  EXPECT_FALSE(gateway->DeliverNativeMessage("NoSuchMethod", "x"));
  EXPECT_EQ(testsupport::CountLogged("ExternalInterfaceHandler: no message named NoSuchMethod"), 1);
}

struct ConfigCase {
  std::string text;
  std::optional<int> value;  // nothing: rejected
};

// The whole text must be one integer that fits an int. Blanks around it and a plus sign are
// accepted; a fraction, trailing letters, a lone minus and 99999999999, which is above 2147483647,
// are refused.
TEST_F(ReplyProtocol, ConfigurationMessagesTakeIntegersOnly) {
  const std::vector<ConfigCase> cases = {
      {"4", 4}, {" 6 ", 6}, {"+2", 2}, {"0", 0}, {"abc", std::nullopt}, {"", std::nullopt},
      {"2.5", std::nullopt}, {"3x", std::nullopt}, {"99999999999", std::nullopt}, {"-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // Start values that no row uses, so a refused text can be told from an accepted one: the old 5
    // and 1000 must still be there afterwards.
    gateway->SetExternalPreferences("5");
    gateway->SetDefaultCurrency("1000");
    // Forgets earlier lines, so the counts of 1 below belong to this row.
    engine::log::clearRecent();
    gateway->SetExternalPreferences(c.text);
    gateway->SetDefaultCurrency(c.text);
    if (c.value) {
      EXPECT_EQ(static_cast<int>(gateway->BuildType()), *c.value);
      EXPECT_EQ(gateway->mDefaultCurrencyValue, *c.value);
    } else {
      EXPECT_EQ(gateway->BuildType(), eEXTERNAL_Build_Type::FreeWithOutIAP);
      EXPECT_EQ(gateway->mDefaultCurrencyValue, 1000);
      EXPECT_EQ(testsupport::CountLogged(".....Received wrong format for Build Type......."), 1);
      EXPECT_EQ(testsupport::CountLogged(".....Received wrong format for default Currency......."), 1);
    }
  }
}

TEST_F(ReplyProtocol, MicrophoneSwitchesOnOnlyForTrue) {
  for (const std::string text : {"True", "1", "yes", ""}) {
    // Switched on before each text, because a wrong text must turn the flag off. Starting from
    // off, a text that was simply ignored would pass too.
    gateway->SetMicStatus("true");
    gateway->SetMicStatus(text);
    EXPECT_FALSE(gateway->IsMicOn()) << text;
  }
  gateway->SetMicStatus("true");
  EXPECT_TRUE(gateway->IsMicOn());
}

}  // namespace
