// Statistics: best value per period, resets at UTC day, Monday and month boundaries with a new
// version each time, exact ranks with ties going to whoever reached the value first.
#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Checks how submitted scores become ranked leaderboards and when they start over. A test sets the
// clock, sends values through post, then reads them back through board, order or the "around"
// request, which centres on the asking player. Versions tell the periods apart: a value counts
// only in the period in which it arrived. Players and rows persist within a test, so the order of
// the posts decides ties and the loops need a new player for each case.
class Statistics : public ServerTest {
protected:
    // Periods of weeks and months pass here; a ticket of a month keeps the players signed in.
    void adjust(Settings& s) override { s.ticketLifetimeSeconds = 120 * 86400; }
    // The nested braces build an array holding one object, so the result is at index 0 of
    // "statistics" in the answer. The status is left for the caller to check.
    Reply post(Client& c, const std::string& name, int64_t value) {
        return c.post("/v1/statistics/update", {{"statistics", {{{"statisticName", name}, {"value", value}}}}});
    }
    Reply board(Client& c, const std::string& name, int64_t start = 0, int64_t count = 100) {
        return c.post("/v1/leaderboard", {{"statisticName", name}, {"startPosition", start}, {"maxResultsCount", count}});
    }
    // Takes the ids in the order the server sent them, without sorting, so comparing the list
    // compares the ranking itself.
    std::vector<std::string> order(Client& c, const std::string& name) {
        std::vector<std::string> ids;
        Reply r = board(c, name);
        for (auto& e : r.body["leaderboard"]) ids.push_back(e["playerId"]);
        return ids;
    }
};

// resetText is resetAt written as the server must send it.
struct ResetCase {
    const char* name;
    const char* statistic;
    int64_t during;       // a moment inside the period
    int64_t resetAt;      // the next reset
    const char* resetText;
};

TEST_P(Statistics, EachStatisticResetsAtItsBoundaryWithANewVersion) {
    // The dates sit close to awkward edges: 2024-05-12 is a Sunday, one hour before its week ends,
    // and the week of Saturday 2024-12-28 ends on Monday the 30th, before the year does.
    const std::vector<ResetCase> cases = {
        {"DailyAtMidnight", "Daily", utcMs(2024, 5, 6, 10), utcMs(2024, 5, 7), "2024-05-07T00:00:00.000Z"},
        {"DailyAcrossTheYear", "Daily", utcMs(2024, 12, 31, 23, 30), utcMs(2025, 1, 1), "2025-01-01T00:00:00.000Z"},
        {"WeeklyOnMonday", "PlayerScore", utcMs(2024, 5, 8, 12), utcMs(2024, 5, 13), "2024-05-13T00:00:00.000Z"},
        {"WeeklyFromSunday", "PlayerScore", utcMs(2024, 5, 12, 23), utcMs(2024, 5, 13), "2024-05-13T00:00:00.000Z"},
        {"WeeklyAcrossTheYear", "PlayerScore", utcMs(2024, 12, 28), utcMs(2024, 12, 30), "2024-12-30T00:00:00.000Z"},
        {"MonthlyOnTheFirst", "Monthly", utcMs(2024, 5, 15), utcMs(2024, 6, 1), "2024-06-01T00:00:00.000Z"},
        {"MonthlyAfterALeapFebruary", "Monthly", utcMs(2024, 2, 29, 8), utcMs(2024, 3, 1), "2024-03-01T00:00:00.000Z"},
        {"MonthlyAcrossTheYear", "Monthly", utcMs(2024, 12, 2), utcMs(2025, 1, 1), "2025-01-01T00:00:00.000Z"},
    };
    int n = 0;
    for (const ResetCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        clock_->set(rc.during);
        // The player signs in after the clock is set, since the cases jump back and forth in time
        // and a ticket's lifetime runs from its issue. A new name also keeps best values of
        // earlier cases out.
        Client c = player("device-reset-" + std::to_string(n++));
        Reply first = post(c, rc.statistic, 500);
        ASSERT_EQ(first.status, 200) << first.raw;
        const int64_t version = first.body["statistics"][0]["version"];
        EXPECT_EQ(first.body["statistics"][0]["nextReset"], rc.resetText);

        // The last millisecond still belongs to the old period, so 200 must not replace 500 and
        // the version must not move.
        clock_->set(rc.resetAt - 1);
        Reply lower = post(c, rc.statistic, 200);  // best value is kept within the period
        EXPECT_EQ(lower.body["statistics"][0]["value"], 500);
        EXPECT_EQ(lower.body["statistics"][0]["version"], version);
        Reply around = c.post("/v1/leaderboard/around", {{"statisticName", rc.statistic}});
        ASSERT_EQ(around.body["leaderboard"].size(), 1u);
        EXPECT_EQ(around.body["leaderboard"][0]["value"], 500);
        EXPECT_EQ(around.body["nextReset"], rc.resetText);

        clock_->set(rc.resetAt);
        // Nothing has been posted since the reset, so the new version has to follow from the clock
        // alone. Both cases that reset on 2024-05-13 read the same board, where the first has left
        // its 200.
        Reply fresh = board(c, rc.statistic);
        EXPECT_EQ(fresh.body["version"], version + 1);
        // Earlier cases share the database, so only this player's own entry is looked for.
        for (auto& e : fresh.body["leaderboard"]) EXPECT_NE(e["playerId"], c.playerId()) << fresh.raw;
        EXPECT_TRUE(c.post("/v1/leaderboard/around", {{"statisticName", rc.statistic}}).body["leaderboard"].empty());
        // 200 lost against 500 a moment ago; now it is accepted, because the best value starts
        // over with the period.
        Reply again = post(c, rc.statistic, 200);
        EXPECT_EQ(again.body["statistics"][0]["value"], 200);
        EXPECT_EQ(again.body["statistics"][0]["version"], version + 1);
    }
}

TEST_P(Statistics, ADailyResetLeavesTheWeekAndMonthAlone) {
    clock_->set(utcMs(2024, 5, 8, 22));  // a Wednesday
    Client c = player("device-three");
    for (const char* s : {"Daily", "PlayerScore", "Monthly"}) ASSERT_EQ(post(c, s, 700).status, 200);
    // Three hours later it is Thursday: the day has changed, while the week runs to 13 May and the
    // month to 1 June.
    clock_->set(utcMs(2024, 5, 9, 1));
    Reply all = c.post("/v1/statistics", json::object());
    ASSERT_EQ(all.status, 200) << all.raw;
    std::map<std::string, json> byName;
    for (auto& s : all.body["statistics"]) byName[s["statisticName"]] = s;
    // A missing entry would read as null here too; the nextReset check below shows that the
    // statistic was really listed.
    EXPECT_TRUE(byName["Daily"]["value"].is_null());
    EXPECT_EQ(byName["PlayerScore"]["value"], 700);
    EXPECT_EQ(byName["Monthly"]["value"], 700);
    EXPECT_EQ(byName["Daily"]["nextReset"], "2024-05-10T00:00:00.000Z");
}

TEST_P(Statistics, EqualValuesRankByArrivalAndReachingAValueAgainKeepsThePlace) {
    Client a = player("device-a"), b = player("device-b"), c = player("device-c"), d = player("device-d");
    // All in the same millisecond: arrival still decides.
    for (Client* p : {&a, &b, &c}) ASSERT_EQ(post(*p, "PlayerScore", 300).status, 200);
    ASSERT_EQ(post(d, "PlayerScore", 500).status, 200);
    // d leads with 500, and the three ties follow in the order in which they were posted.
    EXPECT_EQ(order(a, "PlayerScore"),
              (std::vector<std::string>{d.playerId(), a.playerId(), b.playerId(), c.playerId()}));

    ASSERT_EQ(post(a, "PlayerScore", 300).status, 200);  // the same value again: no move
    ASSERT_EQ(post(c, "PlayerScore", 301).status, 200);  // a better value passes the ties
    // Had the repeated 300 counted as a new arrival, a would now stand behind b.
    EXPECT_EQ(order(a, "PlayerScore"),
              (std::vector<std::string>{d.playerId(), c.playerId(), a.playerId(), b.playerId()}));

    Reply aroundB = b.post("/v1/leaderboard/around", {{"statisticName", "PlayerScore"}, {"maxResultsCount", 1}});
    ASSERT_EQ(aroundB.body["leaderboard"].size(), 1u);
    // Positions count from 0: d is 0, c is 1, a is 2 and b is 3.
    EXPECT_EQ(aroundB.body["leaderboard"][0]["position"], 3);
    EXPECT_EQ(aroundB.body["leaderboard"][0]["playerId"], b.playerId());

    Reply aroundA3 = a.post("/v1/leaderboard/around", {{"statisticName", "PlayerScore"}, {"maxResultsCount", 3}});
    ASSERT_EQ(aroundA3.body["leaderboard"].size(), 3u);
    // a is at position 2, so a window of three covers positions 1 to 3 with a in the middle.
    EXPECT_EQ(aroundA3.body["leaderboard"][0]["position"], 1);
    EXPECT_EQ(aroundA3.body["leaderboard"][1]["playerId"], a.playerId());

    Reply page = board(a, "PlayerScore", 1, 2);
    ASSERT_EQ(page.body["leaderboard"].size(), 2u);
    EXPECT_EQ(page.body["leaderboard"][0]["position"], 1);
    EXPECT_EQ(page.body["leaderboard"][0]["playerId"], c.playerId());
    EXPECT_TRUE(page.body["leaderboard"][0]["displayName"].is_null());  // the game shows the id then
}

// Leaderboards and statistic updates are written without a JSON document: the text must be
// what the JSON library writes for the same answer (key order, escapes, names in any script,
// players without a name).
TEST_P(Statistics, LeaderboardAndUpdateAnswersAreTheLibrarysOwnText) {
    const std::vector<std::pair<std::string, std::string>> players = {
        {"device-ascii", "Hooper"}, {"device-umlaut", "\xC3\x84rger \xC3\x9C.b-_1"}, {"device-cjk", "\xE7\x90\x83\xE6\x89\x8B\xE4\xB8\x80"},
        {"device-noname", ""}};
    // Values rise by 100 for each player, so the board shows the list backwards: the nameless
    // player leads with 400 and "Hooper" comes last with 100.
    int value = 100;
    for (auto& [id, name] : players) {
        Client c = player(id);
        if (!name.empty()) {
            ASSERT_EQ(c.post("/v1/display-name", {{"displayName", name}}).status, 200) << name;
        }
        Reply up = c.post("/v1/statistics/update", {{"statistics", {{{"statisticName", "PlayerScore"}, {"value", value}},
                                                                     {{"statisticName", "Daily"}, {"value", value}}}}});
        ASSERT_EQ(up.status, 200) << up.raw;
        // Parsing the answer and dumping it again gives the library's own spelling, so a stray
        // space or a differently escaped character makes the texts differ.
        EXPECT_EQ(up.raw, json::parse(up.raw).dump());
        EXPECT_EQ(up.body["statistics"][1]["value"], value);
        value += 100;
    }
    Client c = player("device-reader");
    for (const json& ask : {json{{"statisticName", "PlayerScore"}, {"maxResultsCount", 10}},
                            json{{"statisticName", "Daily"}, {"startPosition", 1}, {"maxResultsCount", 2}}}) {
        Reply r = c.post("/v1/leaderboard", ask);
        ASSERT_EQ(r.status, 200) << r.raw;
        EXPECT_EQ(r.raw, json::parse(r.raw).dump()) << ask.dump();
    }
    Reply all = c.post("/v1/leaderboard", {{"statisticName", "PlayerScore"}, {"maxResultsCount", 10}});
    ASSERT_EQ(all.body["leaderboard"].size(), 4u);
    // Index 1 holds the value 300, which belongs to the third player in the list; the name must
    // survive as the same UTF-8 bytes.
    EXPECT_EQ(all.body["leaderboard"][1]["displayName"], players[2].second);
    EXPECT_TRUE(all.body["leaderboard"][0]["displayName"].is_null());
    EXPECT_EQ(all.body["leaderboard"][3]["position"], 3);
    Reply mine = c.post("/v1/leaderboard/around", {{"statisticName", "PlayerScore"}});
    ASSERT_EQ(mine.status, 200) << mine.raw;
    // The reader never posted a score, so the list is empty. The reset time and version depend on
    // the clock and are taken from the answer; everything around them is spelled out.
    EXPECT_EQ(mine.raw, R"({"leaderboard":[],"nextReset":")" + mine.body["nextReset"].get<std::string>() +
                            R"(","statisticName":"PlayerScore","version":)" + mine.body["version"].dump() + "}");
}

TEST_P(Statistics, HighScoresFeedEveryTournamentWithinTheBound) {
    Client c = player("device-high");
    Reply r = c.call("UpdateHighScore", {{"amount", 4200}});
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body["functionResult"], json({{"type", "UpdateHighScore"}, {"success", true}, {"data", "4200"}}));
    // The answer gives the best value and not the one just sent, and gives it as text.
    EXPECT_EQ(c.call("UpdateHighScore", {{"amount", 100}}).body["functionResult"]["data"], "4200");
    for (const char* s : {"Daily", "PlayerScore", "Monthly"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(board(c, s).body["leaderboard"][0]["value"], 4200);
    }
    // One above the limit is the smallest score that must be refused.
    EXPECT_EQ(c.call("UpdateHighScore", {{"amount", settings_.maxScore + 1}}).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Backends, Statistics, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
