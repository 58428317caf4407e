// The game's main online paths end to end: login, display name, points, leaderboard, tournament,
// cash-out and referral, as the game's screens drive them.
#include "db.h"
#include "schema.h"
#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Walks single players through the game's online calls and checks both the replies and the rows
// they leave in the database. Each test signs in through a client, which keeps the session ticket
// for later calls, then reads balances back through the server or counts rows directly. The long
// test is one story whose steps build on each other's balances, so their order matters. Others
// move the test clock or restart the server to check expiry and the folding of names at start.
class Flow : public ServerTest {};

TEST_P(Flow, LoginCreatesTheAccountOnceAndReturnsTicketIdAndCurrencies) {
    Client c = client();
    Reply first = c.login("device-aaaa");
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_TRUE(first.body["newlyCreated"].get<bool>());
    // 256 bits at 6 bits a character round up to 43, with no padding.
    EXPECT_EQ(first.body["sessionTicket"].get<std::string>().size(), 43u);  // 256 bits, URL-safe Base64
    EXPECT_EQ(first.body["playerId"].get<std::string>().size(), 16u);
    // The whole object is compared, so an extra currency in the reply would fail too.
    EXPECT_EQ(first.body["infoResultPayload"]["userVirtualCurrency"], json({{"PT", 0}, {"SR", 0}}));
    EXPECT_TRUE(first.body["infoResultPayload"]["accountInfo"]["displayName"].is_null());

    Client again = client();
    Reply second = again.login("device-aaaa");
    ASSERT_EQ(second.status, 200);
    EXPECT_FALSE(second.body["newlyCreated"].get<bool>());
    EXPECT_EQ(second.body["playerId"], first.body["playerId"]);
    // Same account, new ticket: each of the two logins opens its own session.
    EXPECT_NE(second.body["sessionTicket"], first.body["sessionTicket"]);

    Client unknown = client();
    // The second argument turns off account creation, so an unknown device gets 404 instead of a
    // new player.
    Reply refused = unknown.login("device-never-seen", false);
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.body["error"], "AccountNotFound");
}

TEST_P(Flow, TicketsAreStoredHashedAndExpire) {
    Client c = player("device-ticket");
    // Searching by the ticket itself must find nothing. The next count shows that a session row
    // does exist, so the 0 does not come from an empty table.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions WHERE ticket_hash = '" + c.ticket() + "'"), 0);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM sessions"), 1);

    // One second short of 24 hours the ticket still works; two seconds later it is one second too
    // old. The successful call in between therefore did not extend it.
    clock_->advance(24 * kHourMs - 1000);
    EXPECT_EQ(c.call("getPoints").status, 200);
    clock_->advance(2000);
    Reply expired = c.call("getPoints");
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"], "InvalidTicket");
}

TEST_P(Flow, DisplayNameThenPointsLeaderboardTournamentCashOutAndReferral) {
    Client alice = player("device-alice");
    Client bob = player("device-bob");

    // Account info has no name until one is set; a taken name is refused whatever its case.
    Reply info = alice.post("/v1/account", json::object());
    ASSERT_EQ(info.status, 200);
    EXPECT_TRUE(info.body["accountInfo"]["displayName"].is_null());
    ASSERT_EQ(alice.post("/v1/display-name", {{"displayName", "Alice Hoops"}}).status, 200);
    EXPECT_EQ(alice.post("/v1/account", json::object()).body["accountInfo"]["displayName"], "Alice Hoops");
    Reply taken = bob.post("/v1/display-name", {{"displayName", "alice hoops"}});
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.body["error"], "NameNotAvailable");
    ASSERT_EQ(bob.post("/v1/display-name", {{"displayName", "Bob"}}).status, 200);

    // Points: the fortune wheel and page visits pay through "addPoint".
    Reply added = alice.call("addPoint", {{"amount", 150}});
    ASSERT_EQ(added.status, 200) << added.raw;
    // The new balance comes back as a string, \"150\", not as a number.
    EXPECT_EQ(added.body["functionResult"], json({{"type", "addPoint"}, {"success", true}, {"data", "150"}}));
    EXPECT_TRUE(added.body["logs"].is_array());
    EXPECT_EQ(points(alice), 150);

    // Scores and the weekly leaderboard with names, version and next reset (Monday 2024-05-13).
    ASSERT_EQ(alice.post("/v1/statistics/update", {{"statistics", {{{"statisticName", "PlayerScore"}, {"value", 900}}}}})
                  .status,
              200);
    ASSERT_EQ(bob.post("/v1/statistics/update", {{"statistics", {{{"statisticName", "PlayerScore"}, {"value", 400}}}}})
                  .status,
              200);
    Reply top = bob.post("/v1/leaderboard", {{"statisticName", "PlayerScore"}, {"startPosition", 0}, {"maxResultsCount", 50}});
    ASSERT_EQ(top.status, 200) << top.raw;
    ASSERT_EQ(top.body["leaderboard"].size(), 2u);
    EXPECT_EQ(top.body["leaderboard"][0]["displayName"], "Alice Hoops");
    EXPECT_EQ(top.body["leaderboard"][0]["value"], 900);
    // Positions count from 0, so Bob's lower score in second place has position 1.
    EXPECT_EQ(top.body["leaderboard"][1]["position"], 1);
    EXPECT_EQ(top.body["nextReset"], "2024-05-13T00:00:00.000Z");
    // With room for a single row, the list around the caller is the caller's own row, still with
    // its position on the full board.
    Reply mine = bob.post("/v1/leaderboard/around", {{"statisticName", "PlayerScore"}, {"maxResultsCount", 1}});
    ASSERT_EQ(mine.body["leaderboard"].size(), 1u);
    EXPECT_EQ(mine.body["leaderboard"][0]["playerId"], bob.playerId());
    EXPECT_EQ(mine.body["leaderboard"][0]["position"], 1);

    // Tournament: not enrolled, pay the weekly fee of 10 tokens, enrolled.
    json weekly = {{"leaderBoard", "PlayerScore"}};
    // Not being enrolled is an ordinary answer, given through success in the result.
    EXPECT_FALSE(alice.call("isEnrolledInTournament", weekly).body["functionResult"]["success"].get<bool>());
    giveKelvet(alice, 25);
    Reply fee = alice.call("subtractKelvetForTournament",
                           {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "PlayerScore"}});
    ASSERT_EQ(fee.status, 200) << fee.raw;
    EXPECT_TRUE(fee.body["functionResult"]["success"].get<bool>());
    EXPECT_TRUE(alice.call("isEnrolledInTournament", weekly).body["functionResult"]["success"].get<bool>());
    // 25 - 10 = 15, so asking about enrolment twice cost nothing.
    EXPECT_EQ(kelvet(alice), "15");

    // Cash-out: refused until the payment account is linked, then at most 200 a day.
    Reply unlinked = alice.call("withdraw", {{"amount", 100}});
    EXPECT_EQ(unlinked.body["functionResult"]["data"], "please login with ZEBEDEE");
    EXPECT_FALSE(unlinked.body["functionResult"]["success"].get<bool>());
    linkPaymentAccount(alice, "alice_zbd");
    Reply paid = alice.call("withdraw", {{"amount", 100}});
    ASSERT_EQ(paid.status, 200) << paid.raw;
    EXPECT_EQ(paid.body["functionResult"]["type"], "withdraw");
    EXPECT_TRUE(paid.body["functionResult"]["success"].get<bool>());
    // 150 - 100 = 50: the refused attempt before linking took no points.
    EXPECT_EQ(points(alice), 50);
    EXPECT_EQ(redeemedToday(alice), 100);
    // Checked on the sandbox's side by gamertag, so the money really reached the linked account,
    // and only once.
    EXPECT_EQ(countRows("SELECT COALESCE(SUM(amount), 0) FROM sandbox_payouts WHERE gamertag = 'alice_zbd'"), 100);

    // Referral: Bob redeems Alice's code (her player id) once and gets the badge.
    Reply redeemed = bob.call("RedeemReferral", {{"referralCode", alice.playerId()}});
    ASSERT_EQ(redeemed.status, 200) << redeemed.raw;
    // Refers into redeemed, which has to stay alive while r is used.
    const json& r = redeemed.body["functionResult"];
    EXPECT_TRUE(r["success"].get<bool>());
    EXPECT_FALSE(r["error"].get<bool>());
    EXPECT_EQ(r["type"], "RedeemReferral");
    EXPECT_EQ(r["responseCode"], 200);
    // Bob had no points until now, so his balance is exactly the reward. Alice's is added to the
    // 50 left after her cash-out. Both amounts are read from the settings, so changing them does
    // not break the test.
    EXPECT_EQ(points(bob), settings_.referralRewardNew);
    EXPECT_EQ(points(alice), 50 + settings_.referralRewardReferrer);
    Reply inventory = bob.post("/v1/inventory", json::object());
    ASSERT_EQ(inventory.body["inventory"].size(), 1u);
    EXPECT_EQ(inventory.body["inventory"][0]["itemId"], "referralBadge");
    EXPECT_EQ(inventory.body["virtualCurrency"]["PT"], settings_.referralRewardNew);
    // A second try with the same code is refused in the result, with success false and error true.
    Reply twice = bob.call("RedeemReferral", {{"referralCode", alice.playerId()}});
    EXPECT_FALSE(twice.body["functionResult"]["success"].get<bool>());
    EXPECT_TRUE(twice.body["functionResult"]["error"].get<bool>());
}

TEST_P(Flow, EveryBalanceChangeHasALedgerRow) {
    Client c = player("device-ledger");
    // The replies of these calls are not looked at; a call that failed would show up as a missing
    // ledger row below.
    c.call("addPoint", {{"amount", 40}});
    c.call("subtractPoint", {{"amount", 15}});
    giveKelvet(c, 3);
    // A negative score takes tokens away, and the type text ends up as the row's ref, which the
    // last check looks for.
    c.call("addKelvet", {{"score", -2}, {"type", "User Transaction Id is:tx1"}, {"timestamp", 1}, {"isTournamentFee", false}});
    const std::string who = "player_id = '" + c.playerId() + "'";
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE " + who + " AND currency = 'PT'"), 2);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE " + who + " AND currency = 'KVT'"), 2);
    // The ledger's running balance ends at the balance itself.
    EXPECT_EQ(countRows("SELECT balance_after FROM ledger WHERE " + who + " AND currency = 'PT' ORDER BY id DESC LIMIT 1"),
              points(c));
    // Tokens are stored in millionths: 3 - 2 = 1 token is 1'000'000.
    EXPECT_EQ(countRows("SELECT SUM(delta) FROM ledger WHERE " + who + " AND currency = 'KVT'"), 1'000'000);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM ledger WHERE " + who + " AND ref = 'User Transaction Id is:tx1'"), 1);
}

TEST_P(Flow, CreateUserIsIdempotent) {
    Client c = player("device-create");
    Reply a = c.call("createUser");
    Reply b = c.call("createUser");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["functionResult"]["data"], "created");
    // The repeated call succeeds as well; only the data tells that the user was already there.
    EXPECT_EQ(b.body["functionResult"]["data"], "exists");
    EXPECT_TRUE(b.body["functionResult"]["success"].get<bool>());
}

// Names are one name in any letter case of any script, and in their compatibility forms.
TEST_P(Flow, DisplayNamesCollideInFullUnicodeCaseFolding) {
    struct Case {
        const char* first;
        const char* second;
        bool sameName;
    };
    // All pairs share one store, so the digits at the end of the similar names keep one pair from
    // blocking another. The literal is split after \\x9f because the letter e is a hex digit and
    // would otherwise be read as part of the escape.
    const Case cases[] = {
        {"\xc3\x84rger1", "\xc3\xa4rger1", true},                       // Ärger1 / ärger1
        {"\xc3\x84rger2", "A\xcc\x88rger2", true},                     // composed / combining diaeresis
        {"STRASSE", "stra\xc3\x9f" "e", true},                            // STRASSE / straße
        {"\xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3",
         "\xcf\x83\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82", true},  // ΣΊΣΥΦΟΣ / σίσυφος
        {"\xd0\x96\xd1\x83\xd0\xba", "\xd0\xb6\xd0\xa3\xd0\x9a", true},        // Жук / жУК
        {"\xef\xbc\xa8\xef\xbc\xaf\xef\xbc\xaf\xef\xbc\xb0", "hoop", true},   // fullwidth ＨＯＯＰ / hoop
        {"\xc3\x84rger3", "Arger3", false},                              // a letter with a mark is its own letter
    };
    int n = 0;
    for (const Case& k : cases) {
        // Each pair gets two new players. The number goes up only after the second, so both carry
        // the same one.
        Client a = player("fold-a-" + std::to_string(n));
        Client b = player("fold-b-" + std::to_string(n++));
        ASSERT_EQ(a.post("/v1/display-name", {{"displayName", k.first}}).status, 200) << k.first;
        Reply second = b.post("/v1/display-name", {{"displayName", k.second}});
        // In the last pair the names differ, so b gets \"Arger3\" and a's try for it below is
        // refused. In the other pairs b is refused and a may switch to the second spelling.
        EXPECT_EQ(second.status, k.sameName ? 409 : 200) << k.first << " then " << k.second << ": " << second.raw;
        // The holder may still change the letter case of their own name.
        EXPECT_EQ(a.post("/v1/display-name", {{"displayName", k.second}}).status, k.sameName ? 200 : 409) << k.second;
    }
}

// A store whose names were keyed by ASCII case only is keyed again at start.
TEST_P(Flow, NamesKeyedTheOldWayAreFoldedAgainAtStart) {
    Client a = player("old-key-a");
    ASSERT_EQ(a.post("/v1/display-name", {{"displayName", "\xc3\x84rger9"}}).status, 200);
    {
        // The inner block closes this connection before the server is restarted.
        auto conn = db::openDatabase(dbUrl_)->connect();
        // Puts the unfolded name in as its key, then removes the migration's record so that the
        // next start runs it again.
        conn->exec("UPDATE players SET display_name_key = display_name WHERE display_name IS NOT NULL");
        conn->exec("DELETE FROM schema_migrations WHERE version = ?", {db::Value(int64_t{displayNameKeyMigration()})});
    }
    // No setting changes; the restart is wanted only for the work done at start.
    restart([](Settings&) {});
    Client b = player("old-key-b");
    // The stored key began with the capital letter, so the lower-case name collides only if the
    // key was folded again.
    EXPECT_EQ(b.post("/v1/display-name", {{"displayName", "\xc3\xa4rger9"}}).status, 409);
    // The deleted record must be back: the count equals the latest version again.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM schema_migrations"), latestSchemaVersion());
}

INSTANTIATE_TEST_SUITE_P(Backends, Flow, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
