// Bad input of every kind gets a clear JSON error and changes nothing: one table of requests, each
// sent by a player with known balances, who is then checked to be exactly as before.
#include <httplib.h>

#include "server_fixture.h"

namespace hv::server::test {
namespace {

// One request and the refusal it must get. An error reply carries its code at the top level, while
// a refusal by the rules of the game comes with status 200 inside functionResult. A row may only
// hold a request that leaves the stored state alone, because the state is compared after each one.
struct BadCase {
    // Goes into the trace, so a failure in the loop tells which row caused it.
    const char* name;
    // The test compares this as text and sends anything other than POST or PUT as a GET without
    // the body.
    const char* method;  // "POST", "GET", "PUT"
    const char* path;
    // Raw text rather than a json value, so that a row can hold malformed JSON.
    std::string body;
    int status;
    const char* error;  // expected "error" code; null: a function result with success false instead
};

// Joins text instead of building a json value, so a row can pass what a JSON library would not
// write, such as NaN or an integer beyond 64 bits. Nothing is escaped: fn("addPoint", "{}") gives
// {"functionName":"addPoint","functionParameter":{}}.
std::string fn(const std::string& name, const std::string& params) {
    return R"({"functionName":")" + name + R"(","functionParameter":)" + params + "}";
}

// The rows depend on the balances the test sets up first, 100 points and 5 tokens. Some ask for
// just more than that: subtracting 101 points, handing off 6 tokens, or withdrawing 5.000001. With
// higher starting balances such requests could succeed, so change the rows and the set-up
// together.
const std::vector<BadCase>& badCases() {
    // The expected reply depends on what is wrong. NaN is not JSON, so the body fails as
    // InvalidJson, while 1e300 is valid JSON and fails as a parameter. Adding -5 points is an
    // invalid amount and gets 400; subtracting 101 is a valid amount that 100 points cannot cover,
    // so the function answers 200 with success false. Keep to this split when adding rows.
    static const std::vector<BadCase> kCases = {
        // Function dispatch.
        {"UnknownFunction", "POST", "/v1/functions/execute", R"({"functionName":"mintPoints"})", 404, "FunctionNotFound"},
        {"FunctionNameWithSql", "POST", "/v1/functions/execute",
         R"({"functionName":"addPoint'; DROP TABLE players;--"})", 404, "FunctionNotFound"},
        {"FunctionNameNotAString", "POST", "/v1/functions/execute", R"({"functionName":7})", 400, "InvalidParameter"},
        {"ExtraKeyBesideFunctionName", "POST", "/v1/functions/execute", R"({"functionName":"getPoints","admin":true})",
         400, "InvalidParameter"},
        {"ParameterNotAnObject", "POST", "/v1/functions/execute", fn("addPoint", "[5]"), 400, "InvalidParameter"},
        {"ParameterForAFunctionWithout", "POST", "/v1/functions/execute", fn("getPoints", R"({"player":"x"})"), 400,
         "InvalidParameter"},
        // Amounts.
        {"AmountMissing", "POST", "/v1/functions/execute", fn("addPoint", "{}"), 400, "InvalidParameter"},
        {"AmountExtraKey", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":5,"bonus":5})"), 400,
         "InvalidParameter"},
        {"AmountAsText", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":"5"})"), 400, "InvalidParameter"},
        {"AmountNull", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":null})"), 400, "InvalidParameter"},
        {"AmountNegative", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":-5})"), 400, "InvalidParameter"},
        {"AmountZero", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":0})"), 400, "InvalidParameter"},
        {"AmountFractional", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":2.5})"), 400,
         "InvalidParameter"},
        {"AmountAboveTheBound", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":1001})"), 400,
         "InvalidParameter"},
        {"AmountHuge", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":1e300})"), 400, "InvalidParameter"},
        {"AmountBeyondInt64", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":99999999999999999999})"),
         400, "InvalidParameter"},
        {"AmountNaN", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":NaN})"), 400, "InvalidJson"},
        {"AmountInfinity", "POST", "/v1/functions/execute", fn("addPoint", R"({"amount":Infinity})"), 400,
         "InvalidJson"},
        {"SubtractNegativeWouldMint", "POST", "/v1/functions/execute", fn("subtractPoint", R"({"amount":-100})"), 400,
         "InvalidParameter"},
        {"SubtractMoreThanTheBalance", "POST", "/v1/functions/execute", fn("subtractPoint", R"({"amount":101})"), 200,
         nullptr},
        {"WithdrawNegative", "POST", "/v1/functions/execute", fn("withdraw", R"({"amount":-50})"), 400,
         "InvalidParameter"},
        {"WithdrawFractional", "POST", "/v1/functions/execute", fn("withdraw", R"({"amount":0.5})"), 400,
         "InvalidParameter"},
        {"HighScoreNegative", "POST", "/v1/functions/execute", fn("UpdateHighScore", R"({"amount":-1})"), 400,
         "InvalidParameter"},
        {"HighScoreAboveTheBound", "POST", "/v1/functions/execute", fn("UpdateHighScore", R"({"amount":10000001})"),
         400, "InvalidParameter"},
        // Tokens.
        {"KelvetAboveTheBound", "POST", "/v1/functions/execute",
         fn("addKelvet", R"({"score":51,"type":"x","timestamp":1,"isTournamentFee":false})"), 400, "InvalidParameter"},
        {"KelvetZero", "POST", "/v1/functions/execute",
         fn("addKelvet", R"({"score":0,"type":"x","timestamp":1,"isTournamentFee":false})"), 400, "InvalidParameter"},
        {"KelvetHandOffBelowZero", "POST", "/v1/functions/execute",
         fn("addKelvet", R"({"score":-6,"type":"x","timestamp":1,"isTournamentFee":false})"), 200, nullptr},
        {"KelvetFlagAsText", "POST", "/v1/functions/execute",
         fn("addKelvet", R"({"score":1,"type":"x","timestamp":1,"isTournamentFee":"false"})"), 400,
         "InvalidParameter"},
        {"KelvetMissingTimestamp", "POST", "/v1/functions/execute",
         fn("addKelvet", R"({"score":1,"type":"x","isTournamentFee":false})"), 400, "InvalidParameter"},
        {"KelvetWithdrawBadAddress", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x12345","amountInKelvet":1.0,"symbol":"KELVET","market":"ethereum","timestamp":1})"),
         400, "InvalidParameter"},
        {"KelvetWithdrawSqlAddress", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x'); DELETE FROM ledger;--0000000000000000","amountInKelvet":1.0,"symbol":"KELVET","market":"ethereum","timestamp":1})"),
         400, "InvalidParameter"},
        {"KelvetWithdrawNegative", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x52908400098527886E0F7030069857D2E4169EE7","amountInKelvet":-1.0,"symbol":"KELVET","market":"ethereum","timestamp":1})"),
         400, "InvalidParameter"},
        {"KelvetWithdrawTooSmall", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x52908400098527886E0F7030069857D2E4169EE7","amountInKelvet":0.0000001,"symbol":"KELVET","market":"ethereum","timestamp":1})"),
         400, "InvalidParameter"},
        {"KelvetWithdrawOtherSymbol", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x52908400098527886E0F7030069857D2E4169EE7","amountInKelvet":1.0,"symbol":"BTC","market":"ethereum","timestamp":1})"),
         400, "InvalidParameter"},
        {"KelvetWithdrawMoreThanHeld", "POST", "/v1/functions/execute",
         fn("withdrawKelvet",
            R"({"address":"0x52908400098527886E0F7030069857D2E4169EE7","amountInKelvet":5.000001,"symbol":"KELVET","market":"ethereum","timestamp":1})"),
         200, nullptr},
        // Tournaments.
        {"TournamentWrongFee", "POST", "/v1/functions/execute",
         fn("subtractKelvetForTournament", R"({"amount":1,"isTournamentFee":true,"leaderBoard":"PlayerScore"})"), 400,
         "InvalidParameter"},
        {"TournamentUnknownBoard", "POST", "/v1/functions/execute",
         fn("subtractKelvetForTournament", R"({"amount":10,"isTournamentFee":true,"leaderBoard":"Weekly"})"), 400,
         "InvalidParameter"},
        {"TournamentBoardWithSql", "POST", "/v1/functions/execute",
         fn("isEnrolledInTournament", R"({"leaderBoard":"PlayerScore' OR '1'='1"})"), 400, "InvalidParameter"},
        {"TournamentNotAFee", "POST", "/v1/functions/execute",
         fn("subtractKelvetForTournament", R"({"amount":10,"isTournamentFee":false,"leaderBoard":"PlayerScore"})"),
         400, "InvalidParameter"},
        {"TournamentFeeAboveBalance", "POST", "/v1/functions/execute",
         fn("subtractKelvetForTournament", R"({"amount":500,"isTournamentFee":true,"leaderBoard":"Monthly"})"), 200,
         nullptr},
        // Referral codes and sign-in codes.
        {"ReferralCodeWithSql", "POST", "/v1/functions/execute", fn("RedeemReferral", R"({"referralCode":"' OR 1=1 --"})"),
         200, nullptr},
        {"ReferralUnknownCode", "POST", "/v1/functions/execute",
         fn("RedeemReferral", R"({"referralCode":"0123456789ABCDEF"})"), 200, nullptr},
        {"ReferralCodeNotAString", "POST", "/v1/functions/execute", fn("RedeemReferral", R"({"referralCode":12})"), 400,
         "InvalidParameter"},
        {"SignInForgedCode", "POST", "/v1/functions/execute",
         fn("getUserData",
            R"({"client_id":"hoopvane-sandbox","code_verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","grant_type":"authorization_code","redirect_uri":"http://127.0.0.1:5555/cb","code":"x' OR '1'='1"})"),
         400, "PaymentSignInFailed"},
        {"SignInWrongGrant", "POST", "/v1/functions/execute",
         fn("getUserData",
            R"({"client_id":"hoopvane-sandbox","code_verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","grant_type":"password","redirect_uri":"http://127.0.0.1:5555/cb","code":"abc"})"),
         400, "InvalidParameter"},
        {"SignInOtherClient", "POST", "/v1/functions/execute",
         fn("getUserData",
            R"({"client_id":"someone-else","code_verifier":"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk","grant_type":"authorization_code","redirect_uri":"http://127.0.0.1:5555/cb","code":"abc"})"),
         400, "InvalidParameter"},
        // Names and statistics.
        {"NameWithSql", "POST", "/v1/display-name", R"({"displayName":"Rob'); DROP TABLE players;--"})", 400,
         "InvalidDisplayName"},
        {"NameTooShort", "POST", "/v1/display-name", R"({"displayName":"ab"})", 400, "InvalidDisplayName"},
        {"NameTooLong", "POST", "/v1/display-name", R"({"displayName":"abcdefghijklmnopqrstuvwxyz"})", 400,
         "InvalidDisplayName"},
        {"NameWithControlCharacter", "POST", "/v1/display-name", "{\"displayName\":\"abc\\u0000def\"}", 400,
         "InvalidDisplayName"},
        {"NameNotAString", "POST", "/v1/display-name", R"({"displayName":["abc"]})", 400, "InvalidParameter"},
        {"StatisticUnknown", "POST", "/v1/statistics/update",
         R"({"statistics":[{"statisticName":"Hourly","value":5}]})", 400, "InvalidParameter"},
        {"StatisticNegative", "POST", "/v1/statistics/update",
         R"({"statistics":[{"statisticName":"Daily","value":-5}]})", 400, "InvalidParameter"},
        {"StatisticFractional", "POST", "/v1/statistics/update",
         R"({"statistics":[{"statisticName":"Daily","value":5.5}]})", 400, "InvalidParameter"},
        {"StatisticAboveTheBound", "POST", "/v1/statistics/update",
         R"({"statistics":[{"statisticName":"Daily","value":10000001}]})", 400, "InvalidParameter"},
        {"StatisticOneBadAmongGood", "POST", "/v1/statistics/update",
         R"({"statistics":[{"statisticName":"Daily","value":5},{"statisticName":"Monthly","value":"7"}]})", 400,
         "InvalidParameter"},
        {"StatisticsNotAList", "POST", "/v1/statistics/update", R"({"statistics":{"Daily":5}})", 400,
         "InvalidParameter"},
        {"LeaderboardTooMany", "POST", "/v1/leaderboard", R"({"statisticName":"Daily","maxResultsCount":101})", 400,
         "InvalidParameter"},
        {"LeaderboardNegativeStart", "POST", "/v1/leaderboard", R"({"statisticName":"Daily","startPosition":-1})",
         400, "InvalidParameter"},
        // Bodies and routes.
        {"BodyNotJson", "POST", "/v1/functions/execute", "{\"functionName\":", 400, "InvalidJson"},
        {"BodyAnArray", "POST", "/v1/functions/execute", "[]", 400, "InvalidJson"},
        {"BodyTooDeep", "POST", "/v1/functions/execute", std::string(40, '[') + std::string(40, ']'), 400,
         "InvalidJson"},
        {"BodyTooLarge", "POST", "/v1/functions/execute",
         R"({"functionName":"getPoints","pad":")" + std::string(70'000, 'x') + "\"}", 413, "PayloadTooLarge"},
        {"WrongMethod", "GET", "/v1/functions/execute", "", 405, "MethodNotAllowed"},
        {"UnknownPath", "POST", "/v1/give-me-points", "{}", 404, "NotFound"},
        {"DocumentPathEscape", "PUT", "/rtdb/../players.json", R"({"GamerTag":"x"})", 400, "InvalidParameter"},
    };
    return kCases;
}

// Adds a before-and-after comparison to the server fixture. The tests share no state, since SetUp
// gives each one a fresh database.
class BadInput : public ServerTest {
protected:
    // The state a bad request must leave exactly as it was.
    json snapshot(Client& c) {
        // A single json value lets one EXPECT_EQ compare everything and print both states on a
        // mismatch.
        json s;
        // These calls go through the server, so they must not themselves change anything recorded
        // here; otherwise two snapshots would differ with no bad request in between.
        s["points"] = points(c);
        s["kelvet"] = kelvet(c);
        s["redeemed"] = redeemedToday(c);
        // The whole reply is kept, so a change in any field it reports is noticed. This needs
        // replies that do not vary from call to call, and the hand-moved clock helps by standing
        // still during the test.
        s["account"] = c.post("/v1/account", json::object()).body;
        s["inventory"] = c.post("/v1/inventory", json::object()).body;
        // Counted straight from the database, so a row that no reply mentions is still noticed.
        // Counts show rows added or removed, while changed values show up through the balances and
        // replies above. A table that a new function writes to belongs in this list.
        for (const char* table : {"ledger", "statistics", "tournament_entries", "inventory", "payment_accounts",
                                  "payouts", "kelvet_withdrawals", "documents", "players", "daily_counters",
                                  "sandbox_codes", "sandbox_tokens"})
            s[table] = countRows(std::string("SELECT COUNT(*) FROM ") + table);
        return s;
    }
};

// Gives one player known holdings, then sends the rows in order and compares with the same
// snapshot after each. The first row that changes something is therefore named by its trace. The
// snapshot is not taken again, so later rows will usually fail as well; look at the first failure.
TEST_P(BadInput, EachGetsAClearJsonErrorAndChangesNothing) {
    Client c = player("device-keeper");
    ASSERT_EQ(c.post("/v1/display-name", {{"displayName", "Keeper"}}).status, 200);
    // The player needs something to lose: with empty balances, a wrong deduction could be refused
    // for lack of funds and go unnoticed. The set-up uses ASSERT because the rows mean nothing
    // without it.
    ASSERT_EQ(c.call("addPoint", {{"amount", 100}}).status, 200);
    giveKelvet(c, 5);
    // Taken after the set-up, so the rows that the set-up itself wrote count as the starting
    // state.
    const json before = snapshot(c);

    for (const BadCase& bc : badCases()) {
        SCOPED_TRACE(bc.name);
        Reply r;
        // postRaw and put take the body as text, which the malformed rows need. The client is
        // signed in, so a refusal comes from the input and not from a missing ticket.
        if (std::string(bc.method) == "POST") r = c.postRaw(bc.path, bc.body);
        else if (std::string(bc.method) == "PUT") r = c.put(bc.path, bc.body);
        else r = c.get(bc.path);
        EXPECT_EQ(r.status, bc.status) << r.raw;
        // Fatal, unlike the status check, because value() below throws on anything that is not an
        // object.
        ASSERT_TRUE(r.body.is_object()) << "not a JSON object: " << r.raw.substr(0, 200);
        if (bc.error) {
            // The empty default turns a missing key into a failed comparison instead of an
            // exception. The code must match exactly, whereas the message only has to be present,
            // so its wording can change freely.
            EXPECT_EQ(r.body.value("error", ""), bc.error) << r.raw;
            EXPECT_FALSE(r.body.value("message", "").empty()) << r.raw;
        } else {
            // A refusal the game shows: the function answers, with success false and a reason.
            const json& result = r.body["functionResult"];
            // The default is true so that a result without a success key fails the check.
            EXPECT_FALSE(result.value("success", true)) << r.raw;
            // The type is tested first because get<std::string>() throws on any other type.
            EXPECT_TRUE(result["data"].is_string() && !result["data"].get<std::string>().empty()) << r.raw;
        }
        // Refusing is not enough, since part of a request may already have been carried out. In
        // StatisticOneBadAmongGood the Daily value 5 is fine and only Monthly is text; if Daily
        // were stored before Monthly was checked, the reply could still be right, but the state
        // would differ here.
        EXPECT_EQ(snapshot(c), before);
    }
}

// Sends each faulty credential to four routes and expects 401. The code tells two situations
// apart: NotAuthenticated when no bearer ticket is given, InvalidTicket when one is given but not
// accepted. The owner's 70 points serve as the witness, because the request sent in the loop asks
// to spend all of them.
TEST_P(BadInput, SessionTicketsAreCheckedOnEveryCallButLogin) {
    Client owner = player("device-owner");
    ASSERT_EQ(owner.call("addPoint", {{"amount", 70}}).status, 200);

    struct AuthCase {
        const char* name;
        // Left empty, it makes the loop send the request through a client that never logged in.
        std::map<std::string, std::string> headers;
        const char* error;
    };
    // NotBearer carries the owner's real ticket, so only the scheme can be the reason for refusing
    // it. Truncated tests a near match, and works only while tickets are longer than 42
    // characters: substr would otherwise return the whole ticket, which is valid.
    const std::vector<AuthCase> cases = {
        {"NoTicket", {}, "NotAuthenticated"},
        {"NotBearer", {{"Authorization", "Basic " + owner.ticket()}}, "NotAuthenticated"},
        {"Forged", {{"Authorization", "Bearer " + std::string(43, 'A')}}, "InvalidTicket"},
        {"Truncated", {{"Authorization", "Bearer " + owner.ticket().substr(0, 42)}}, "InvalidTicket"},
        {"WithSql", {{"Authorization", "Bearer ' OR '1'='1"}}, "InvalidTicket"},
        {"TicketHashInsteadOfTicket", {{"Authorization", "Bearer " + std::string(64, 'a')}}, "InvalidTicket"},
    };
    for (const AuthCase& ac : cases) {
        SCOPED_TRACE(ac.name);
        Client anonymous = client();
        // The same function call goes to all four paths although it is meant for the execute
        // route. Expecting 401 everywhere means the ticket has to be judged before the body.
        for (auto path : {"/v1/account", "/v1/inventory", "/v1/functions/execute", "/v1/statistics/update"}) {
            SCOPED_TRACE(path);
            Reply r;
            if (ac.headers.empty()) {
                r = anonymous.postRaw(path, R"({"functionName":"subtractPoint","functionParameter":{"amount":70}})");
            } else {
                // Send with the case's header instead of the client's own ticket.
                httplib::Client http("127.0.0.1", server_->port());
                httplib::Headers hh(ac.headers.begin(), ac.headers.end());
                auto res = http.Post(path, hh, R"({"functionName":"subtractPoint","functionParameter":{"amount":70}})",
                                     "application/json");
                // Without a reply there is nothing to dereference below, so the test stops here.
                ASSERT_TRUE(res);
                r.status = res->status;
                r.body = json::parse(res->body, nullptr, false);
            }
            EXPECT_EQ(r.status, 401);
            EXPECT_EQ(r.body.value("error", ""), ac.error);
        }
    }
    // A ticket in the query string is only taken by the realtime-database path.
    Client viaQuery = client();
    // The ticket is genuine and only its place is wrong, so a 401 shows that this route does not
    // look for it there.
    EXPECT_EQ(viaQuery.postRaw("/v1/functions/execute?auth=" + owner.ticket(), R"({"functionName":"getPoints"})").status,
              401);
    // Confirms through the owner's own ticket that none of the refused calls spent anything.
    EXPECT_EQ(points(owner), 70);
}

// Uses two signed-in players to check that neither the request body nor a document path lets one
// act on what belongs to the other. Points come first; the document part then needs a linked
// payment account, which gives the first player a gamer tag.
TEST_P(BadInput, AnotherPlayersTicketOnlyEverReachesThatPlayer) {
    Client rich = player("device-rich");
    Client other = player("device-other");
    ASSERT_EQ(rich.call("addPoint", {{"amount", 500}}).status, 200);
    // The other player cannot name whose balance to spend: the ticket decides.
    Reply spend = other.call("subtractPoint", {{"amount", 100}});
    // The second player has no points, so the request must fail. A success would mean that the 100
    // came out of the other player's 500.
    EXPECT_FALSE(spend.body["functionResult"]["success"].get<bool>());
    // Names the victim of the spending outright. The extra key has to be refused with 400 and not
    // silently ignored, the same rule that ExtraKeyBesideFunctionName checks.
    Reply named = other.postRaw("/v1/functions/execute",
                                R"({"functionName":"subtractPoint","functionParameter":{"amount":100},"playerId":")" +
                                    rich.playerId() + "\"}");
    EXPECT_EQ(named.status, 400);
    EXPECT_EQ(points(rich), 500);
    EXPECT_EQ(other.post("/v1/account", json::object()).body["accountInfo"]["playerId"], other.playerId());

    // Documents belong to the holder of their gamer tag.
    linkPaymentAccount(rich, "rich_tag");
    // Fatal, because the checks below need a stored document. It also shows that the holder can
    // write at this path, so the 403 replies that follow are about who is asking and not about the
    // path.
    ASSERT_EQ(rich.put("/rtdb/users/rich_tag.json", R"({"GamerTag":"rich_tag","Email":"r@example.com"})").status, 200);
    // This player has no linked account and so holds no gamer tag. Writing and reading are checked
    // separately, since either could be let through without the other.
    EXPECT_EQ(other.put("/rtdb/users/rich_tag.json", R"({"GamerTag":"stolen","Email":"x@example.com"})").status, 403);
    EXPECT_EQ(other.get("/rtdb/users/rich_tag.json").status, 403);
    Reply mine = rich.get("/rtdb/users/rich_tag.json");
    // Still the holder's own value and not "stolen", which shows that the refused write was not
    // carried out; the 403 alone would not prove that.
    EXPECT_EQ(mine.body["GamerTag"], "rich_tag");
}

// Runs each test above once per backend, with backendName supplying the suffix, as in
// Backends/BadInput.<test>/Sqlite. Where no PostgreSQL cluster can be started, SetUp skips that
// half, so a passing run may have covered SQLite alone.
INSTANTIATE_TEST_SUITE_P(Backends, BadInput, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
