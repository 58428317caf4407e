// The payment sign-in and the wallet hand-off against the real server on loopback: the browser's
// trip through the sandbox's authorisation (a redirect, not followed), the deep link back, the
// code exchange and the linked account; a hand-off debited before the wallet opens, confirmed
// once, and one refunded when the wallet fails.
#include "online_fixture.h"

#include "online/cash_out.h"
#include "online/online_settings.h"
#include "online/zbd_login_controller.h"

#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/native_messages.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

using json = nlohmann::json;
using namespace onlinetest;

namespace {

// Runs one server function to its end and returns its record. With no reply or an unreadable one,
// the test is marked as failed and the caller gets a record that was not filled from a valid
// reply, so later checks may fail as well. It suits functions whose data is text.
ResponseData Call(BackendClient& c, const std::string& fn, std::optional<json> params) {
  std::optional<ExecuteCloudScriptResult> value;
  std::optional<BackendError> error;
  c.ExecuteCloudScript(
      fn, params, false, [&](const ExecuteCloudScriptResult& r) { value = r; }, [&](const BackendError& e) { error = e; });
  // The callbacks write into this function's locals, so they have to run before it returns.
  EXPECT_TRUE(Drain(c));
  EXPECT_TRUE(value) << fn << ": " << (error ? error->GenerateErrorReport() : "no reply");
  ResponseData d;
  std::string why;
  if (value) {
    EXPECT_TRUE(ReadRecord(value->functionResult, d, why)) << fn << ": " << why;
  }
  return d;
}

// Returns void because gtest's ASSERT macros leave the function with a plain return; they end this
// helper, not the test that called it.
void SignInToBackend(BackendClient& c) {
  bool ok = false;
  c.LoginWithCustomID(true, [&](const LoginResult&) { ok = true; }, [](const BackendError&) {});
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(ok);
}

// What a browser does with the authorisation address: one request, the redirect not followed.
engine::net::HttpResponse Visit(const std::string& url) {
  engine::net::HttpClient http;
  engine::net::HttpResponse out;
  engine::net::HttpRequest r;
  r.url = url;
  // The redirect leads to the app's own scheme, so the test reads its Location header instead of
  // fetching it.
  r.followRedirects = false;
  http.send(r, [&](const engine::net::HttpResponse& resp) { out = resp; });
  EXPECT_TRUE(http.waitAll(10));
  return out;
}

// The backend client and the online settings are shared by the process, while the server and the
// world belong to one stage. The destructor's body runs before the members are destroyed, so the
// client is detached while the server still exists.
struct Stage {
  LiveServer live;
  BackendClient& client = BackendClient::shared();
  engine::World world;
  ZBDLoginController* zbd = nullptr;
  Stage() {
    OnlineSettings::current() = OnlineSettings{};
    OnlineSettings::current().backendUrl = live.url();
    client.configure(live.url(), "device-pay-" + std::to_string(::getpid()));
    // Needs the client already configured with this server's address, which the port chosen at
    // start makes different from run to run.
    SignInToBackend(client);
    zbd = world.createObject("ZBD")->addComponent<ZBDLoginController>();
    zbd->redirectUrl = "hoopvane://zbd-login";
  }
  ~Stage() {
    client.configure("", "");
    OnlineSettings::current() = OnlineSettings{};
  }
};

}  // namespace

TEST(PaymentSignInLive, AuthoriseRedirectBackCodeExchangeAndALinkedAccount) {
  Stage s;
  s.zbd->StartLogin();
  const std::string authorize = s.zbd->LastAuthorizeUrl();
  ASSERT_EQ(authorize.rfind(s.live.url() + "/v0/oauth2/authorize?", 0), 0u) << authorize;

  engine::net::HttpResponse page = Visit(authorize);
  ASSERT_EQ(page.status, 302) << page.body;
  const std::string location = page.header("location");
  ASSERT_EQ(location.rfind("hoopvane://zbd-login?", 0), 0u) << location;
  // The service hands back the state it was given; ContinueLogin compares it with the stored one,
  // so it has to survive the trip unchanged.
  EXPECT_EQ(ZBDLoginController::getParam(location, "state"), s.world.prefs().getString(kZbdStateKey));

  ASSERT_TRUE(s.zbd->ContinueLogin(location));
  // ContinueLogin only starts the exchange; the login state and the account's details are checked
  // after the replies have been handled here.
  ASSERT_TRUE(Drain(s.client));
  EXPECT_TRUE(s.zbd->LoggedIn) << s.zbd->LastMessage();
  EXPECT_FALSE(s.zbd->zbdTag.empty());
  EXPECT_NE(s.zbd->zbdEmail.find('@'), std::string::npos);
  json mirror = s.zbd->Mirror();
  EXPECT_EQ(mirror["payment_linked"], true);
  EXPECT_EQ(mirror["payment_tag"], s.zbd->zbdTag);

  // The account is linked on the server: the cash-out no longer asks for the sign-in.
  ASSERT_EQ(Call(s.client, "addPoint", json{{"amount", 30}}).success, true);
  // The 30 points added just before cover this amount, so a refusal would not be for lack of
  // balance.
  ResponseData paid = Call(s.client, "withdraw", json{{"amount", 30}});
  EXPECT_TRUE(paid.success) << paid.data;
  EXPECT_NE(paid.data, "please login with ZEBEDEE");

  // The same link again: the sign-in it answered is over.
  EXPECT_FALSE(s.zbd->ContinueLogin(location));
}

TEST(PaymentSignInLive, ACodeTheServiceRefusesLeavesThePlayerSignedOut) {
  Stage s;
  s.zbd->StartLogin();
  const std::string state = s.world.prefs().getString(kZbdStateKey);
  // The state is genuine and only the code is invented, so the link is accepted on the device and
  // the refusal comes from the exchange.
  ASSERT_TRUE(s.zbd->ContinueLogin("hoopvane://zbd-login?code=made-up-code&state=" + state));
  ASSERT_TRUE(Drain(s.client));
  EXPECT_FALSE(s.zbd->LoggedIn);
  EXPECT_EQ(s.zbd->LastMessage(), "Sign-in failed. Please try again.");
  ResponseData d = Call(s.client, "withdraw", json{{"amount", 1}});
  // Asks the server itself: the failed exchange left no linked account there either.
  EXPECT_EQ(d.data, "please login with ZEBEDEE");
}

namespace {
// Adds the wallet form and its native bridge to a signed-in stage. The two point at each other,
// and the messages posted later find the bridge by its object's name, mithdraw. The
// scripted-wallet switch is static, so the destructor turns it off again for the tests that
// follow.
struct WalletStage : Stage {
  MainScriptKelvetWallet* form = nullptr;
  mithdraw* bridge = nullptr;
  engine::InputField* amount = nullptr;
  WalletStage() {
    mithdraw::sScriptedWallet = true;
    engine::GameObject* panel = world.createObject("MainScriptKelvetWallet");
    form = panel->addComponent<MainScriptKelvetWallet>();
    engine::GameObject* field = world.createObject("withdrawlAmountInput");
    amount = field->addComponent<engine::InputField>();
    form->withdrawlAmountInput = amount;
    bridge = world.createObject("mithdraw")->addComponent<mithdraw>();
    bridge->mainScriptKelvetWallet = form;
    form->withdrawlObject = bridge;
  }
  ~WalletStage() { mithdraw::sScriptedWallet = false; }
  int points() {
    // Stays -1 if the reply cannot be read, which no expected balance equals.
    int n = -1;
    ParseIntData(Call(client, "getPoints", std::nullopt).data, n);
    return n;
  }
  // Fills in what the form would hold, both the typed text and its numeric value, and then starts
  // the transfer. After Drain the debit has been answered, so Pending tells whether the transfer
  // is open or was refused.
  void handOff(const std::string& text, double value, bool sats) {
    amount->setText(text);
    form->transactedAmount = value;
    MainScriptKelvetWallet::isSatSelected = sats;
    bridge->CheckWalletApp();
    ASSERT_TRUE(Drain(client));
  }
};
}  // namespace

TEST(WalletHandOffLive, DebitedBeforeTheWalletOpensConfirmedOnceOrRefundedOnFailure) {
  WalletStage s;
  ASSERT_TRUE(Call(s.client, "addPoint", json{{"amount", 120}}).success);
  ASSERT_EQ(s.points(), 120);

  // Success: the amount left before the wallet opened; a second answer changes nothing.
  s.handOff("45", 45, true);
  ASSERT_TRUE(s.bridge->Pending()) << s.bridge->LastResult();
  EXPECT_EQ(s.bridge->LastLaunch()["amount"], "45");
  // 120 less 45, although the wallet has not answered yet: the debit does not wait for it.
  EXPECT_EQ(s.points(), 75);
  engine::platform::postNativeMessage({"mithdraw", "TransactionSuccessful", "wallet-tx-1"});
  engine::platform::deliverNativeMessages();
  ASSERT_TRUE(Drain(s.client));
  EXPECT_FALSE(s.bridge->Pending());
  EXPECT_EQ(s.bridge->LastResult(), "successful");
  // The transfer was closed by the success, so a late failure must not refund it; a refund would
  // bring the balance back to 120.
  engine::platform::postNativeMessage({"mithdraw", "TransactionFailed", "late"});
  engine::platform::deliverNativeMessages();
  ASSERT_TRUE(Drain(s.client));
  EXPECT_EQ(s.points(), 75);

  // Failure: the debit comes back, once.
  s.handOff("30", 30, true);
  ASSERT_TRUE(s.bridge->Pending()) << s.bridge->LastResult();
  // Kept now because the transfer is no longer pending once it has failed, and the server is asked
  // about it again below.
  const std::string id = s.bridge->Pending()->id;
  EXPECT_EQ(s.points(), 45);
  engine::platform::postNativeMessage({"mithdraw", "TransactionFailed", "User cancelled"});
  // The same answer twice in one delivery, before the first refund's reply can be handled. One
  // refund gives 45 + 30 = 75; two would give 105.
  engine::platform::postNativeMessage({"mithdraw", "TransactionFailed", "User cancelled"});
  engine::platform::deliverNativeMessages();
  ASSERT_TRUE(Drain(s.client));
  EXPECT_EQ(s.points(), 75);
  EXPECT_EQ(s.bridge->LastResult(), "failed");
  // The server keeps a transfer's refund to one as well.
  EXPECT_FALSE(Call(s.client, "refundWalletTransfer", json{{"transferId", id}}).success);
  EXPECT_EQ(s.points(), 75);

  // More than the server holds: refused there, nothing taken, the wallet never opens.
  s.handOff("500", 500, true);
  EXPECT_FALSE(s.bridge->Pending());
  EXPECT_EQ(s.points(), 75);
  // Only the first word is compared, since the rest may carry the reason.
  EXPECT_EQ(s.bridge->LastResult().rfind("refused", 0), 0u) << s.bridge->LastResult();
}

TEST(WalletHandOffLive, TokensAreDebitedToTheExactFraction) {
  WalletStage s;
  // The server expects seconds, so the fixture's start time in milliseconds is divided by 1000 to
  // agree with its hand-moved clock.
  ResponseData k = Call(s.client, "addKelvet", json{{"score", 5}, {"type", "test"}, {"timestamp", kStartMs / 1000},
                                                   {"isTournamentFee", false}});
  ASSERT_TRUE(k.success) << k.data;
  s.handOff("2.9", 2.9, false);
  ASSERT_TRUE(s.bridge->Pending());
  EXPECT_EQ(s.bridge->Pending()->currency, "KVT");
  std::optional<ExecuteCloudScriptResult> kv;
  // Asked directly instead of through Call, because getKelvet returns its data as a number and
  // Call reads a record whose data must be text.
  s.client.ExecuteCloudScript("getKelvet", std::nullopt, false, [&](const ExecuteCloudScriptResult& r) { kv = r; },
                              [](const BackendError&) {});
  ASSERT_TRUE(Drain(s.client));
  ASSERT_TRUE(kv);
  // 5 less 2.9. Comparing the text leaves no margin, so a remainder such as 2.0999999 would fail.
  EXPECT_EQ(kv->functionResult["dataText"], "2.1");
}
