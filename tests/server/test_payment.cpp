// The payment-service sign-in: OAuth 2.0 authorisation with PKCE S256 in the sandbox, the code
// exchange behind "getUserData", and payouts, in process and through the HTTP provider.
#include <fmt/format.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "db.h"
#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Drives a payment sign-in from end to end against a running server. A test asks authorize() for a
// code tied to a PKCE challenge, then a player's getUserData call trades that code and the
// matching verifier for a linked payment account. authParams and exchange build the two requests,
// and both must carry the same client id and redirect address for the trade to succeed. Refusal
// tests mostly spoil one value of a valid request, then count table rows to show that nothing was
// stored. The last two tests restart the server with a base address, so the payment service is
// reached over HTTP instead.
class Payment : public ServerTest {
protected:
    // Returns a complete, valid request by value, so a test can overwrite one key without touching
    // the rest. The sandbox turns login_hint into the gamertag, which is why "hooper" comes back
    // after the exchange.
    std::map<std::string, std::string> authParams(const Pkce& pkce, const std::string& redirect) {
        return {{"redirect_uri", redirect},     {"scope", "user"},
                {"client_id", settings_.paymentClientId}, {"response_type", "code"},
                {"code_challenge", pkce.challenge},       {"code_challenge_method", "S256"},
                {"state", "7d0c6f0e-2a7b-4d0e-9a59-0c4a4b2f9d11"}, {"login_hint", "hooper"}};
    }
    // Carries the verifier whose SHA-256 hash was sent earlier as the challenge; the service can
    // then tell that both requests come from the same client. The client secret is not part of
    // this body, it is a server setting.
    json exchange(const std::string& code, const std::string& verifier, const std::string& redirect) {
        return {{"client_id", settings_.paymentClientId},
                {"code_verifier", verifier},
                {"grant_type", "authorization_code"},
                {"redirect_uri", redirect},
                {"code", code}};
    }
};

TEST_P(Payment, AuthorizeRedirectsWithCodeAndStateToLoopbackOrTheRegisteredAddress) {
    Pkce pkce = makePkce();
    // Loopback is accepted in its three spellings with differing ports and paths, because a
    // desktop client listens on whatever port it gets. The last entry is the registered address
    // with its own scheme.
    for (std::string redirect : {"http://127.0.0.1:49152/zbd", "http://localhost:8080/", "http://[::1]:1/cb",
                                 "hoopvane://zbd-login"}) {
        SCOPED_TRACE(redirect);
        Authorization a = authorize(server_->port(), authParams(pkce, redirect));
        ASSERT_EQ(a.status, 302) << a.reply.raw;
        // rfind with position 0 looks only at the start of the text, so 0 means the location
        // begins with the exact redirect address and has the code as its first parameter.
        EXPECT_EQ(a.location.rfind(redirect + "?code=", 0), 0u) << a.location;
        EXPECT_EQ(a.query["state"], "7d0c6f0e-2a7b-4d0e-9a59-0c4a4b2f9d11");
        EXPECT_EQ(a.query["code"].size(), 43u);
    }
}

TEST_P(Payment, AuthorizeRefusesWhatTheClientMayNotAsk) {
    Pkce pkce = makePkce();
    struct Case {
        const char* name;
        const char* key;
        std::string value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"ForeignRedirect", "redirect_uri", "https://evil.example/cb", "invalid_request"},
        {"LookalikeLoopback", "redirect_uri", "http://localhost.evil.example/cb", "invalid_request"},
        {"LoopbackUserInfo", "redirect_uri", "http://127.0.0.1:80@evil.example/", "invalid_request"},
        {"UnknownClient", "client_id", "someone-else", "unauthorized_client"},
        {"ImplicitFlow", "response_type", "token", "unsupported_response_type"},
        {"PlainChallenge", "code_challenge_method", "plain", "invalid_request"},
        {"ShortChallenge", "code_challenge", "abc", "invalid_request"},
        {"OtherScope", "scope", "wallet", "invalid_scope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto params = authParams(pkce, "http://127.0.0.1:5555/cb");
        // The key is already in the map, so this replaces one value and leaves the other seven
        // valid; the expected error can only come from this change.
        params[c.key] = c.value;
        Authorization a = authorize(server_->port(), params);
        EXPECT_EQ(a.status, 400);
        EXPECT_EQ(a.reply.body.value("error", ""), c.error) << a.reply.raw;
        // The refusal has to be answered directly. A redirect would carry the browser to an
        // address that was just rejected.
        EXPECT_TRUE(a.location.empty());
    }
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM sandbox_codes"), 0);
}

TEST_P(Payment, TheCodeIsExchangedOnceWithTheRightVerifierRedirectAndInTime) {
    Client c = player("device-zbd");
    Pkce pkce = makePkce();
    const std::string redirect = "http://127.0.0.1:5555/cb";
    Authorization a = authorize(server_->port(), authParams(pkce, redirect));
    ASSERT_EQ(a.status, 302);
    const std::string code = a.query["code"];

    // The verifier comes from a new pair, so it is well formed but does not hash to the challenge
    // behind this code. The same code is used again below, so a failed attempt must not use it up.
    Reply wrongVerifier = c.call("getUserData", exchange(code, makePkce().verifier, redirect));
    EXPECT_EQ(wrongVerifier.status, 400);
    EXPECT_EQ(wrongVerifier.body["error"], "PaymentSignInFailed");
    EXPECT_NE(wrongVerifier.body["message"].get<std::string>().find("code_verifier"), std::string::npos);
    // Only the port differs, 5556 against 5555. Authorisation takes loopback ports freely, but the
    // exchange must repeat the very address the code was issued for.
    Reply wrongRedirect = c.call("getUserData", exchange(code, pkce.verifier, "http://127.0.0.1:5556/cb"));
    EXPECT_EQ(wrongRedirect.status, 400);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM payment_accounts"), 0);

    Reply ok = c.call("getUserData", exchange(code, pkce.verifier, redirect));
    ASSERT_EQ(ok.status, 200) << ok.raw;
    EXPECT_EQ(ok.body["functionResult"], json({{"type", "getUserData"},
                                               {"success", true},
                                               {"data", {{"email", "hooper@sandbox.invalid"}, {"gamertag", "hooper"}}}}));

    // This repeats the request that has just succeeded, so its earlier use is the only reason left
    // to refuse it.
    Reply replay = c.call("getUserData", exchange(code, pkce.verifier, redirect));
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.body["error"], "PaymentSignInFailed");

    // A code not used within ten minutes expires.
    Authorization late = authorize(server_->port(), authParams(pkce, redirect));
    // 600,001 ms is one past the ten minutes. The test clock is moved, so nothing really waits,
    // and the code must be issued before this step.
    clock_->advance(10 * 60 * 1000 + 1);
    EXPECT_EQ(c.call("getUserData", exchange(late.query["code"], pkce.verifier, redirect)).status, 400);
}

TEST_P(Payment, APaymentAccountBelongsToOnePlayer) {
    Client first = player("device-first");
    Client second = player("device-second");
    linkPaymentAccount(first, "shared_tag");
    Pkce pkce = makePkce();
    auto params = authParams(pkce, "http://127.0.0.1:5555/cb");
    // The hint makes the second player's sign-in resolve to the gamertag the first player already
    // holds.
    params["login_hint"] = "shared_tag";
    Authorization a = authorize(server_->port(), params);
    Reply r = second.call("getUserData", exchange(a.query["code"], pkce.verifier, "http://127.0.0.1:5555/cb"));
    // The code, verifier and address are all right here, so the answer is a conflict, 409, and not
    // the 400 of a failed exchange.
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.body["error"], "PaymentAccountInUse");
    // The conflict must leave the second player without a linked account, so a withdrawal still
    // asks for the sign-in.
    EXPECT_EQ(second.call("withdraw", {{"amount", 10}}).body["functionResult"]["data"], "please login with ZEBEDEE");
    // The first player may sign in again, also with another account.
    linkPaymentAccount(first, "other_tag");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM payment_accounts WHERE gamertag = 'other_tag'"), 1);
}

TEST_P(Payment, SandboxPayoutsNeedTheClientSecret) {
    httplib::Client http("127.0.0.1", server_->port());
    auto res = http.Post("/v0/payouts", {{"apikey", "guess"}}, R"({"gamertag":"x","amount":5,"reference":"r1"})",
                         "application/json");
    // The result is empty when no HTTP answer arrived, so it is checked before it is dereferenced.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM sandbox_payouts"), 0);
}

// The game's server talks to a payment service at a base address; here that service is a second
// server's sandbox, so the whole exchange and the payouts cross HTTP.
TEST_P(Payment, AProviderAtABaseAddressIsUsedThroughTheSameInterface) {
    Settings providerSettings = baseSettings();
    // The provider gets a database file of its own, SQLite for both backends, so rows found there
    // were written by the provider and not by the game's server.
    providerSettings.db = "sqlite:" + (dir_ / "provider.db").string();
    providerSettings.paymentClientSecret = "provider-secret-0123456789";
    auto provider = EmbeddedServer::start(providerSettings);
    // The provider has to be running first, since its address goes into these settings. The secret
    // must be the same on both sides, or the provider would refuse the calls.
    restart([&](Settings& s) {
        s.paymentBaseUrl = provider->baseUrl() + "/";
        s.paymentClientSecret = "provider-secret-0123456789";
    });
    EXPECT_EQ(client().get("/v0/oauth2/authorize").status, 404);  // this server no longer plays the provider

    Client c = player("device-remote");
    c.call("addPoint", {{"amount", 60}});
    Pkce pkce = makePkce();
    // The player authorises at the provider's port, while the exchange below goes to the game's
    // server, which has to pass it on.
    Authorization a = authorize(provider->port(), authParams(pkce, "http://127.0.0.1:5555/cb"));
    ASSERT_EQ(a.status, 302);
    Reply linked = c.call("getUserData", exchange(a.query["code"], pkce.verifier, "http://127.0.0.1:5555/cb"));
    ASSERT_EQ(linked.status, 200) << linked.raw;
    EXPECT_EQ(linked.body["functionResult"]["data"]["gamertag"], "hooper");
    Reply paid = c.call("withdraw", {{"amount", 60}});
    EXPECT_TRUE(paid.body["functionResult"]["success"].get<bool>()) << paid.raw;
    auto conn = db::openDatabase(providerSettings.db)->connect();
    // A sum of 60 shows that the payout arrived and was booked once; a repeated one would give
    // 120.
    EXPECT_EQ(conn->exec("SELECT SUM(amount) FROM sandbox_payouts WHERE gamertag = 'hooper'").rows.at(0).i64(0), 60);

    // No log line of either server holds the secret, a ticket, the code or the verifier.
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("provider-secret-0123456789"), std::string::npos) << line;
        EXPECT_EQ(line.find(c.ticket()), std::string::npos) << line;
        EXPECT_EQ(line.find(a.query["code"]), std::string::npos) << line;
        EXPECT_EQ(line.find(pkce.verifier), std::string::npos) << line;
    }
    provider->stop();
}

// Requests waiting on a slow payment service step aside: however many wait (more than the
// threads that poll at a time), other connections are still served at once.
TEST_P(Payment, RequestsWaitingOnASlowPaymentServiceLeaveTheOthersServed) {
    httplib::Server slow;
    // Each handler sleeps on a thread of this pool, so the pool must be larger than the number of
    // waiting calls, or they would queue here. httplib takes ownership of the pointer.
    slow.new_task_queue = [] { return new httplib::ThreadPool(64); };
    slow.Post("/v0/oauth2/token", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.status = 400;
        res.set_content(R"({"error":"invalid_grant","error_description":"too slow"})", "application/json");
    });
    const int slowPort = slow.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { slow.listen_after_bind(); });
    restart([&](Settings& s) {
        s.paymentBaseUrl = fmt::format("http://127.0.0.1:{}/", slowPort);
        s.paymentClientSecret = "slow-secret-0123456789";
        s.threads = 64;
    });
    // With 8 hardware threads this gives 12 calls, with 2 it gives 8. hardware_concurrency may
    // return 0, and the lower bound of 4 covers that.
    const int waiting = std::max(4, static_cast<int>(std::thread::hardware_concurrency())) + 4;
    std::vector<Client> players;
    players.reserve(static_cast<size_t>(waiting));
    for (int i = 0; i < waiting; ++i) players.push_back(player("device-slow-" + std::to_string(i)));
    std::vector<std::thread> calls;
    std::atomic<int> refused{0}, answered{0};
    // The threads hold references to the vector's elements, so players must be complete before the
    // first one starts and must not grow afterwards.
    for (auto& c : players)
        calls.emplace_back([&] {
            Reply r = c.call("getUserData", exchange("code-0123456789", makePkce().verifier, "http://127.0.0.1:5555/cb"));
            ++answered;
            if (r.status == 400) ++refused;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the calls are now waiting on the service
    Client other = player("device-other");
    Reply health = client().get("/health");
    Reply board = other.post("/v1/leaderboard", {{"statisticName", "PlayerScore"}});
    EXPECT_EQ(health.status, 200) << health.raw;
    EXPECT_EQ(board.status, 200) << board.raw;
    // The service answers after 1500 ms and the probes start after about 300, so a count of 0
    // proves they were served during the wait. The check must stay ahead of the joins.
    EXPECT_EQ(answered.load(), 0) << "the others were served only once the payment service answered";
    for (auto& t : calls) t.join();
    EXPECT_EQ(refused.load(), waiting);  // each call got the service's refusal in the end
    // The service may stop only after the callers are joined, since they need its answers.
    // Stopping it ends listen_after_bind, which lets the serving thread be joined.
    slow.stop();
    serving.join();
}

INSTANTIATE_TEST_SUITE_P(Backends, Payment, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
