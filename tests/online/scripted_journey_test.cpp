// Players' journeys through the online panels, driven from outside through scripted play in
// the real game binary against its embedded server on the script's clock: two devices (one
// refers the other), a taken name, the visit reward, the payment sign-in with a stale and a
// replayed link, a cash-out of what was earned, the tournament tutorial and its balance views,
// and fortune-wheel spins whose prize the server pays.
#include "scripted_run.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

using namespace scriptedrun;
namespace fs = std::filesystem;

namespace {

const json kMenu = {{"wait_screen", "MainMenu_Android"}, {"timeout", 30}};
const json kIdle = {{"wait_online", true}, {"timeout", 20}};
json Click(const char* item) { return json{{"click", item}}; }
json Type(const char* item, const std::string& text) { return json{{"type", json::array({item, text})}}; }
json Snap(const char* name) { return json{{"snapshot", name}}; }
json Wait(double s) { return json{{"wait", s}}; }

json Script(const char* clock, json events) {
  return json{{"clock", clock}, {"max_seconds", 200}, {"events", std::move(events)}};
}

// A second device on the same backend: a data directory of its own (its own device id) that
// holds a copy of the first one's server database.
void SecondDevice(const Scratch& from, const Scratch& to) {
  fs::copy_file(from.path() / "data" / "server.db", to.path() / "data" / "server.db",
                fs::copy_options::overwrite_existing);
}

void SetKelvetMicro(const Scratch& dir, long long micro) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "data" / "server.db").string().c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE players SET kvt_micro = " + std::to_string(micro);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string QueryValue(const std::string& url, const std::string& name) {
  const std::string key = name + "=";
  size_t at = url.find("?");
  while (at != std::string::npos) {
    const size_t start = at + 1;
    if (url.compare(start, key.size(), key) == 0) {
      const size_t end = url.find('&', start);
      return url.substr(start + key.size(), end == std::string::npos ? std::string::npos : end - start - key.size());
    }
    at = url.find('&', start);
  }
  return "";
}

}  // namespace

// A names itself; B finds that name taken, picks another, redeems A's code (points arrive, the
// entry gives way to the redeemed card) and never sees the entry again; a code of the wrong
// form is refused before sending.
TEST(ScriptedJourney, TwoDevicesNameTakenReferralRedeemedOnce) {
  Scratch a;
  GameRun ra = Play(a, Script("2026-12-23T10:00:00Z",
                              json::array({kMenu, kIdle, Snap("start"), Type("UserNameField", "alice"),
                                           Click("SetName"), kIdle, Wait(0.2), Snap("named")})));
  ASSERT_EQ(ra.exit, 0) << Tail(ra.output);
  const json& sa = ra.report["snapshots"];
  EXPECT_TRUE(Has(sa["start"]["panels"], "UserNamePanel")) << sa["start"]["panels"].dump();
  EXPECT_TRUE(Has(sa["named"]["panels"], "ReferralPanel"));
  EXPECT_FALSE(Has(sa["named"]["panels"], "UserNamePanel"));
  const std::string code = sa["named"]["online"]["player_id"];
  EXPECT_EQ(sa["named"]["online"]["referral_code"], code);
  EXPECT_EQ(sa["named"]["online"]["redeem_interactable"], true);

  Scratch b;
  SecondDevice(a, b);
  GameRun taken = Play(b, Script("2026-12-23T11:00:00Z",
                                 json::array({kMenu, kIdle, Type("UserNameField", "alice"), Click("SetName"), kIdle,
                                              Wait(0.2), Snap("taken")})));
  ASSERT_EQ(taken.exit, 0) << Tail(taken.output);
  const json& st = taken.report["snapshots"]["taken"];
  EXPECT_EQ(st["online"]["name_notice"], "*Name is already exist.");
  EXPECT_TRUE(Has(st["panels"], "UserNamePanel"));
  EXPECT_FALSE(Has(st["panels"], "ReferralPanel"));
  const std::string bId = st["online"]["player_id"];
  EXPECT_NE(bId, code);

  GameRun rb = Play(b, Script("2026-12-23T11:05:00Z",
                              json::array({kMenu, kIdle, Type("UserNameField", "bobby"), Click("SetName"), kIdle,
                                           Wait(0.2), Snap("named"), Type("inputReferralCode", code.substr(0, 5)),
                                           Click("Redeem"), kIdle, Wait(0.2), Snap("malformed"),
                                           Type("inputReferralCode", code.substr(5)), Click("Redeem"), kIdle,
                                           Wait(0.5), Snap("redeemed")})));
  ASSERT_EQ(rb.exit, 0) << Tail(rb.output);
  const json& sb = rb.report["snapshots"];
  EXPECT_EQ(sb["named"]["online"]["display_name"], "bobby");
  EXPECT_TRUE(Has(sb["named"]["panels"], "ReferralPanel"));
  // Five characters: not a code; the entry stays, nothing is paid.
  EXPECT_TRUE(Has(sb["malformed"]["panels"], "ReferralPanel"));
  EXPECT_EQ(sb["malformed"]["online"]["points"], 0);
  EXPECT_EQ(sb["malformed"]["online"]["referral_badge"], false);
  // Typing goes on after what the field holds, as a keyboard would: now the whole of A's code.
  const json& red = sb["redeemed"];
  EXPECT_FALSE(Has(red["panels"], "ReferralPanel")) << red["panels"].dump() << Tail(rb.output);
  EXPECT_TRUE(Has(red["panels"], "redeemedReferralPanel"));
  EXPECT_GT(red["online"]["points"].get<int>(), 0);
  EXPECT_EQ(red["online"]["referral_badge"], true);

  // The next start reads the badge: the entry never shows again.
  GameRun again = Play(b, Script("2026-12-23T12:00:00Z", json::array({kMenu, kIdle, Wait(0.5)})));
  ASSERT_EQ(again.exit, 0) << Tail(again.output);
  EXPECT_EQ(again.report["online"]["referral_badge"], true);
  EXPECT_EQ(again.report["online"]["points"], red["online"]["points"]);
  EXPECT_FALSE(Has(again.report["panels"], "ReferralPanel"));
  EXPECT_FALSE(Has(again.report["panels"], "UserNamePanel"));
}

// The visit reward pays 10 once per page and installation; the page's address holds the grant.
TEST(ScriptedJourney, VisitRewardOncePerPage) {
  Scratch dir;
  json events = json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("OpenFollowAndWinPanel")});
  for (const char* snap : {"first", "second"}) {
    for (const json& e : json::array({Click("VisitUrl"), Wait(0.1), {{"app", "pause"}}, {{"app", "resume"}}, kIdle,
                                      Wait(0.2), kIdle, Snap(snap)}))
      events.push_back(e);
  }
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  ASSERT_GE(s["first"]["browser"].size(), 1u);
  const std::string page = s["first"]["browser"][0]["url"];
  EXPECT_EQ(s["first"]["online"]["points"], 10);
  EXPECT_EQ(s["first"]["prefs"][page], 1);
  EXPECT_EQ(s["second"]["online"]["points"], 10);
  EXPECT_EQ(s["second"]["browser"].size(), 2u);
  bool already = false;
  for (const json& l : r.report["log"]) already = already || l == "Share Reward: Already Granted";
  EXPECT_TRUE(already);

  GameRun later = Play(dir, Script("2026-12-24T10:00:00Z",
                                   json::array({kMenu, kIdle, Click("OpenFollowAndWinPanel"), Click("VisitUrl"),
                                                Wait(0.1), {{"app", "pause"}}, {{"app", "resume"}}, kIdle, Wait(0.2),
                                                kIdle})));
  ASSERT_EQ(later.exit, 0) << Tail(later.output);
  EXPECT_EQ(later.report["online"]["points"], 10);
}

// The payment sign-in: two sign-ins started one after the other leave only the second valid (a
// link with the first state links nothing); the verifier is 43 URL-safe characters; the link
// back links the account; the same link delivered again in a new process links nothing. Then
// the sats earned by a referral are cashed out, and a cash-out with nothing left says so.
TEST(ScriptedJourney, PaymentSignInStaleAndReplayedLinksThenCashOutOfEarnedSats) {
  Scratch a;
  GameRun ra = Play(a, Script("2026-12-23T10:00:00Z", json::array({kMenu, kIdle, Type("UserNameField", "alice"),
                                                                   Click("SetName"), kIdle})));
  ASSERT_EQ(ra.exit, 0) << Tail(ra.output);
  const std::string code = ra.report["online"]["player_id"];
  Scratch b;
  SecondDevice(a, b);
  GameRun r = Play(b, Script("2026-12-23T11:00:00Z",
                             json::array({kMenu, kIdle, Type("UserNameField", "bobby"), Click("SetName"), kIdle,
                                          Type("inputReferralCode", code), Click("Redeem"), kIdle, Wait(0.3),
                                          Click("CloseredeemedReferralPanel"), Click("OpenWithdrawPanel"), kIdle,
                                          Snap("opened"), Click("WithdrawAll"), kIdle, Snap("first"),
                                          Click("WithdrawAll"), kIdle, Snap("second")})));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const int earned = s["opened"]["online"]["points"];
  ASSERT_GT(earned, 0);
  EXPECT_EQ(s["opened"]["online"]["payment_linked"], false);
  ASSERT_EQ(s["second"]["browser"].size(), 2u) << s["second"]["browser"].dump();
  const std::string firstUrl = s["second"]["browser"][0]["url"];
  const std::string secondUrl = s["second"]["browser"][1]["url"];
  EXPECT_NE(firstUrl.find("v0/oauth2/authorize?redirect_uri="), std::string::npos);
  EXPECT_EQ(QueryValue(secondUrl, "code_challenge_method"), "S256");
  EXPECT_EQ(QueryValue(secondUrl, "response_type"), "code");
  EXPECT_EQ(QueryValue(secondUrl, "scope"), "user");
  const std::string firstState = QueryValue(firstUrl, "state");
  EXPECT_NE(firstState, QueryValue(secondUrl, "state"));
  EXPECT_EQ(s["second"]["prefs"]["state"], QueryValue(secondUrl, "state"));
  const std::string verifier = s["second"]["prefs"]["verifier"];
  EXPECT_EQ(verifier.size(), 43u);
  for (char ch : verifier) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') << ch;
  EXPECT_EQ(QueryValue(secondUrl, "code_challenge").size(), 43u);
  // Nothing was cashed out while not linked.
  EXPECT_EQ(s["second"]["online"]["points"], earned);

  const std::string redirect = "hoopvane://zbd-login";
  GameRun link = Play(b, Script("2026-12-23T11:10:00Z",
                                json::array({kMenu, kIdle, Click("OpenWithdrawPanel"), kIdle, Click("WithdrawAll"),
                                             kIdle, Click("WithdrawAll"), kIdle,
                                             {{"deep_link", redirect + "?code=abc&state=" + firstState}}, kIdle,
                                             Snap("stale"), {{"browser", "follow"}}, kIdle, Wait(0.2), kIdle,
                                             Snap("linked"), Click("WithdrawAll"), kIdle, Wait(0.3), kIdle,
                                             Snap("paid"), Click("Withdraw"), kIdle, Wait(0.3), kIdle,
                                             Snap("empty")})));
  ASSERT_EQ(link.exit, 0) << Tail(link.output);
  const json& l = link.report["snapshots"];
  EXPECT_EQ(l["stale"]["online"]["payment_linked"], false);
  EXPECT_EQ(l["linked"]["online"]["payment_linked"], true) << Tail(link.output);
  EXPECT_FALSE(l["linked"]["online"]["payment_tag"].get<std::string>().empty());
  EXPECT_EQ(l["paid"]["online"]["points"], 0);
  EXPECT_EQ(l["paid"]["online"]["sats_redeemed"], earned);
  EXPECT_EQ(l["paid"]["online"]["cashout_redeemed_today"], earned);
  EXPECT_EQ(l["paid"]["online"]["cashout_cooldown"], false);
  // "Withdraw" (the same cash-out by the other method's name) with nothing left.
  EXPECT_EQ(l["empty"]["online"]["cashout_notice"], "NOT ENOUGH BALANCE!");
  EXPECT_EQ(l["empty"]["online"]["sats_redeemed"], earned);
  const std::string used = link.report["browser_follow"]["location"];
  ASSERT_EQ(used.rfind(redirect, 0), 0u) << used;

  // A new process is signed out; the link already used does not sign it in again.
  GameRun replay = Play(b, Script("2026-12-23T11:20:00Z",
                                  json::array({kMenu, kIdle, {{"deep_link", used}}, kIdle, Wait(0.2), Snap("replay")})));
  ASSERT_EQ(replay.exit, 0) << Tail(replay.output);
  EXPECT_EQ(replay.report["snapshots"]["replay"]["online"]["payment_linked"], false);
}

// The tournament tutorial shows 4 s into the first run and once more on the first tournament
// tap; then the tournament opens on the weekly board, with the low-balance view below 10 tokens
// and the fee view from 10 on; the monthly tournament keeps its own fee.
TEST(ScriptedJourney, TournamentTutorialThenBalanceViews) {
  struct Case {
    long long kvtMicro;
    const char* view;
  };
  const Case cases[] = {{9500000, "low_balance"}, {10000000, "fee"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Scratch dir;
    GameRun first = Play(dir, Script("2026-12-23T10:00:00Z",
                                     json::array({kMenu, kIdle, Type("UserNameField", "tommy"), Click("SetName"), kIdle,
                                                  Click("CloseReferralPanel"), Click("CloseTutorialPanel"),
                                                  Click("CloseEarnSatPanel"), Wait(4.5), Snap("tutorial"),
                                                  Click("CloseleaderboardTutorial"), Click("OpenTournament"), kIdle,
                                                  Wait(0.2), Snap("tap1")})));
    ASSERT_EQ(first.exit, 0) << Tail(first.output);
    const json& s = first.report["snapshots"];
    EXPECT_TRUE(Has(s["tutorial"]["panels"], "leaderboardTutorial")) << s["tutorial"]["panels"].dump();
    EXPECT_EQ(s["tutorial"]["prefs"]["TutorailData"], 1);
    EXPECT_TRUE(Has(s["tap1"]["panels"], "leaderboardTutorial"));
    EXPECT_FALSE(Has(s["tap1"]["panels"], "TournamentPanel"));
    EXPECT_EQ(s["tap1"]["prefs"]["TutorailData"], 2);

    SetKelvetMicro(dir, c.kvtMicro);
    GameRun r = Play(dir, Script("2026-12-23T10:10:00Z",
                                 json::array({kMenu, kIdle, Wait(1), kIdle, Click("OpenTournament"), kIdle, Wait(0.2),
                                              Snap("weekly"), Click("ShowTournamentMonthly"), kIdle, Wait(0.2),
                                              Snap("monthly")})));
    ASSERT_EQ(r.exit, 0) << Tail(r.output);
    const json& w = r.report["snapshots"]["weekly"];
    EXPECT_TRUE(Has(w["panels"], "TournamentPanel")) << w["panels"].dump();
    EXPECT_FALSE(Has(w["panels"], "leaderboardTutorial"));
    const json& t = w["online"]["tournament"];
    EXPECT_EQ(t["type"], "weekly");
    EXPECT_EQ(t["statistic"], "PlayerScore");
    EXPECT_EQ(t["fee"], 10);
    EXPECT_EQ(t["enrolled"], false);
    EXPECT_EQ(t["view"], c.view) << t.dump();
    EXPECT_FALSE(t["next_reset"].is_null());
    const json& m = r.report["snapshots"]["monthly"]["online"]["tournament"];
    EXPECT_EQ(m["type"], "monthly");
    EXPECT_EQ(m["statistic"], "Monthly");
    EXPECT_EQ(m["fee"], 500);
    EXPECT_EQ(m["view"], "low_balance") << m.dump();
  }
}

// The 4 s tutorial does not wait for the first-start cards: it is shown (and counted) at 4 s
// while they are still up, beneath them; a tap before then opens the tournament at once.
TEST(ScriptedJourney, TournamentTutorialAtFourSecondsEvenUnderTheFirstStartCards) {
  Scratch dir;
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z",
                               json::array({kMenu, Wait(0.5), Snap("early"), Wait(4.5), kIdle, Snap("later")})));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_FALSE(Has(s["early"]["panels"], "leaderboardTutorial"));
  EXPECT_TRUE(s["early"]["prefs"].value("TutorailData", 0) == 0);
  EXPECT_TRUE(Has(s["later"]["panels"], "leaderboardTutorial")) << s["later"]["panels"].dump();
  EXPECT_TRUE(Has(s["later"]["panels"], "UserNamePanel"));
  EXPECT_EQ(s["later"]["prefs"]["TutorailData"], 1);

  Scratch quick;
  GameRun t = Play(quick, Script("2026-12-23T10:00:00Z",
                                 json::array({kMenu, kIdle, Wait(1.5), Click("OpenTournament"), kIdle, Wait(0.2),
                                              Snap("tap")})));
  ASSERT_EQ(t.exit, 0) << Tail(t.output);
  const json& tap = t.report["snapshots"]["tap"];
  EXPECT_TRUE(Has(tap["panels"], "TournamentPanel")) << tap["panels"].dump();
  EXPECT_FALSE(Has(tap["panels"], "leaderboardTutorial"));
}

// Each spin stops on the piece the server drew and paid: the points move by what it paid, the
// pop-up shows, claiming re-enables the turn; a spin during the server's cooldown pays nothing
// and says so; after the cooldown the next spin goes.
TEST(ScriptedJourney, WheelSpinsPaidByTheServer) {
  Scratch dir;
  json events = json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("OpenLuckyWheelPanel"), kIdle,
                             Snap("open"), Click("Spin"), Wait(0.2), kIdle, Wait(5.5), kIdle, Snap("stopped"),
                             Click("ClaimReward"), kIdle, Wait(0.3), Snap("claimed"), Click("Spin"), Wait(0.2), kIdle,
                             Wait(0.5), Snap("cooling"), {{"clock_advance", 3700}}, Wait(0.2), Click("TurnWheel"),
                             Wait(0.2), kIdle, Wait(5.5), kIdle, Snap("stopped2")});
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const json& open = s["open"]["online"]["wheel"];
  ASSERT_EQ(open["pieces"].size(), 8u);
  EXPECT_EQ(open["loaded"], true);
  EXPECT_EQ(open["spin_interactable"], true);
  const int spins = open["spins_left"];

  const json& stop = s["stopped"]["online"]["wheel"];
  const int index = stop["server_index"];
  ASSERT_GE(index, 0);
  ASSERT_LT(index, 8);
  EXPECT_EQ(stop["reward_index"], index);
  const json& piece = open["pieces"][index];
  const int paid = piece["category"] == "Money" ? piece["amount"].get<int>() : 0;
  EXPECT_EQ(stop["paid"], paid);
  EXPECT_EQ(s["stopped"]["online"]["points"], s["open"]["online"]["points"].get<int>() + paid);
  EXPECT_EQ(stop["spins_left"], spins - 1);
  EXPECT_EQ(stop["popup"], piece["amount"].get<int>() > 0);
  EXPECT_EQ(stop["spin_interactable"], false);
  EXPECT_EQ(s["claimed"]["online"]["wheel"]["popup"], false);
  EXPECT_EQ(s["claimed"]["online"]["wheel"]["spin_interactable"], true);
  // Claiming pays nothing more: the server paid at the draw.
  EXPECT_EQ(s["claimed"]["online"]["points"], s["stopped"]["online"]["points"]);

  const json& cool = s["cooling"]["online"];
  EXPECT_EQ(cool["points"], s["claimed"]["online"]["points"]);
  EXPECT_EQ(cool["wheel"]["spins_left"], spins - 1);
  ASSERT_FALSE(s["cooling"]["toasts"].empty());

  // The turn button's own method name turns the wheel as well.
  const json& stop2 = s["stopped2"]["online"]["wheel"];
  EXPECT_EQ(stop2["spins_left"], spins - 2) << stop2.dump();
  const json& piece2 = open["pieces"][stop2["server_index"].get<int>()];
  const int paid2 = piece2["category"] == "Money" ? piece2["amount"].get<int>() : 0;
  EXPECT_EQ(s["stopped2"]["online"]["points"], s["claimed"]["online"]["points"].get<int>() + paid2);

  // While the wheel turns, neither name of the turn button can be clicked.
  for (const char* name : {"Spin", "TurnWheel"}) {
    SCOPED_TRACE(name);
    Scratch busy;
    GameRun b = Play(busy, Script("2026-12-23T10:00:00Z",
                                  json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("OpenLuckyWheelPanel"),
                                               kIdle, Click("TurnWheel"), Wait(0.2), kIdle, Wait(1), Click(name)})));
    EXPECT_EQ(b.exit, 4) << Tail(b.output);
    EXPECT_EQ(b.report["online"]["wheel"]["spins_left"], spins - 1);
  }
}

// The pop-up's video button asks the ad network for a rewarded video: a video closed early
// claims nothing and leaves the pop-up; the next one's reward claims once. The server paid the
// prize at the draw, so the points move only then.
TEST(ScriptedJourney, WheelVideoClaimsOnItsRewardOnly) {
  Scratch dir;
  json events = json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("OpenLuckyWheelPanel"), kIdle,
                             Click("Spin"), Wait(0.2), kIdle, Wait(5.5), kIdle, Snap("stopped"),
                             Click("CallRewardedAd"), Wait(0.3), {{"ad", "close"}}, Wait(0.3), Snap("closed"),
                             Click("CallRewardedAd"), Wait(0.3), {{"ad", "reward"}}, kIdle, Wait(0.3),
                             Snap("rewarded")});
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  ASSERT_EQ(s["stopped"]["online"]["wheel"]["popup"], true) << s["stopped"]["online"]["wheel"].dump();
  EXPECT_EQ(s["closed"]["online"]["wheel"]["popup"], true);
  EXPECT_EQ(s["closed"]["online"]["wheel"]["awaiting_claim"], true);
  EXPECT_EQ(s["rewarded"]["online"]["wheel"]["popup"], false);
  EXPECT_EQ(s["rewarded"]["online"]["wheel"]["awaiting_claim"], false);
  EXPECT_EQ(s["rewarded"]["online"]["wheel"]["spin_interactable"], true);
  EXPECT_EQ(s["rewarded"]["online"]["points"], s["stopped"]["online"]["points"]);

  const json& ads = r.report["ads"];
  ASSERT_EQ(ads.size(), 2u) << ads.dump();
  const char* outcomes[] = {"close", "reward"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ads[i]["kind"], "video");
    EXPECT_TRUE(ads[i]["purpose"].is_null()) << ads[i].dump();
    EXPECT_EQ(ads[i]["outcome"], outcomes[i]);
  }
}

// A whole Arcade game by a player who never named themselves: at game over the best score goes
// to the backend, and the top-ten board lists the player under the backend id.
TEST(ScriptedJourney, GameOverScoreReachesTheBoardUnderTheBackendId) {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/content/scripts/playthrough/arcade_game.json");
  json game = json::parse(in, nullptr, false);
  ASSERT_TRUE(game.is_object());
  game["clock"] = "2026-12-23T10:10:00Z";
  game["events"].push_back(kIdle);
  game["events"].push_back(Wait(1));
  game["events"].push_back(kIdle);
  Scratch dir;
  GameRun g = Play(dir, game);
  ASSERT_EQ(g.exit, 0) << Tail(g.output);
  const int best = g.report["prefs"].value("BestScoreArcade", 0);
  ASSERT_GT(best, 0);
  const std::string id = g.report["online"]["player_id"];
  EXPECT_EQ(g.report["online"]["display_name"], "");
  bool posted = false;
  for (const json& l : g.report["log"]) posted = posted || l == "Score posted to leaderboard: PlayerScore";
  EXPECT_TRUE(posted);

  GameRun r = Play(dir, Script("2026-12-23T10:20:00Z",
                               json::array({kMenu, kIdle, Wait(1.5), Click("OpenLeaderboardPanel"), kIdle, Wait(0.5),
                                            Snap("board")})));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& board = r.report["snapshots"]["board"];
  EXPECT_TRUE(Has(board["panels"], "LeaderboardPanel"));
  const json& rows = board["online"]["leaderboard"]["rows"];
  ASSERT_EQ(rows.size(), 1u) << rows.dump();
  EXPECT_EQ(rows[0]["name"], id);
  EXPECT_EQ(rows[0]["rank"], "1.");
  EXPECT_EQ(rows[0]["score"], std::to_string(best));
  EXPECT_EQ(board["online"]["leaderboard"]["winner"], id);
}

namespace {
void SetPoints(const Scratch& dir, int points) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "data" / "server.db").string().c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE players SET pt = " + std::to_string(points);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}
}  // namespace

// 100 sats cashed out in the morning; later 150 more: the cash-out asks for the 100 left of the
// day's 200, the day's total reaches the limit and the cooldown starts with that payment.
TEST(ScriptedJourney, CashOutAsksForWhatIsLeftOfTheDayAndTheLimitStartsTheCooldown) {
  Scratch dir;
  GameRun first = Play(dir, Script("2026-12-23T10:00:00Z", json::array({kMenu, kIdle})));
  ASSERT_EQ(first.exit, 0) << Tail(first.output);
  auto cashOut = [&](const char* clock) {
    return Play(dir, Script(clock, json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("OpenWithdrawPanel"),
                                                kIdle, Snap("opened"), Click("WithdrawAll"), kIdle,
                                                {{"browser", "follow"}}, kIdle, Wait(0.3), kIdle,
                                                Click("WithdrawAll"), kIdle, Wait(0.3), kIdle, Snap("paid")})));
  };
  SetPoints(dir, 100);
  GameRun morning = cashOut("2026-12-23T10:05:00Z");
  ASSERT_EQ(morning.exit, 0) << Tail(morning.output);
  const json& m = morning.report["snapshots"]["paid"]["online"];
  EXPECT_EQ(m["points"], 0);
  EXPECT_EQ(m["cashout_redeemed_today"], 100);
  EXPECT_EQ(m["cashout_cooldown"], false);

  SetPoints(dir, 150);
  GameRun later = cashOut("2026-12-23T10:10:00Z");
  ASSERT_EQ(later.exit, 0) << Tail(later.output);
  const json& o = later.report["snapshots"]["opened"]["online"];
  EXPECT_EQ(o["points"], 150);
  EXPECT_EQ(o["cashout_redeemed_today"], 100);
  const json& p = later.report["snapshots"]["paid"]["online"];
  EXPECT_EQ(p["points"], 50);
  EXPECT_EQ(p["cashout_redeemed_today"], 200);
  EXPECT_EQ(p["sats_redeemed"], 200);
  EXPECT_EQ(p["cashout_cooldown"], true);
  EXPECT_EQ(p["cashout_label"].get<std::string>().rfind("Come back in ", 0), 0u) << p["cashout_label"];
  bool asked = false;
  for (const json& l : later.report["log"]) asked = asked || l == "satoshiToDetuct: 100";
  EXPECT_TRUE(asked);
}

// The header's own names for its round buttons open the same panels as the buttons they sit in.
TEST(ScriptedJourney, HeaderButtonsAnswerToTheHeadersOwnNamesToo) {
  Scratch dir;
  json events = json::array({kMenu, kIdle, Click("CloseUserNamePanel"), Click("LuckyPanel"), kIdle, Snap("wheel"),
                             Click("ClosePanel"), Click("RedeemPanel"), kIdle, Snap("withdraw"),
                             Click("CloseWithdrawPanel"), Click("OpenReferrelPanel"), kIdle, Snap("share")});
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events));
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const struct {
    const char* snapshot;
    const char* panel;
  } cases[] = {{"wheel", "LuckyWheelPanel"}, {"withdraw", "WithdrawPanel"}, {"share", "SharePanel"}};
  for (const auto& c : cases)
    EXPECT_TRUE(Has(s[c.snapshot]["panels"], c.panel)) << c.snapshot << ": " << s[c.snapshot]["panels"].dump();
  EXPECT_FALSE(Has(s["withdraw"]["panels"], "LuckyWheelPanel")) << "each closed before the next";
}
