// The payment sign-in and the wallet hand-off's own rules, without a server: the query
// parameters of a deep link, the PKCE pair, which links may continue a sign-in (and only once),
// the amounts the hand-off takes, and the cooldown's countdown text.
#include "online/cash_out.h"
#include "online/online_settings.h"
#include "online/zbd_login_controller.h"

#include "engine/core/world.h"
#include "engine/platform/native_messages.h"

#include <gtest/gtest.h>

#include <set>

// Exercises the static helpers of ZBDLoginController directly, then whole sign-ins on a stage with
// no backend behind it, and last the wallet's amount parser, its native messages and the cooldown
// text. A sign-in runs from StartLogin, which stores a state and a verifier in the world's
// preferences, to ContinueLogin, which takes a link only if it carries that state. The online
// settings are shared by the process, so the stage puts them back to their defaults when it ends.
TEST(PaymentSignIn, QueryParametersArePairsMatchedByWholeNameAndDecoded) {
  struct Case {
    const char* url;
    const char* name;
    const char* want;  // nullptr: no value
  };
  // The value ends at the next & or at #, and the first of two equal names wins. Names match
  // without regard to case but as a whole, so error_code and mycode are not code. A name with no
  // value gives an empty text, which differs from no answer at all, and a malformed percent
  // sequence is kept as it stands.
  const Case cases[] = {
      {"hoopvane://zbd-login?error_code=9&code=abc", "code", "abc"},
      {"hoopvane://zbd-login?error_code=9", "code", nullptr},
      {"hoopvane://zbd-login?CODE=XyZ&state=s", "code", "XyZ"},
      {"hoopvane://zbd-login?code=a%2Bb%3D%26c&state=1", "code", "a+b=&c"},
      {"hoopvane://zbd-login?state=two+words", "state", "two words"},
      {"hoopvane://zbd-login?code=&state=1", "code", ""},
      {"hoopvane://zbd-login?code", "code", ""},
      {"hoopvane://zbd-login?code=abc#state=evil", "state", nullptr},
      {"hoopvane://zbd-login?x=1&code=first&code=second", "code", "first"},
      {"hoopvane://zbd-login?bad=%zz%4", "bad", "%zz%4"},
      {"hoopvane://zbd-login/code=abc", "code", nullptr},
      {"hoopvane://zbd-login?state=s&mycode=1", "code", nullptr},
  };
  for (const Case& c : cases) {
    auto v = ZBDLoginController::getParam(c.url, c.name);
    if (c.want == nullptr) {
      // The streamed *v is evaluated only if the check fails, which is just when v holds a value.
      EXPECT_FALSE(v) << c.url << " gave " << *v;
    } else {
      ASSERT_TRUE(v) << c.url;
      EXPECT_EQ(*v, c.want) << c.url;
    }
  }
  // The padding alone reaches the limit, so the link is over it and is refused whole, even though
  // the wanted parameter comes first.
  const std::string huge = "hoopvane://zbd-login?code=abc&pad=" + std::string(kMaxDeepLinkBytes, 'x');
  EXPECT_FALSE(ZBDLoginController::getParam(huge, "code"));
}

TEST(PaymentSignIn, VerifierAndChallengeFollowS256) {
  // Digest worked out apart from the game (SHA-256, URL-safe Base64 without fill).
  EXPECT_EQ(ZBDLoginController::ChallengeOf("dBjftJeZ4CVP-mJ92K1sGAhCGbVPoUbLMNQYaNUa-oH0"),
            "RMH3orU8DDyhJaCBMMXKIKCqMMJkn3XsYIO1D-1SxYM");
  // These two bytes give +/8= in ordinary Base64, so they show both replaced characters and the
  // dropped fill at once.
  EXPECT_EQ(ZBDLoginController::Base64Url("\xfb\xff"), "-_8");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    auto [verifier, challenge] = ZBDLoginController::GeneratePKCE();
    // 43 characters is the shortest verifier that RFC 7636 allows. The challenge has the same
    // length because a 32-byte SHA-256 digest takes 43 characters without fill.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_EQ(challenge.size(), 43u);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(challenge, ZBDLoginController::ChallengeOf(verifier));
    // insert reports false for a value already in the set, so a repeated verifier fails here.
    EXPECT_TRUE(seen.insert(verifier).second);
  }
  const std::string guid = ZBDLoginController::NewGuid();
  ASSERT_EQ(guid.size(), 36u);
  // In the 8-4-4-4-12 layout, position 14 holds the version digit, and 4 marks a random
  // identifier.
  EXPECT_EQ(guid[14], '4');
  EXPECT_NE(guid, ZBDLoginController::NewGuid());
}

namespace {
struct SignInStage {
  engine::World world;
  ZBDLoginController* zbd = nullptr;
  SignInStage() {
    OnlineSettings::current() = OnlineSettings{};
    OnlineSettings::current().backendUrl = "http://127.0.0.1:9";
    zbd = world.createObject("ZBD")->addComponent<ZBDLoginController>();
    zbd->redirectUrl = "hoopvane://zbd-login";
    // The space and the ampersand are there to show that the value is encoded; left raw, the
    // ampersand would split it into two parameters.
    zbd->clientId = "client id&x";
    // The slash at the end must not be doubled when the path is added, as the address checked
    // below shows.
    zbd->baseUrl = "http://127.0.0.1:9/";
  }
  ~SignInStage() { OnlineSettings::current() = OnlineSettings{}; }
  std::string state() { return world.prefs().getString(kZbdStateKey); }
};
}  // namespace

TEST(PaymentSignIn, OnlyTheRedirectWithTheLiveStateContinuesAndOnlyOnce) {
  SignInStage s;
  s.zbd->StartLogin();
  const std::string first = s.state();
  ASSERT_FALSE(first.empty());
  const std::string url = s.zbd->LastAuthorizeUrl();
  // rfind with position 0 compares the beginning only, because the challenge that follows differs
  // each time.
  EXPECT_EQ(url.rfind("http://127.0.0.1:9/v0/oauth2/authorize?redirect_uri=hoopvane%3A%2F%2Fzbd-login&scope=user&"
                      "client_id=client%20id%26x&response_type=code&code_challenge=",
                      0),
            0u)
      << url;
  EXPECT_NE(url.find("&code_challenge_method=S256&state=" + first), std::string::npos);
  // A second sign-in replaces the first: only its state is good.
  s.zbd->StartLogin();
  const std::string second = s.state();
  EXPECT_NE(first, second);

  struct Case {
    std::string link;
    const char* why;
  };
  // Each link but the last three or so wants a different part broken: prefix, host, query, state
  // or length. Those carrying the live state show that a right state does not make up for a wrong
  // address or an oversized link.
  const Case refused[] = {
      {"https://evil.example/?redirect=hoopvane://zbd-login?code=c&state=" + second, "foreign prefix"},
      {"hoopvane://zbd-login.evil.example?code=c&state=" + second, "longer host"},
      {"hoopvane://zbd-login", "no query"},
      {"hoopvane://zbd-login?code=c&state=" + first, "an older sign-in's state"},
      {"hoopvane://zbd-login?code=c&state=", "empty state"},
      {"hoopvane://zbd-login?code=c", "no state"},
      {"hoopvane://zbd-login?code=c&state=" + second + "&pad=" + std::string(kMaxDeepLinkBytes, 'p'), "huge"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(s.zbd->ContinueLogin(c.link)) << c.why;
    EXPECT_EQ(s.state(), second) << c.why << ": a refused link leaves the sign-in as it was";
  }
  // The right link goes on once; the same link again finds nothing to continue.
  const std::string good = "hoopvane://zbd-login?code=c1&state=" + second;
  // True means that the code exchange has begun, not that it succeeded, so LoggedIn is still false
  // below. The stored state and verifier are removed at this point, which is why the second try
  // finds nothing.
  EXPECT_TRUE(s.zbd->ContinueLogin(good));
  EXPECT_TRUE(s.state().empty());
  EXPECT_TRUE(s.world.prefs().getString(kZbdVerifierKey).empty());
  EXPECT_FALSE(s.zbd->ContinueLogin(good));
  EXPECT_FALSE(s.zbd->LoggedIn);
}

TEST(PaymentSignIn, AnErrorFromTheServiceEndsTheSignInWithItsText) {
  SignInStage s;
  s.zbd->StartLogin();
  const std::string st = s.state();
  // The state is the live one, so the error is believed: the call returns false yet ends the
  // sign-in, unlike a refused link, which leaves it open. The plus signs arrive as spaces in the
  // message.
  EXPECT_FALSE(s.zbd->ContinueLogin("hoopvane://zbd-login?error=access_denied&error_description=The+user+said+no&state=" + st));
  EXPECT_EQ(s.zbd->LastMessage(), "Sign-in failed: The user said no");
  EXPECT_TRUE(s.state().empty());
  EXPECT_FALSE(s.zbd->LoggedIn);
  // The error used up the earlier state, so a new sign-in is needed before the link without a code
  // can be tried.
  s.zbd->StartLogin();
  EXPECT_FALSE(s.zbd->ContinueLogin("hoopvane://zbd-login?state=" + s.state()));
  EXPECT_EQ(s.zbd->LastMessage(), "Sign-in failed: no code came back.");
}

TEST(WalletHandOff, AmountsAreDecimalsWithoutSignExponentOrPrefix) {
  struct Case {
    const char* text;
    int decimals;
    double want;  // < 0: refused
  };
  // The second column is the number of decimals the currency allows: 2.9 passes with six and fails
  // with none, and a seventh decimal is refused rather than rounded. A point needs digits on both
  // sides, and a whole number can still be refused for its size.
  const Case cases[] = {
      {"25", 0, 25},       {"2.9", 6, 2.9},  {"2.9", 0, -1},     {"0.5", 6, 0.5},    {"", 6, -1},
      {"-1", 6, -1},       {"1e9", 6, -1},   {"0x10", 6, -1},    {"abc", 6, -1},     {"1.", 6, -1},
      {".5", 6, -1},       {"1.2.3", 6, -1}, {"1.1234567", 6, -1}, {"1.123456", 6, 1.123456},
      {" 5", 6, -1},       {"5 ", 6, -1},    {"+5", 6, -1},      {"9999999999999", 0, -1},
  };
  for (const Case& c : cases) {
    auto v = ParseWalletAmount(c.text, c.decimals);
    if (c.want < 0) {
      EXPECT_FALSE(v) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(v) << c.text;
      EXPECT_DOUBLE_EQ(*v, c.want) << c.text;
    }
  }
}

TEST(WalletHandOff, AnswersForNoOpenTransferChangeNothing) {
  engine::World world;
  mithdraw* w = world.createObject("mithdraw")->addComponent<mithdraw>();
  engine::platform::postNativeMessage({"mithdraw", "TransactionSuccessful", "tx-1"});
  engine::platform::postNativeMessage({"mithdraw", "TransactionFailed", "no"});
  // The count shows that both messages were delivered, so the unchanged state below is not merely
  // the result of nothing arriving.
  EXPECT_EQ(engine::platform::deliverNativeMessages(), 2u);
  EXPECT_FALSE(w->Pending());
  EXPECT_TRUE(w->LastResult().empty());
}

TEST(CashOutCooldown, RemainingTimeReadsHoursBelowADayAndDaysAbove) {
  engine::World world;
  TimeCashOutMnager* t = world.createObject("Timer")->addComponent<TimeCashOutMnager>();
  // The argument is in milliseconds: 7199 seconds are one second short of two hours.
  EXPECT_EQ(t->GetRemainingTime(7'199'000), "01:59:59");
  EXPECT_EQ(t->GetRemainingTime(59'000), "00:00:59");
  // From a day upwards the three places mean days, hours and minutes, so this is one of each and
  // the seconds are not shown.
  EXPECT_EQ(t->GetRemainingTime(86'400'000 + 3'600'000 + 60'000), "01:01:01");
  EXPECT_EQ(t->GetRemainingTime(-5), "00:00:00");
}
