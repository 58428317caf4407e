// Tournaments and the fortune wheel through scripted play in the real game binary, headless:
// against a backend of this test (raised token caps, so every fee can be paid; rivals with tied
// scores) and against the game's embedded backend on the script's clock (a reset passing during
// the run, the wheel's limits).
#include "online_fixture.h"

#include "online/backend_records.h"
#include "scripted_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace onlinetest;
using scriptedrun::GameRun;
using scriptedrun::Play;
using scriptedrun::Tail;

namespace {

template <typename T>
struct Outcome {
  std::optional<T> value;
  std::optional<BackendError> error;
  BackendDone<T> done() {
    return [this](const T& v) { value = v; };
  }
  BackendFail fail() {
    return [this](const BackendError& e) { error = e; };
  }
};

// A player of this test on the given backend, signed in with its own device id.
struct Player {
  BackendClient c;
  Player(const std::string& url, const std::string& id, const std::string& name) {
    c.configure(url, id);
    Outcome<LoginResult> o;
    c.LoginWithCustomID(true, o.done(), o.fail());
    EXPECT_TRUE(Drain(c));
    EXPECT_TRUE(o.value) << (o.error ? o.error->GenerateErrorReport() : "no reply");
    Outcome<std::string> n;
    c.UpdateUserTitleDisplayName(name, n.done(), n.fail());
    EXPECT_TRUE(Drain(c));
  }
  json Run(const std::string& fn, std::optional<json> params) {
    Outcome<ExecuteCloudScriptResult> o;
    c.ExecuteCloudScript(fn, params, false, o.done(), o.fail());
    EXPECT_TRUE(Drain(c));
    EXPECT_TRUE(o.value) << fn << ": " << (o.error ? o.error->GenerateErrorReport() : "no reply");
    return o.value ? o.value->functionResult : json();
  }
  double Kelvet() {
    json r = Run("getKelvet", std::nullopt);
    return r.is_object() && r["data"].is_number() ? r["data"].get<double>() : -1;
  }
  LeaderboardResult Board(const std::string& stat) {
    Outcome<LeaderboardResult> o;
    c.GetLeaderboard(stat, 0, 50, o.done(), o.fail());
    EXPECT_TRUE(Drain(c));
    return o.value.value_or(LeaderboardResult{});
  }
};

json Ev(const char* verb, json value) { return json{{verb, std::move(value)}}; }
json WaitOnline() { return json{{"wait_online", true}, {"timeout", 20}}; }

}  // namespace

// Each tournament costs its own fee, once a period; its board is its own statistic's, ties as
// the server ranks them; a refused fee (here a server whose monthly fee differs from the game's)
// shows the server's reason and changes no balance.
TEST(ScriptedTournament, EachTournamentItsFeeOncePerPeriodAndItsBoard) {
  LiveServer server([](hv::server::Settings& s) {
    s.kelvetAddMaxPerCall = 1000;
    s.kelvetAddDailyCap = 100000;
    s.feeMonthly = 400;
  });
  TempDir dir;
  fs::create_directories(dir.path() / "data");
  const std::string deviceId = "tourney-player-0001";
  std::ofstream(dir.path() / "data" / "device-id") << deviceId << "\n";
  const int64_t now = kStartMs / 1000;
  {
    Player me(server.url(), deviceId, "hooper");
    json k = me.Run("addKelvet", json{{"score", 615}, {"type", "test"}, {"timestamp", now}, {"isTournamentFee", false}});
    ASSERT_TRUE(k["success"].get<bool>()) << k.dump();
    me.Run("UpdateHighScore", json{{"amount", 40}});
    // Rivals on the daily board: two tied at 70, one at 40 like the player.
    Player a(server.url(), "tourney-rival-0001", "alpha");
    a.Run("UpdateHighScore", json{{"amount", 70}});
    Player b(server.url(), "tourney-rival-0002", "bravo");
    b.Run("UpdateHighScore", json{{"amount", 70}});
    Player c(server.url(), "tourney-rival-0003", "charlie");
    c.Run("UpdateHighScore", json{{"amount", 40}});
  }
  json events = json::array({
      json{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}}, WaitOnline(), Ev("wait", 0.3), WaitOnline(),
      Ev("snapshot", "start"), Ev("wait", 1.1), Ev("snapshot", "header"),
      Ev("click", "OpenTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "weekly_fee"),
      Ev("click", "EnrollTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "weekly_paid"),
      Ev("click", "ShowTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "weekly_board"),
      Ev("click", "ShowTournamentDaily"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("click", "EnrollTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("click", "ShowTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "daily_board"),
      Ev("click", "ShowTournamentMonthly"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "monthly_fee"),
      Ev("click", "EnrollTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "monthly_refused"),
      // Reopening a tournament already paid shows its board again: nothing is charged twice.
      Ev("click", "ShowTournamentWeekly"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "weekly_again"),
  });
  json script = {{"clock", "2026-12-23T10:00:00Z"}, {"max_seconds", 120}, {"events", events}};
  GameRun r = Play(dir, script, "--backend " + server.url());
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];

  EXPECT_TRUE(s["start"]["online"]["logged_in"]);
  // The header: the account's name, the tokens as the server last said (breathing while there
  // are any), and the tournament chip once the next reset is known.
  const json& header = s["header"]["online"]["header"];
  EXPECT_EQ(header["name"], "hooper");
  EXPECT_EQ(header["kelvet"], "615 kelvet") << header.dump();
  EXPECT_EQ(header["kelvet_animating"], true);
  EXPECT_EQ(header["tournament_chip"], true);
  EXPECT_EQ(s["header"]["prefs"]["kelvet"], 615.0);
  const json& wf = s["weekly_fee"]["online"]["tournament"];
  EXPECT_EQ(wf["type"], "weekly");
  EXPECT_EQ(wf["fee"], 10);
  EXPECT_EQ(wf["enrolled"], false) << wf.dump();
  EXPECT_EQ(wf["view"], "fee");
  EXPECT_FALSE(wf["next_reset"].is_null());

  const json& wp = s["weekly_paid"]["online"];
  EXPECT_EQ(wp["tournament"]["view"], "paid") << wp["tournament"].dump();
  EXPECT_EQ(wp["tournament"]["enrolled"], true);
  EXPECT_NEAR(wp["kelvet"].get<double>(), 605, 1e-6);

  const json& wb = s["weekly_board"]["online"]["tournament"];
  EXPECT_EQ(wb["view"], "board");
  EXPECT_EQ(wb["statistic"], "PlayerScore");

  // The daily tournament: its own fee and its own board, with the ties as the server ranks them.
  const json& db = s["daily_board"]["online"];
  EXPECT_EQ(db["tournament"]["type"], "daily");
  EXPECT_EQ(db["tournament"]["statistic"], "Daily");
  EXPECT_EQ(db["tournament"]["view"], "board") << db["tournament"].dump();
  EXPECT_NEAR(db["kelvet"].get<double>(), 595, 1e-6);
  Player check(server.url(), "tourney-check-0001", "checker");
  const LeaderboardResult daily = check.Board("Daily");
  const json& board = db["tournament"]["board"];
  ASSERT_EQ(board.size(), daily.leaderboard.size()) << board.dump();
  ASSERT_GE(board.size(), 4u);
  for (size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(board[i]["rank"], daily.leaderboard[i].position + 1);
    EXPECT_EQ(board[i]["player_id"], daily.leaderboard[i].playerId);
    EXPECT_EQ(board[i]["score"], daily.leaderboard[i].value);
  }
  EXPECT_EQ(board[0]["score"], 70);
  EXPECT_EQ(board[1]["score"], 70);
  EXPECT_EQ(db["tournament"]["own"]["score"], 40);
  EXPECT_EQ(db["tournament"]["prize"], "12500 SATS = 5$");

  // Monthly costs 500 in the game; this server refuses it, and the player reads why.
  const json& mf = s["monthly_fee"]["online"]["tournament"];
  EXPECT_EQ(mf["type"], "monthly");
  EXPECT_EQ(mf["fee"], 500);
  EXPECT_EQ(mf["view"], "fee") << mf.dump();
  const json& mr = s["monthly_refused"]["online"];
  EXPECT_NE(mr["tournament"]["last_refusal"].get<std::string>().find("entry fee"), std::string::npos)
      << mr["tournament"].dump();
  EXPECT_EQ(mr["tournament"]["status"], mr["tournament"]["last_refusal"]);
  EXPECT_EQ(mr["tournament"]["enrolled"], false);
  EXPECT_NEAR(mr["kelvet"].get<double>(), 595, 1e-6);

  const json& wa = s["weekly_again"]["online"];
  EXPECT_EQ(wa["tournament"]["view"], "board");
  EXPECT_NEAR(wa["kelvet"].get<double>(), 595, 1e-6);
}

// With enough tokens the monthly fee (500) is charged on the monthly board, not the weekly one.
TEST(ScriptedTournament, MonthlyIsEnteredOnItsOwnBoard) {
  LiveServer server([](hv::server::Settings& s) {
    s.kelvetAddMaxPerCall = 1000;
    s.kelvetAddDailyCap = 100000;
  });
  TempDir dir;
  fs::create_directories(dir.path() / "data");
  const std::string deviceId = "tourney-player-0002";
  std::ofstream(dir.path() / "data" / "device-id") << deviceId << "\n";
  {
    Player me(server.url(), deviceId, "monthly");
    me.Run("addKelvet", json{{"score", 600}, {"type", "test"}, {"timestamp", kStartMs / 1000}, {"isTournamentFee", false}});
  }
  json events = json::array({
      json{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}}, WaitOnline(), Ev("wait", 0.3), WaitOnline(),
      Ev("click", "OpenTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("click", "ShowTournamentMonthly"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "fee"),
      Ev("click", "EnrollTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("click", "ShowTournamentWeekly"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("snapshot", "weekly"),
  });
  json script = {{"clock", "2026-12-23T10:00:00Z"}, {"max_seconds", 90}, {"events", events}};
  GameRun r = Play(dir, script, "--backend " + server.url());
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_EQ(s["fee"]["online"]["tournament"]["view"], "fee") << s["fee"]["online"]["tournament"].dump();
  EXPECT_EQ(s["fee"]["online"]["tournament"]["fee"], 500);
  const json& w = s["weekly"]["online"];
  EXPECT_NEAR(w["kelvet"].get<double>(), 100, 1e-6);
  // Still not in the weekly tournament: the monthly fee entered the monthly one only.
  EXPECT_EQ(w["tournament"]["enrolled"], false) << w["tournament"].dump();
  Player check(server.url(), deviceId, "monthly");
  EXPECT_TRUE(check.Run("isEnrolledInTournament", json{{"leaderBoard", "Monthly"}})["success"].get<bool>());
  EXPECT_FALSE(check.Run("isEnrolledInTournament", json{{"leaderBoard", "PlayerScore"}})["success"].get<bool>());
}

// The countdown runs to the server's next reset on the script's clock; when the reset passes,
// the next one is read and the new period's entry is open again.
TEST(ScriptedTournament, CountdownAcrossTheResetOnTheScriptClock) {
  TempDir dir;
  json events = json::array({
      json{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}}, WaitOnline(), Ev("wait", 0.3), WaitOnline(),
      Ev("click", "OpenTournament"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
      Ev("click", "ShowTournamentDaily"), WaitOnline(), Ev("wait", 1.2), WaitOnline(),
      Ev("snapshot", "before"),
      Ev("clock_advance", 40), Ev("wait", 1.5), WaitOnline(), Ev("wait", 1.2), WaitOnline(),
      Ev("snapshot", "after"),
  });
  json script = {{"clock", "2026-12-23T23:59:30Z"}, {"max_seconds", 90}, {"events", events}};
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& before = r.report["snapshots"]["before"]["online"]["tournament"];
  EXPECT_EQ(before["type"], "daily");
  EXPECT_EQ(before["next_reset"], "2026-12-24T00:00:00Z") << before.dump();
  EXPECT_GT(before["seconds_left"].get<int>(), 0);
  EXPECT_LE(before["seconds_left"].get<int>(), 30);
  // No tokens: the low-balance view, judged on the server's balance.
  EXPECT_EQ(before["view"], "low_balance");
  const json& after = r.report["snapshots"]["after"]["online"]["tournament"];
  EXPECT_EQ(after["next_reset"], "2026-12-25T00:00:00Z") << after.dump();
  EXPECT_GT(after["seconds_left"].get<int>(), 86000);
  EXPECT_EQ(after["countdown"].get<std::string>().substr(0, 4), "00 :");
}

// The wheel turns to the piece the server drew and shows what the server paid; a claim pays
// nothing more; the server's cooldown and daily count hold, and the spin button comes back.
TEST(ScriptedWheel, SpinsFollowTheServerIndexAndLimits) {
  TempDir dir;
  json events = json::array({json{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}}, WaitOnline(), Ev("wait", 0.3), WaitOnline(),
                             Ev("click", "OpenLuckyWheelPanel"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
                             Ev("snapshot", "open"),
                             Ev("click", "Spin"), WaitOnline(), Ev("snapshot", "turning"),
                             Ev("wait", 5.6), Ev("snapshot", "stopped"),
                             Ev("click", "ClaimReward"), WaitOnline(), Ev("wait", 0.2), WaitOnline(),
                             Ev("snapshot", "claimed"),
                             // Too soon: the server refuses and the button comes back.
                             Ev("click", "Spin"), WaitOnline(), Ev("snapshot", "too_soon")});
  for (int i = 0; i < 4; ++i) {
    events.push_back(Ev("clock_advance", 61));
    events.push_back(Ev("wait", 0.1));
    events.push_back(Ev("click", "Spin"));
    events.push_back(WaitOnline());
    events.push_back(Ev("wait", 5.6));
    events.push_back(Ev("click", "ClaimReward"));
    events.push_back(WaitOnline());
  }
  events.push_back(Ev("clock_advance", 61));
  events.push_back(Ev("wait", 0.1));
  events.push_back(Ev("snapshot", "spent"));
  json script = {{"clock", "2026-12-23T10:00:00Z"}, {"max_seconds", 200}, {"events", events}};
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const json& open = s["open"]["online"]["wheel"];
  ASSERT_EQ(open["pieces"].size(), 8u) << open.dump();
  EXPECT_TRUE(open["loaded"]);
  EXPECT_TRUE(open["spin_interactable"]);
  const int perDay = open["spins_per_day"];
  EXPECT_EQ(open["spins_left"], perDay);

  const json& turning = s["turning"]["online"]["wheel"];
  EXPECT_TRUE(turning["spinning"]);
  EXPECT_FALSE(turning["spin_interactable"]);
  EXPECT_EQ(turning["spins_left"], perDay - 1);

  const json& stopped = s["stopped"]["online"];
  const json& w = stopped["wheel"];
  EXPECT_FALSE(w["spinning"]);
  EXPECT_EQ(w["reward_index"], w["server_index"]) << w.dump();
  const json& piece = open["pieces"][w["server_index"].get<int>()];
  if (piece["category"] == "Money") {
    EXPECT_EQ(w["paid"], piece["amount"]);
    EXPECT_TRUE(w["popup"]);
  }
  const int pointsAfterSpin = stopped["points"];
  EXPECT_EQ(pointsAfterSpin, w["paid"].get<int>());

  const json& claimed = s["claimed"]["online"];
  EXPECT_EQ(claimed["points"], pointsAfterSpin);  // the claim pays nothing more
  EXPECT_FALSE(claimed["wheel"]["popup"]);

  const json& soon = s["too_soon"]["online"]["wheel"];
  EXPECT_FALSE(soon["status"].get<std::string>().empty()) << soon.dump();
  EXPECT_EQ(soon["spins_left"], perDay - 1);
  EXPECT_FALSE(soon["next_spin"].is_null());

  const json& spent = s["spent"]["online"]["wheel"];
  EXPECT_EQ(spent["spins_left"], 0) << spent.dump();
  EXPECT_FALSE(spent["spin_interactable"]);
  EXPECT_EQ(spent["spins"], perDay);
}
