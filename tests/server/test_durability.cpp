// Money under failure and scale: two servers on one database with clients spread over both, and
// the server process killed outright in the middle of cash-outs, point grants and tournament
// entries, again and again. Caps hold across servers; every balance stays its ledger's sum.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <regex>
#include <thread>

#include "db.h"
#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Links a player, signed in on the server at port, to a sandbox payment account with this tag.
void linkOn(int port, Client& c, const std::string& clientId, const std::string& gamertag) {
    // The verifier stays here until the code is exchanged; the authorization request carries only
    // the challenge derived from it.
    Pkce pkce = makePkce();
    const std::string redirect = "http://127.0.0.1:5555/callback";
    Authorization a = authorize(port, {{"redirect_uri", redirect},
                                       {"scope", "user"},
                                       {"client_id", clientId},
                                       {"response_type", "code"},
                                       {"code_challenge", pkce.challenge},
                                       {"code_challenge_method", "S256"},
                                       {"state", "s"},
                                       {"login_hint", gamertag}});
    ASSERT_EQ(a.status, 302) << a.reply.raw;
    // The redirect's query holds the one code to trade. It goes back with the verifier and the
    // same redirect address and client id that the authorization was asked with.
    Reply r = c.call("getUserData", {{"client_id", clientId},
                                     {"code_verifier", pkce.verifier},
                                     {"grant_type", "authorization_code"},
                                     {"redirect_uri", redirect},
                                     {"code", a.query["code"]}});
    ASSERT_EQ(r.status, 200) << r.raw;
}

// Every balance equals the sum of its ledger, and no payout was both paid and given back.
void expectBooksBalance(const std::string& dbUrl, const std::string& when) {
    auto conn = db::openDatabase(dbUrl)->connect();
    // Columns 1 and 2 are the points balance and its ledger sum, 3 and 4 the same for tokens in
    // millionths. COALESCE turns the missing sum of a player without ledger rows into 0, so such a
    // player must have a balance of 0.
    auto off = conn->exec(
        "SELECT p.id, p.pt, COALESCE((SELECT SUM(delta) FROM ledger l WHERE l.player_id = p.id AND l.currency = 'PT'), 0), "
        "p.kvt_micro, COALESCE((SELECT SUM(delta) FROM ledger l WHERE l.player_id = p.id AND l.currency = 'KVT'), 0) "
        "FROM players p");
    for (auto& r : off.rows) {
        EXPECT_EQ(r.i64(1), r.i64(2)) << when << ": points of " << r.str(0) << " differ from their ledger";
        EXPECT_EQ(r.i64(3), r.i64(4)) << when << ": tokens of " << r.str(0) << " differ from their ledger";
    }
    // A sandbox_payouts row is the proof that money went out, and its reference is the payout's
    // id. A failed payout must have no such row.
    auto both = conn->exec(
        "SELECT COUNT(*) FROM payouts p WHERE p.status = 'failed' AND EXISTS "
        "(SELECT 1 FROM sandbox_payouts s WHERE s.reference = p.id)");
    EXPECT_EQ(both.rows.at(0).i64(0), 0) << when << ": a payout was paid and also given back";
    // Refund rows carry a ref, so two PT refunds under one ref mean the same points came back
    // twice.
    auto refundedTwice = conn->exec(
        "SELECT COUNT(*) FROM (SELECT ref FROM ledger WHERE reason = 'withdrawRefund' AND currency = 'PT' "
        "GROUP BY ref HAVING COUNT(*) > 1) t");
    EXPECT_EQ(refundedTwice.rows.at(0).i64(0), 0) << when << ": a payout was given back twice";
    // The reverse of the first payout check. A pending payout is judged by neither, since its
    // outcome is still open.
    auto completedUnpaid = conn->exec(
        "SELECT COUNT(*) FROM payouts p WHERE p.status = 'completed' AND NOT EXISTS "
        "(SELECT 1 FROM sandbox_payouts s WHERE s.reference = p.id)");
    EXPECT_EQ(completedUnpaid.rows.at(0).i64(0), 0) << when << ": a payout marked paid was never paid";
    // A player is never charged a tournament twice in one period.
    auto twice = conn->exec(
        "SELECT COUNT(*) FROM (SELECT player_id, ref FROM ledger WHERE reason = 'tournamentFee' "
        "GROUP BY player_id, ref HAVING COUNT(*) > 1) t");
    EXPECT_EQ(twice.rows.at(0).i64(0), 0) << when << ": a tournament fee was charged twice";
}

// ---- two servers on one database ----------------------------------------------------------------

class TwoServers : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before a second server is started on settings that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // Started from the same settings as the first server, which is what puts both on one
        // database.
        second_ = EmbeddedServer::start(settings_);
    }
    void TearDown() override {
        // The second server uses the fixture's database, so it stops before the base class takes
        // its own things down.
        second_.reset();
        ServerTest::TearDown();
    }
    // Even numbers go to the first server and odd ones to the second, so 24 calls split 12 and 12.
    int port(int i) const { return i % 2 == 0 ? server_->port() : second_->port(); }
    // The same player on each server (one ticket serves on both).
    Client on(int i, const Client& signedIn) const {
        Client c("127.0.0.1", port(i));
        c.setTicket(signedIn.ticket());
        return c;
    }
    // Runs n calls at once, spread over both servers; returns how many succeeded.
    int together(int n, const Client& who, const std::function<Reply(Client&)>& call) {
        std::atomic<int> ok{0};
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                // The client is built before the thread reports ready, so that setup does not
                // spread out the calls.
                Client c = on(i, who);
                // Each thread counts itself in and then yields until all n have done so, which
                // makes the calls start close together.
                ready.fetch_add(1);
                while (ready.load() < n) std::this_thread::yield();
                Reply r = call(c);
                // A 200 reply can still carry a refusal, so success is read as well; a result
                // without that field counts as refused.
                if (r.status == 200 && r.body["functionResult"].value("success", false)) ok.fetch_add(1);
            });
        for (auto& t : threads) t.join();
        return ok.load();
    }
    std::unique_ptr<EmbeddedServer> second_;
};

TEST_P(TwoServers, TheDailyCashOutCapHoldsAcrossServers) {
    Client p = player("device-two-cashout");
    linkPaymentAccount(p, "two_cashout");
    ASSERT_EQ(p.call("addPoint", {{"amount", 1000}}).status, 200);
    // 24 x 30 asks for 720 points, and each server alone sees 12 x 30 = 360, already more than the
    // 200 that may go out. Two servers counting separately could pay 400.
    together(24, p, [](Client& c) { return c.call("withdraw", {{"amount", 30}}); });
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(amount), 0) FROM sandbox_payouts WHERE gamertag = 'two_cashout'"), 200);
    EXPECT_EQ(points(p), 800);
    EXPECT_EQ(redeemedToday(p), 200);
    expectBooksBalance(dbUrl_, "after the cash-outs");
}

TEST_P(TwoServers, TheDailyPointsCapHoldsAcrossServers) {
    Client p = player("device-two-points");
    // 40 x 100 asks for 4000 and each server gets 20 of the calls. If each kept its own count, all
    // 40 could succeed; a shared count stops at 20 grants, 2000 points.
    int ok = together(40, p, [](Client& c) { return c.call("addPoint", {{"amount", 100}}); });
    EXPECT_EQ(ok, 20);
    EXPECT_EQ(points(p), 2000);
    expectBooksBalance(dbUrl_, "after the grants");
}

TEST_P(TwoServers, ATournamentIsChargedOnceAcrossServers) {
    Client p = player("device-two-tournament");
    giveKelvet(p, 50);
    together(20, p, [](Client& c) {
        return c.call("subtractKelvetForTournament", {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "Daily"}});
    });
    // One fee of 10 from 50 leaves 40. A second charge by the other server would leave 30.
    EXPECT_EQ(kelvet(p), "40");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE reason = 'tournamentFee'"), 1);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM tournament_entries"), 1);
}

// The per-minute call limit of "addPoint" is a flood guard each server applies to the calls it
// serves: two servers let through at most twice as many calls, while the amount those calls can
// add is held by the daily cap, which lives in the database.
TEST_P(TwoServers, ThePerMinuteCallLimitIsPerServerWhileTheDailyCapIsShared) {
    // The second server is stopped before the settings change and started again after it, so both
    // run with the same new limits.
    second_.reset();
    restart([](Settings& s) {
        s.addPointPerMinute = 5;
        s.addPointDailyCap = 300;
    });
    second_ = EmbeddedServer::start(settings_);
    Client p = player("device-two-minute");
    std::atomic<int> limited{0};
    int ok = together(30, p, [&](Client& c) {
        Reply r = c.call("addPoint", {{"amount", 50}});
        // A 429 is counted apart from a call that was let through and then refused by the daily
        // cap. Of 15 calls per server 5 pass, so 2 x 10 are limited. The 10 that pass ask for 500
        // points, and the cap of 300 pays 6 x 50.
        if (r.status == 429) limited.fetch_add(1);
        return r;
    });
    EXPECT_EQ(limited.load(), 20) << "each of the two servers lets 5 calls of the minute through";
    EXPECT_EQ(ok, 6) << "of the 10 let through, the shared daily cap pays 6";
    EXPECT_EQ(points(p), 300);
    expectBooksBalance(dbUrl_, "after the grants");
}

// Each server trusts a ticket it verified for a moment only: expiry holds on every request, and a
// session ended in the store stops working on every server within the trust time.
TEST_P(TwoServers, VerifiedTicketsHonourExpiryAndSessionsEndedInTheStore) {
    second_.reset();
    restart([](Settings& s) {
        s.ticketCacheSeconds = 1;
        s.ticketLifetimeSeconds = 3600;
    });
    second_ = EmbeddedServer::start(settings_);
    // Returns the HTTP status, not a yes or no: 200 for an accepted ticket, 401 for a refused one.
    auto works = [&](Client& c) { return c.post("/v1/account", json::object()).status; };
    Client a = player("device-ticket-a");
    Client onA = on(0, a), onB = on(1, a);
    // These first calls make each server verify the ticket, so the checks below meet servers that
    // have already accepted it.
    ASSERT_EQ(works(onA), 200);
    ASSERT_EQ(works(onB), 200);
    // The test clock counts milliseconds: 3601 seconds is one past the lifetime of 3600. The jump
    // takes no real time, so the refusal cannot come from waiting out the trust time.
    clock_->advance(3601'000);
    EXPECT_EQ(works(onA), 401) << "an expired ticket is refused at once, trusted or not";
    EXPECT_EQ(works(onB), 401);

    // A second player signs in after the jump, so this ticket has its full lifetime left and only
    // the deleted session can end it.
    Client b = player("device-ticket-b");
    Client bA = on(0, b), bB = on(1, b);
    ASSERT_EQ(works(bA), 200);
    ASSERT_EQ(works(bB), 200);
    {
        auto conn = db::openDatabase(dbUrl_)->connect();
        // The row is deleted straight from the database, so neither server is told about it.
        conn->exec("DELETE FROM sessions WHERE player_id = ?", {db::Value(b.playerId())});
    }
    // Real waiting, slightly longer than the trust time of 1 second set above.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(works(bA), 401) << "the session ended in the store";
    EXPECT_EQ(works(bB), 401);
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoServers, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// ---- the server process killed outright ---------------------------------------------------------

class KillTest : public ServerTest {};

#ifdef HV_SERVER_BINARY
// The defaults stand for a process that did not start; callers test for a port above 0.
struct Process {
    pid_t pid = -1;
    int port = 0;
};

// Forks and runs the server binary with its standard output on a pipe, then reads the first line
// to learn the port. Listening on port 0 lets the system pick a free one, so a restart does not
// depend on the old port. The caller must kill and reap the process.
Process startProcess(const std::string& dbUrl, const std::string& clientId) {
    Process p;
    int out[2];
    if (pipe(out) != 0) return p;
    p.pid = fork();
    if (p.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        // The daily caps are set far above what the traffic can reach, so calls keep moving money
        // until the kill. The recovery age of 0 lets a restart take up payouts left pending
        // moments before. The argument list must end with a null pointer.
        execl(HV_SERVER_BINARY, HV_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", dbUrl.c_str(), "--log-level",
              "error", "--rate-per-second", "0", "--login-per-second", "0", "--add-point-per-minute", "0",
              "--add-point-daily-cap", "1000000000", "--withdraw-daily-limit", "1000000000", "--kelvet-add-daily-cap",
              "1000000", "--payout-recovery-age", "0", "--payment-client-id", clientId.c_str(), nullptr);
        // Reached only if execl failed. _exit ends the child at once, without running the exit
        // handlers it copied from the test process.
        _exit(127);
    }
    // The parent gives up its copy of the write end; otherwise a child that died without printing
    // would leave the read below waiting forever instead of seeing end of file.
    close(out[1]);
    std::string first;
    char ch;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') first += ch;
    close(out[0]);
    std::smatch m;
    // Without a match the port stays 0, which callers report as a failed start.
    if (std::regex_search(first, m, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) p.port = std::stoi(m[1]);
    return p;
}
#endif

// A first process seeds fifty linked players and is killed. Each of the twenty rounds then starts
// a server, checks the books while nothing is moving, sends traffic and kills it. One last start
// must settle whatever is still pending.
TEST_P(KillTest, KilledMidTrafficTwentyTimesTheBooksStillBalance) {
#ifndef HV_SERVER_BINARY
    GTEST_SKIP() << "hoopvane-server is not part of this build tree (apps/server left out)";
#else
    server_->stop();  // the store belongs to the process from here on
    const std::string clientId = settings_.paymentClientId;
    constexpr int kClients = 50;
    // Tickets outlive the process because sessions are kept in the database, so later rounds need
    // no new login.
    std::vector<std::string> tickets(kClients);
    {
        Process p = startProcess(dbUrl_, clientId);
        ASSERT_GT(p.port, 0) << "the server did not start";
        for (int i = 0; i < kClients; ++i) {
            Client c("127.0.0.1", p.port);
            ASSERT_EQ(c.login("kill-" + std::to_string(i)).status, 200);
            linkOn(p.port, c, clientId, "kill_" + std::to_string(i));
            ASSERT_EQ(c.call("addKelvet", {{"score", 50}, {"type", "seed"}, {"timestamp", 1714989600},
                                           {"isTournamentFee", false}})
                          .status,
                      200);
            tickets[static_cast<size_t>(i)] = c.ticket();
        }
        // SIGKILL cannot be caught, so the server gets no chance to clean up. Waiting for it makes
        // sure it is gone before the next one opens the database.
        kill(p.pid, SIGKILL);
        waitpid(p.pid, nullptr, 0);
    }
    // Fixed seeds repeat the same kill delays and choices of calls on every run, though thread
    // timing still varies.
    std::mt19937 rng(7);
    int served = 0;
    for (int round = 0; round < 20; ++round) {
        Process p = startProcess(dbUrl_, clientId);
        ASSERT_GT(p.port, 0) << "round " << round << ": the server did not start again";
        // After the restart (and its recovery of pending payouts) the books balance.
        expectBooksBalance(dbUrl_, "restart " + std::to_string(round));
        std::atomic<bool> stop{false};
        std::atomic<int> answers{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                Client c("127.0.0.1", p.port);
                c.setTicket(tickets[static_cast<size_t>(i)]);
                // Clients number below 1000, so no two threads of any rounds share a seed: round
                // 3, client 7 gets 3007.
                std::mt19937 r(static_cast<unsigned>(round * 1000 + i));
                static const char* kBoards[] = {"Daily", "PlayerScore", "Monthly"};
                while (!stop.load()) {
                    Reply reply;
                    switch (r() % 4) {
                        case 0: reply = c.call("withdraw", {{"amount", 1 + static_cast<int>(r() % 40)}}); break;
                        case 1: reply = c.call("addPoint", {{"amount", 1 + static_cast<int>(r() % 100)}}); break;
                        case 2: {
                            const char* board = kBoards[r() % 3];
                            // The 50 seeded tokens cover a fee of 10 but not one of 500, so
                            // refused fees are part of the traffic too.
                            const int fee = std::string(board) == "Monthly" ? 500 : 10;
                            reply = c.call("subtractKelvetForTournament",
                                           {{"amount", fee}, {"isTournamentFee", true}, {"leaderBoard", board}});
                            break;
                        }
                        default:
                            reply = c.call("addKelvet", {{"score", 1}, {"type", "play"}, {"timestamp", 1714989600},
                                                         {"isTournamentFee", false}});
                    }
                    if (reply.status == 0) break;  // the server is gone
                    answers.fetch_add(1);
                }
            });
        // Waits between 150 and 499 ms, so the kills land at different points of the traffic.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + rng() % 350));
        // The kill comes before stop is set, so that clients are still sending when the server
        // dies. Setting stop afterwards ends the loops that have not yet noticed.
        kill(p.pid, SIGKILL);
        int status = 0;
        waitpid(p.pid, &status, 0);
        stop = true;
        for (auto& t : clients) t.join();
        served += answers.load();
        // Shows that the server was still running until the kill; an earlier crash or exit would
        // give another status.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
    }
    EXPECT_GT(served, 0) << "no call was ever answered: the kills proved nothing";
    // A last start recovers what the last kill left pending; then every payout is settled.
    Process last = startProcess(dbUrl_, clientId);
    ASSERT_GT(last.port, 0);
    expectBooksBalance(dbUrl_, "the last restart");
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM payouts WHERE status = 'pending'"), 0);
    // Without at least one completed payout, the checks on payouts would pass with nothing to look
    // at.
    EXPECT_GT(countRows("SELECT COUNT(*) FROM payouts WHERE status = 'completed'"), 0);
    // SIGTERM, unlike the kills above, can be handled, so this last server may shut down in order.
    kill(last.pid, SIGTERM);
    waitpid(last.pid, nullptr, 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Backends, KillTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
