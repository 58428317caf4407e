// The rules around everything that can be cashed out: caps and rate limits on minting points,
// the daily cash-out on the server's day, exact token amounts, tournament fees and referrals.
#include "db.h"
#include "server_fixture.h"

namespace hv::server::test {
namespace {

class Money : public ServerTest {};

json fr(const Reply& r) { return r.body.is_object() ? r.body.value("functionResult", json()) : json(); }

TEST_P(Money, AddPointStaysUnderTheDailyCapUntilTheServerDayEnds) {
    restart([](Settings& s) {
        s.addPointMaxPerCall = 100;
        s.addPointDailyCap = 250;
        s.ticketLifetimeSeconds = 7 * 86400;
    });
    Client c = player("device-cap");
    EXPECT_TRUE(fr(c.call("addPoint", {{"amount", 100}}))["success"].get<bool>());
    EXPECT_TRUE(fr(c.call("addPoint", {{"amount", 100}}))["success"].get<bool>());
    Reply over = c.call("addPoint", {{"amount", 51}});
    EXPECT_FALSE(fr(over)["success"].get<bool>());
    EXPECT_EQ(fr(over)["data"], "Daily points limit reached: 50 of 250 left today");
    EXPECT_TRUE(fr(c.call("addPoint", {{"amount", 50}}))["success"].get<bool>());
    EXPECT_FALSE(fr(c.call("addPoint", {{"amount", 1}}))["success"].get<bool>());
    EXPECT_EQ(points(c), 250);
    // Spending does not give the cap back; the next UTC day does.
    c.call("subtractPoint", {{"amount", 200}});
    EXPECT_FALSE(fr(c.call("addPoint", {{"amount", 1}}))["success"].get<bool>());
    clock_->set(utcMs(2024, 5, 7));
    EXPECT_TRUE(fr(c.call("addPoint", {{"amount", 100}}))["success"].get<bool>());
    EXPECT_EQ(points(c), 150);
}

TEST_P(Money, RateLimitsAnswer429WithRetryAfter) {
    restart([](Settings& s) {
        // Slow refills, so that a slow machine cannot refill a bucket during the test.
        s.addPointPerMinute = 3;
        s.ratePerSecond = 0.2;
        s.rateBurst = 10;
        s.loginPerSecond = 0.1;
        s.loginBurst = 2;
    });
    Client c = player("device-rate");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fr(c.call("addPoint", {{"amount", 1}}))["success"].get<bool>());
    Reply limited = c.call("addPoint", {{"amount", 1}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["error"], "TooManyRequests");
    EXPECT_GE(std::stoi(limited.header("Retry-After")), 1);
    EXPECT_EQ(points(c), 3);
    // The general per-player bucket (10 calls here, 5 used) refuses the rest.
    int refused = 0;
    for (int i = 0; i < 8; ++i) refused += c.call("getPoints").status == 429;
    EXPECT_GE(refused, 2);
    // Logins are limited per client address (one login was taken by the player above).
    Client other = client();
    EXPECT_EQ(other.login("device-rate-2").status, 200);
    Reply loginLimited = other.login("device-rate-3");
    EXPECT_EQ(loginLimited.status, 429);
    EXPECT_FALSE(loginLimited.header("Retry-After").empty());
}

TEST_P(Money, WithdrawPaysAtMostTheBalanceAndTwoHundredPerServerDay) {
    Client c = player("device-cash");
    linkPaymentAccount(c, "cash_tag");
    c.call("addPoint", {{"amount", 150}});
    // The balance bounds the payout.
    Reply all = c.call("withdraw", {{"amount", 180}});
    ASSERT_TRUE(fr(all)["success"].get<bool>()) << all.raw;
    EXPECT_EQ(fr(all)["data"], "150 sats sent to cash_tag");
    EXPECT_EQ(points(c), 0);
    Reply empty = c.call("withdraw", {{"amount", 10}});
    EXPECT_EQ(fr(empty)["data"], "NOT ENOUGH BALANCE!");

    // The day's total bounds it too: 150 + 50 = 200.
    c.call("addPoint", {{"amount", 500}});
    Reply rest = c.call("withdraw", {{"amount", 100}});
    EXPECT_EQ(fr(rest)["data"], "50 sats sent to cash_tag");
    EXPECT_EQ(redeemedToday(c), 200);
    Reply limit = c.call("withdraw", {{"amount", 100}});
    EXPECT_FALSE(fr(limit)["success"].get<bool>());
    EXPECT_EQ(points(c), 450);
    Reply zero = c.call("withdraw", {{"amount", 0}});  // what the game sends once the day is used up
    EXPECT_EQ(zero.status, 400);
    EXPECT_NE(zero.body["message"].get<std::string>().find("used up"), std::string::npos) << zero.raw;

    // The server's day: "hasDayPassed" is false today, and "setsatRedeemed" cannot clear today's count.
    EXPECT_FALSE(fr(c.call("hasDayPassed"))["success"].get<bool>());
    EXPECT_EQ(fr(c.call("setsatRedeemed"))["data"], "200");
    EXPECT_EQ(redeemedToday(c), 200);

    // A new UTC day starts from 0 (a device clock plays no part).
    clock_->set(utcMs(2024, 5, 7, 0, 0, 1));
    c.login("device-cash");
    EXPECT_TRUE(fr(c.call("hasDayPassed"))["success"].get<bool>());
    EXPECT_EQ(redeemedToday(c), 0);
    EXPECT_EQ(fr(c.call("setsatRedeemed"))["data"], "0");
    EXPECT_EQ(fr(c.call("withdraw", {{"amount", 300}}))["data"], "200 sats sent to cash_tag");
    EXPECT_EQ(points(c), 250);
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(amount), 0) FROM sandbox_payouts"), 400);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM payouts WHERE status = 'completed'"), 3);
}

TEST_P(Money, ARefusedPayoutGivesTheSatsBack) {
    Client c = player("device-refused");
    linkPaymentAccount(c, "gone_tag");
    c.call("addPoint", {{"amount", 120}});
    // The payment account disappears at the provider: the payout is refused.
    auto conn = db::openDatabase(dbUrl_)->connect();
    conn->exec("DELETE FROM sandbox_tokens");
    conn->exec("DELETE FROM sandbox_codes");
    conn->exec("DELETE FROM sandbox_users");
    Reply r = c.call("withdraw", {{"amount", 100}});
    EXPECT_FALSE(fr(r)["success"].get<bool>()) << r.raw;
    EXPECT_EQ(points(c), 120);
    EXPECT_EQ(redeemedToday(c), 0);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM payouts WHERE status = 'failed'"), 1);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE reason = 'withdrawRefund'"), 2);
}

TEST_P(Money, TokenAmountsAreExactAndNeverBelowZero) {
    Client c = player("device-kvt");
    giveKelvet(c, 3);
    const json base = {{"address", "0x52908400098527886E0F7030069857D2E4169EE7"},
                       {"symbol", "KELVET"},
                       {"market", "ethereum"},
                       {"timestamp", 1714989600}};
    for (int i = 0; i < 3; ++i) {
        json p = base;
        p["amountInKelvet"] = 0.1;
        Reply r = c.call("withdrawKelvet", p);
        ASSERT_TRUE(fr(r)["success"].get<bool>()) << r.raw;
    }
    EXPECT_EQ(kelvet(c), "2.7");  // 3 - 3 x 0.1 exactly, which floats would miss
    EXPECT_DOUBLE_EQ(fr(c.call("getKelvet"))["data"].get<double>(), 2.7);

    // The wallet hand-off sends negative whole amounts; one that would go below zero is refused.
    Reply handOff = c.call("addKelvet", {{"score", -2}, {"type", "User Transaction Id is:abc"}, {"timestamp", 1},
                                         {"isTournamentFee", false}});
    EXPECT_TRUE(fr(handOff)["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "0.7");
    Reply tooMuch = c.call("addKelvet", {{"score", -1}, {"type", "User Transaction Id is:def"}, {"timestamp", 1},
                                         {"isTournamentFee", false}});
    EXPECT_FALSE(fr(tooMuch)["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "0.7");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM kelvet_withdrawals WHERE amount_micro = 100000"), 3);

    // Positive grants are capped per day (50 by default; 3 used).
    Reply big = c.call("addKelvet", {{"score", 48}, {"type", "x"}, {"timestamp", 1}, {"isTournamentFee", false}});
    EXPECT_FALSE(fr(big)["success"].get<bool>());
    EXPECT_TRUE(fr(c.call("addKelvet", {{"score", 47}, {"type", "x"}, {"timestamp", 1}, {"isTournamentFee", false}}))
                    ["success"]
                        .get<bool>());
    EXPECT_EQ(kelvet(c), "47.7");
}

TEST_P(Money, TournamentFeesAreChargedOncePerPeriod) {
    restart([](Settings& s) {
        s.kelvetAddDailyCap = 1000;
        s.kelvetAddMaxPerCall = 1000;
        s.ticketLifetimeSeconds = 60 * 86400;
    });
    Client c = player("device-tour");
    giveKelvet(c, 600);
    auto enter = [&](const char* board, int64_t fee) {
        return c.call("subtractKelvetForTournament", {{"amount", fee}, {"isTournamentFee", true}, {"leaderBoard", board}});
    };
    auto enrolled = [&](const char* board) {
        return fr(c.call("isEnrolledInTournament", {{"leaderBoard", board}}))["success"].get<bool>();
    };
    EXPECT_TRUE(fr(enter("Daily", 10))["success"].get<bool>());
    EXPECT_TRUE(fr(enter("Daily", 10))["success"].get<bool>());  // already enrolled: no second charge
    EXPECT_TRUE(fr(enter("Monthly", 500))["success"].get<bool>());
    EXPECT_TRUE(fr(enter("PlayerScore", 10))["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "80");
    EXPECT_TRUE(enrolled("Daily") && enrolled("PlayerScore") && enrolled("Monthly"));

    clock_->set(utcMs(2024, 5, 7, 9));  // next day, same week and month
    EXPECT_FALSE(enrolled("Daily"));
    EXPECT_TRUE(enrolled("PlayerScore"));
    EXPECT_TRUE(fr(enter("Daily", 10))["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "70");
    clock_->set(utcMs(2024, 6, 1, 9));  // a new month
    EXPECT_FALSE(enrolled("Monthly"));
    Reply poor = enter("Monthly", 500);
    EXPECT_FALSE(fr(poor)["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "70");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM tournament_entries"), 4);
}

TEST_P(Money, ReferralCodesAreAnotherPlayersIdOncePerPlayer) {
    restart([](Settings& s) {
        s.referralRewardNew = 30;
        s.referralRewardReferrer = 20;
        s.referralRewardsPerReferrerPerDay = 2;
    });
    Client owner = player("device-owner");
    Client a = player("device-ra"), b = player("device-rb"), d = player("device-rd");
    auto redeem = [](Client& c, const std::string& code) { return fr(c.call("RedeemReferral", {{"referralCode", code}})); };

    json self = redeem(owner, owner.playerId());
    EXPECT_FALSE(self["success"].get<bool>());
    EXPECT_EQ(self["response"], "You cannot redeem your own referral code");

    std::string lower = a.playerId();
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    json first = redeem(owner, lower);  // codes are read without regard to case
    EXPECT_TRUE(first["success"].get<bool>()) << first;
    EXPECT_EQ(first["response"], "You received 30 sats!");
    EXPECT_EQ(points(owner), 30);
    EXPECT_EQ(points(a), 20);
    EXPECT_EQ(redeem(owner, b.playerId())["responseCode"], 409);  // once per player

    json swap = redeem(a, owner.playerId());  // codes cannot be swapped back
    EXPECT_FALSE(swap["success"].get<bool>());

    // The code's owner is paid for at most 2 redemptions a day; the new players always are.
    EXPECT_TRUE(redeem(b, a.playerId())["success"].get<bool>());
    EXPECT_TRUE(redeem(d, a.playerId())["success"].get<bool>());
    EXPECT_EQ(points(a), 40);
    EXPECT_EQ(points(d), 30);
    Reply badge = d.post("/v1/inventory", json::object());
    EXPECT_EQ(badge.body["inventory"][0]["itemId"], "referralBadge");
}

INSTANTIATE_TEST_SUITE_P(Backends, Money, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
