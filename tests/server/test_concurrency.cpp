// Many clients at once against one player's balances: the limits hold under any interleaving.
#include <latch>
#include <set>
#include <thread>

#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Races fifty clients of one player against the server and checks what the database holds
// afterwards. Each test sets up a balance or a limit, sends the same request from every client
// through together(), counts the successes, then compares the player's balance with the ledger,
// payout or entry rows. The exact totals matter: too many successes would mean a limit was passed,
// too few that a valid request was lost.
class Concurrency : public ServerTest {
protected:
    static constexpr int kClients = 50;

    // Runs one request per client, all released together; returns the replies in client order.
    // An empty customId leaves the clients signed out.
    std::vector<Reply> together(const std::string& customId, const std::function<Reply(Client&)>& request) {
        // Clients sign in one after another before any thread exists, so only the request itself
        // is raced.
        std::vector<Client> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(client());
            if (!customId.empty()) {
                EXPECT_EQ(clients.back().login(customId).status, 200);
            }
        }
        // Sized up front so that each thread writes its own element and needs no lock.
        std::vector<Reply> replies(kClients);
        // The count must equal the number of threads: with fewer arrivals, all of them would wait
        // forever.
        std::latch start(kClients);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                replies[i] = request(clients[i]);
            });
        // The threads hold references to the locals above, so they must end before the return.
        for (auto& t : threads) t.join();
        return replies;
    }
    // The status is tested first, so the body of a refused call is not read.
    static bool ok(const Reply& r) { return r.status == 200 && r.body["functionResult"]["success"].get<bool>(); }
};

TEST_P(Concurrency, FiftyWithdrawalsAtOnceNeverPayMoreThanTheDailyLimit) {
    Client c = player("device-rush");
    linkPaymentAccount(c, "rush_tag");
    c.call("addPoint", {{"amount", 1000}});
    auto replies = together("device-rush", [](Client& k) { return k.call("withdraw", {{"amount", 30}}); });
    int paid = 0;
    for (auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.raw;
        paid += ok(r);
    }
    // 200 = 6 x 30 + 20: seven payouts, the last one partial.
    EXPECT_EQ(paid, 7);
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(amount), 0) FROM sandbox_payouts"), 200);
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(amount), 0) FROM payouts WHERE status = 'completed'"), 200);
    EXPECT_EQ(redeemedToday(c), 200);
    EXPECT_EQ(points(c), 800);
}

TEST_P(Concurrency, FiftyAddPointCallsAtOnceRespectTheDailyCap) {
    restart([](Settings& s) {
        s.addPointDailyCap = 1000;
        s.addPointMaxPerCall = 100;
    });
    auto replies = together("device-mint", [](Client& k) { return k.call("addPoint", {{"amount", 30}}); });
    int granted = 0;
    for (auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.raw;
        granted += ok(r);
    }
    EXPECT_EQ(granted, 33);  // 33 x 30 = 990; a 34th would pass 1000
    Client c = player("device-mint");
    EXPECT_EQ(points(c), 990);
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE reason = 'addPoint'"), 990);
}

TEST_P(Concurrency, ConcurrentTournamentEntriesChargeOnce) {
    Client c = player("device-enter");
    giveKelvet(c, 30);
    auto replies = together("device-enter", [](Client& k) {
        return k.call("subtractKelvetForTournament",
                      {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "PlayerScore"}});
    });
    // Fifty successes but one charge: 30 - 10 leaves 20.
    for (auto& r : replies) EXPECT_TRUE(ok(r)) << r.raw;  // all enrolled, one paid
    EXPECT_EQ(kelvet(c), "20");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM tournament_entries"), 1);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE reason = 'tournamentFee'"), 1);
}

TEST_P(Concurrency, TwoClientsSpendingTheSameBalanceNeverGoBelowZero) {
    Client c = player("device-spend");
    c.call("addPoint", {{"amount", 100}});
    auto replies = together("device-spend", [](Client& k) { return k.call("subtractPoint", {{"amount", 7}}); });
    int spent = 0;
    for (auto& r : replies) spent += ok(r);
    // After 14 the balance is 100 - 98 = 2, too little for another 7.
    EXPECT_EQ(spent, 14);  // 14 x 7 = 98
    EXPECT_EQ(points(c), 2);
    // The smallest running balance of any row is checked, so a dip below zero would show even if a
    // later row made up for it.
    EXPECT_EQ(countRows("SELECT MIN(balance_after) FROM ledger WHERE currency = 'PT'"), 2);
}

TEST_P(Concurrency, SimultaneousFirstLoginsMakeOneAccount) {
    // The empty customId leaves the clients signed out, so the logins themselves are raced.
    auto replies = together("", [](Client& k) { return k.login("device-twin"); });
    std::set<std::string> ids;
    for (auto& r : replies) {
        ASSERT_EQ(r.status, 200) << r.raw;
        ids.insert(r.body.value("playerId", ""));
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM players WHERE custom_id = 'device-twin'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Concurrency, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
