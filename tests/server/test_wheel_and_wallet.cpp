// The fortune wheel drawn and paid by the server, within its daily count and cooldown, and the
// wallet hand-off's exact debit with its one-time refund or confirmation.
#include <array>
#include <atomic>
#include <thread>

#include "server_fixture.h"
#include "wheel.h"

namespace hv::server::test {
namespace {

// Checks run at two levels: the wheel table parser is called directly, while spins and wallet
// transfers go through client calls against a server that a test can restart with its own
// settings. Replies are unwrapped by fr, which gives a null json when the body is not an object or
// has no functionResult. Game refusals are read from the success flag inside that result,
// malformed wallet requests from the HTTP status. Expected balances build up through each wheel
// and wallet test, so the order of the calls matters.
json fr(const Reply& r) { return r.body.is_object() ? r.body.value("functionResult", json()) : json(); }

TEST(WheelTable, ParsesEightPiecesAndRefusesMalformedTables) {
    std::string error;
    auto table = parseWheelTable("Money:10:1,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Money:50:3", error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ((*table)[7].amount, 50);
    // Weights are 1 for piece 0 and 3 for piece 7, so valid draws run from 0 to 3.
    EXPECT_EQ(wheelTotalWeight(*table), 4u);
    // Draws 0 land on piece 0, 1..3 on piece 7: zero-weight pieces never win.
    EXPECT_EQ(wheelPieceForDraw(*table, 0), 0u);
    for (uint64_t r = 1; r < 4; ++r) EXPECT_EQ(wheelPieceForDraw(*table, r), 7u);

    // Each malformed table is paired with a fragment its error message must contain, so a refusal
    // for some other reason still fails the test.
    const std::array<std::pair<const char*, const char*>, 6> bad = {{
        {"Money:10:1", "8 pieces"},
        {"Money:10:1,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Money:50:3,Gold:1:1", "more"},
        {"Money:10:1,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Diamond:50:3", "unknown category"},
        {"Money:-1:1,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Money:50:3", "amount"},
        {"Money:10:0,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Money:50:0", "weight above 0"},
        {"Money:10,Gold:5:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Money:50:3", "CATEGORY:AMOUNT:WEIGHT"},
    }};
    for (const auto& [text, why] : bad) {
        // Cleared each time so that a message left by the previous case cannot satisfy the search
        // below.
        error.clear();
        EXPECT_FALSE(parseWheelTable(text, error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << text << " -> " << error;
    }
}

class Wheel : public ServerTest {};

TEST_P(Wheel, PrizesFollowTheServersTableAndArePaidWithALedgerRow) {
    restart([](Settings& s) {
        // Piece 1 (Money 7) three times as likely as piece 4 (Money 1); the rest never win.
        s.wheelPieces = "Gold:100:0,Money:7:3,Life:1:0,Energy:1:0,Money:1:1,Gem2:1:0,Gem3:1:0,Gem4:1:0";
        // Exactly as many spins as the loop makes, so the next one after it meets the daily limit.
        // With no cooldown the loop can spin without moving the clock.
        s.wheelSpinsPerDay = 1000;
        s.wheelCooldownSeconds = 0;
    });
    Client c = player("device-wheel");
    json table = fr(c.call("getWheel"))["data"];
    ASSERT_EQ(table["pieces"].size(), 8u);
    // Weight 3 out of a total of 3 + 1 gives 0.75.
    EXPECT_DOUBLE_EQ(table["pieces"][1]["chance"].get<double>(), 0.75);
    EXPECT_EQ(table["spinsLeft"], 1000);

    std::array<int, 8> wins{};
    int64_t paid = 0;
    for (int i = 0; i < 1000; ++i) {
        json r = fr(c.call("spinWheel"));
        // Must stop the test here: a refused spin carries a text in data, not an object with index
        // and paid.
        ASSERT_TRUE(r["success"].get<bool>()) << r.dump();
        const int index = r["data"]["index"];
        ++wins[static_cast<size_t>(index)];
        paid += r["data"]["paid"].get<int64_t>();
        EXPECT_EQ(r["data"]["paid"], index == 1 ? 7 : 1);
        // The reported points are the whole balance after the spin, which equals the running sum
        // because nothing else pays this player.
        EXPECT_EQ(r["data"]["points"], paid);
    }
    EXPECT_EQ(wins[1] + wins[4], 1000);
    // 750 expected; 5 standard deviations (about 69) either side.
    EXPECT_GT(wins[1], 680);
    EXPECT_LT(wins[1], 820);
    EXPECT_EQ(points(c), paid);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE reason = 'wheelPrize'"), 1000);
    // Row count and sum together show that each prize was booked once and with the amount paid.
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE reason = 'wheelPrize'"), paid);
    // The thousand-and-first spin of the day is refused and pays nothing.
    json over = fr(c.call("spinWheel"));
    EXPECT_FALSE(over["success"].get<bool>());
    EXPECT_EQ(over["data"], "No spins left today; the wheel is back tomorrow");
    EXPECT_EQ(points(c), paid);
}

TEST_P(Wheel, CooldownAndDailyCountHoldOnTheServersClockAndUnderConcurrentSpins) {
    restart([](Settings& s) {
        // Only the 5 point piece has weight, so the balance counts successful spins: 5, then 15,
        // then 20.
        s.wheelPieces = "Money:5:1,Gold:100:0,Life:1:0,Energy:1:0,Gem1:1:0,Gem2:1:0,Gem3:1:0,Gem4:1:0";
        s.wheelSpinsPerDay = 3;
        s.wheelCooldownSeconds = 60;
    });
    Client c = player("device-wheel-limits");
    // Eight spins at once: exactly one gets through the cooldown.
    std::atomic<int> won{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own client but carries the same ticket, so all eight spins
            // compete for one player's cooldown.
            Client other = client();
            other.setTicket(c.ticket());
            won += fr(other.call("spinWheel"))["success"].get<bool>() ? 1 : 0;
            (void)i;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(won.load(), 1);
    EXPECT_EQ(points(c), 5);

    json early = fr(c.call("spinWheel"));
    EXPECT_FALSE(early["success"].get<bool>());
    // The full 60 s remain because the test has not moved the clock since the winning spin.
    EXPECT_EQ(early["data"], "The wheel is ready again in 60 s");
    clock_->set(clock_->nowMs() + 59'000);
    EXPECT_FALSE(fr(c.call("spinWheel"))["success"].get<bool>());
    // 59 s was one second short; at 60 s the spin succeeds, which also shows that refused spins do
    // not restart the cooldown.
    clock_->set(clock_->nowMs() + 1'000);
    EXPECT_TRUE(fr(c.call("spinWheel"))["success"].get<bool>());
    clock_->set(clock_->nowMs() + 60'000);
    json third = fr(c.call("spinWheel"));
    ASSERT_TRUE(third["success"].get<bool>());
    EXPECT_EQ(third["data"]["spinsLeft"], 0);
    // Three hours is far beyond the cooldown, so this refusal can only come from the used-up daily
    // count, and nextSpin names the coming UTC midnight.
    clock_->set(clock_->nowMs() + 3 * kHourMs);
    json none = fr(c.call("spinWheel"));
    EXPECT_FALSE(none["success"].get<bool>());
    EXPECT_EQ(none["limits"]["nextSpin"], "2024-05-07T00:00:00.000Z");
    EXPECT_EQ(points(c), 15);
    // The next UTC day gives the spins back.
    clock_->set(utcMs(2024, 5, 7, 0, 0, 1));
    EXPECT_EQ(fr(c.call("getWheel"))["data"]["spinsLeft"], 3);
    EXPECT_TRUE(fr(c.call("spinWheel"))["success"].get<bool>());
    EXPECT_EQ(points(c), 20);
}

// Three debits (2.9 and 0.5 KVT, 25 sats) and one refund succeed, which makes the four ledger rows
// counted at the end; the confirmation and the refused calls add none.
TEST_P(Wheel, WalletTransferDebitsExactlyAndSettlesOncePerTransfer) {
    Client c = player("device-wallet");
    giveKelvet(c, 3);
    auto debit = [&](const char* id, const char* currency, json amount) {
        return c.call("debitWalletTransfer", {{"transferId", id}, {"currency", currency}, {"amount", amount}});
    };
    // 2.9 tokens leave exactly, not 2; 0.5 leaves too.
    ASSERT_TRUE(fr(debit("transfer-0001", "KVT", 2.9))["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "0.1");
    // 0.05 would fit in the remaining 0.1, so only the reused id can cause the refusal.
    EXPECT_FALSE(fr(debit("transfer-0001", "KVT", 0.05))["success"].get<bool>()) << "a transfer id debits once";
    EXPECT_FALSE(fr(debit("transfer-0002", "KVT", 0.5))["success"].get<bool>()) << "more than the balance";
    EXPECT_EQ(kelvet(c), "0.1");

    // A failed transfer comes back once; a refund of a confirmed or unknown transfer is refused.
    json refund = fr(c.call("refundWalletTransfer", {{"transferId", "transfer-0001"}}));
    ASSERT_TRUE(refund["success"].get<bool>());
    // The refund answers with the balance after it, 0.1 + 2.9 = 3, not with the refunded amount.
    EXPECT_EQ(refund["data"], "3");
    EXPECT_FALSE(fr(c.call("refundWalletTransfer", {{"transferId", "transfer-0001"}}))["success"].get<bool>());
    EXPECT_FALSE(fr(c.call("refundWalletTransfer", {{"transferId", "never-started"}}))["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "3");

    ASSERT_TRUE(fr(debit("transfer-0003", "KVT", 0.5))["success"].get<bool>());
    // Confirming closes the transfer, so the refund tried next is refused and the balance stays at
    // 3 - 0.5 = 2.5.
    ASSERT_TRUE(fr(c.call("confirmWalletTransfer", {{"transferId", "transfer-0003"}, {"walletTransactionId", "tx-9"}}))
                    ["success"]
                        .get<bool>());
    EXPECT_FALSE(fr(c.call("refundWalletTransfer", {{"transferId", "transfer-0003"}}))["success"].get<bool>());
    EXPECT_EQ(kelvet(c), "2.5");

    // Sats are whole.
    c.call("addPoint", {{"amount", 40}});
    ASSERT_TRUE(fr(debit("transfer-sats-1", "sats", 25))["success"].get<bool>());
    EXPECT_EQ(points(c), 15);
    // The 15 sats left would cover 2.5, so the fraction alone causes the 400.
    EXPECT_EQ(debit("transfer-sats-2", "sats", 2.5).status, 400);
    // Bad amounts and ids change nothing.
    for (json amount : {json(0), json(-1), json(1e-7), json("1"), json(nullptr)})
        EXPECT_EQ(debit("transfer-bad-1", "KVT", amount).status, 400) << amount.dump();
    // Amount and currency are valid here, leaving the id as the only reason to refuse; the next
    // call does the same for the currency.
    EXPECT_EQ(debit("short", "KVT", 1).status, 400);
    EXPECT_EQ(debit("transfer-bad-2", "BTC", 1).status, 400);
    EXPECT_EQ(kelvet(c), "2.5");
    EXPECT_EQ(points(c), 15);
    // Every change of the balance has its ledger row.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE reason IN ('walletTransfer', 'walletTransferRefund')"), 4);
}

// Runs each Wheel test once per database backend; the table parsing test needs no server and stays
// outside.
INSTANTIATE_TEST_SUITE_P(Backends, Wheel, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
