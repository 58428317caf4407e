// The menu's local economy as a player meets it, through scripted play in the real game binary
// (headless, no backend): the hourly free coins and their videos, the bonus countdown across
// restarts and clock changes, the five-day reward ladder, and the ball and shooter shop. Each
// run reads the store, the screens, the bridge traffic and the ads the game reports.
#include "tests/online/scripted_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using json = nlohmann::json;
using scriptedrun::GameRun;
using scriptedrun::Play;
using scriptedrun::PlayIn;
using scriptedrun::Scratch;
using scriptedrun::Tail;

namespace {

constexpr const char* kOffline = "--backend off";
// 2026-12-23T10:00:00 in ticks (100 ns since 1 January of year 1).
constexpr std::int64_t kT0Ticks = 639336168000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

json Menu() { return json{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}}; }
json Wait(double s) { return json{{"wait", s}}; }
json Snap(const char* name) { return json{{"snapshot", name}}; }
json Click(const char* item) { return json{{"click", item}}; }
json WaitScreen(const char* name) { return json{{"wait_screen", name}, {"timeout", 10}}; }

json Script(const std::string& clock, json events, json prefs = json::object()) {
  return json{{"clock", clock}, {"max_seconds", 150}, {"prefs", std::move(prefs)}, {"events", std::move(events)}};
}

int Coins(const json& snap) { return snap["prefs"].value("Coins", -1); }
int Pref(const json& snap, const char* key) { return snap["prefs"].value(key, -1); }

int Count(const json& bridge, const std::string& type, const std::string& data) {
  int n = 0;
  for (const json& b : bridge)
    if (b["type"] == type && b["data"] == data) ++n;
  return n;
}

// The day ladder's coins as the pop-up's template sets them.
std::vector<int> Ladder() {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/content/ui/rewards/DailyRewards.json");
  const json t = json::parse(in, nullptr, false);
  std::vector<int> out;
  const json* found = nullptr;
  // The list sits in the template's screen fields; look for it wherever it is.
  std::vector<const json*> stack{&t};
  while (!stack.empty() && !found) {
    const json* j = stack.back();
    stack.pop_back();
    if (j->is_object()) {
      if (j->contains("_CoinsAwrded")) found = &(*j)["_CoinsAwrded"];
      for (const auto& [k, v] : j->items()) stack.push_back(&v);
    } else if (j->is_array()) {
      for (const json& v : *j) stack.push_back(&v);
    }
  }
  if (found)
    for (const json& v : *found) out.push_back(v.get<int>());
  return out;
}

}  // namespace

// First start: the hourly bonus is ready at once; claiming pays 20 and restarts a full hour; a
// second click while waiting pays nothing; each rewarded video pays 100 only on its reward, one
// "Show_Video_Ads" and its analytics event per paid video; "Close" returns to the menu.
TEST(RewardsScenario, FreeCoinsClaimOnceAndVideosPayOnlyOnTheirReward) {
  Scratch dir;
  json events = json::array({Menu(), Wait(1.5), Snap("menu"), Click("Claim"), WaitScreen("Free Coins"), Wait(1.5),
                             Snap("open"), Click("CollectCoins"), Wait(0.1), Snap("claimed"), Wait(0.5),
                             Click("CollectCoins"), Wait(0.5), Snap("again"),
                             Click("Watch"), Wait(0.5), {{"ad", "reward"}}, Wait(2), Snap("video1"),
                             Click("Watch"), Wait(0.5), {{"ad", "close"}}, Wait(2), Snap("closed"),
                             Click("Watch"), Wait(0.5), {{"ad", "fail"}}, Wait(2), Snap("failed"),
                             Click("Watch"), Wait(0.5), {{"ad", "reward"}}, Wait(2), Snap("video2"),
                             Click("Close"), Menu(), Wait(0.5), Snap("back")});
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events), kOffline);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_EQ(Pref(s["menu"], "TimeRemaining"), 0);
  EXPECT_EQ(s["open"]["screens"]["sub"], json::array({"Free Coins"}));
  const int start = Coins(s["open"]);
  EXPECT_EQ(Coins(s["claimed"]), start + 20);
  const int left = Pref(s["claimed"], "TimeRemaining");
  EXPECT_GE(left, 3598);
  EXPECT_LE(left, 3600);
  EXPECT_EQ(Coins(s["again"]), start + 20);
  EXPECT_EQ(Coins(s["video1"]), start + 120);
  EXPECT_EQ(Coins(s["closed"]), start + 120);
  EXPECT_EQ(Coins(s["failed"]), start + 120);
  EXPECT_EQ(Coins(s["video2"]), start + 220);
  EXPECT_EQ(Coins(s["back"]), start + 220);
  EXPECT_EQ(s["back"]["screens"]["main"], json::array({"MainMenu_Android"}));

  const json& ads = r.report["ads"];
  ASSERT_EQ(ads.size(), 4u) << ads.dump();
  const char* outcomes[] = {"reward", "close", "fail", "reward"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ads[i]["kind"], "video");
    EXPECT_EQ(ads[i]["purpose"], "coins");
    EXPECT_EQ(ads[i]["outcome"], outcomes[i]);
  }
  EXPECT_EQ(Count(r.report["bridge"], "Show_Video_Ads", ""), 2);
  EXPECT_EQ(Count(r.report["bridge"], "GoogleAnalyticsEvent", "AdImpressions_VideoAds_OnAddCoins"), 2);
}

// The countdown keeps running while the app is closed, counts a clock set back as at most a
// full wait, and starts a full wait after three days away (71:59:59 away leaves it ready).
TEST(RewardsScenario, BonusCountdownAcrossRestartsAndClockChanges) {
  struct Case {
    const char* name;
    const char* reopen;  // clock of the second start, after a claim at 10:00:00
    int lo, hi;          // "TimeRemaining" as the menu opens
  };
  const Case cases[] = {
      {"twenty minutes later", "2026-12-23T10:20:00Z", 2390, 2402},
      {"clock set back two hours", "2026-12-23T08:00:00Z", 3590, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    GameRun claim = Play(dir,
                         Script("2026-12-23T10:00:00Z", json::array({Menu(), Wait(1.5), Click("Claim"),
                                                                     WaitScreen("Free Coins"), Wait(1.5),
                                                                     Click("CollectCoins"), Wait(0.2)})),
                         kOffline);
    ASSERT_EQ(claim.exit, 0) << Tail(claim.output);
    GameRun again = Play(dir, Script(c.reopen, json::array({Menu(), Snap("menu")})), kOffline);
    ASSERT_EQ(again.exit, 0) << Tail(again.output);
    const int left = Pref(again.report["snapshots"]["menu"], "TimeRemaining");
    EXPECT_GE(left, c.lo);
    EXPECT_LE(left, c.hi);
  }

  struct Stored {
    const char* name;
    std::int64_t away;  // seconds between the stored "TimeBefore" and the start
    int stored;         // "TimeRemaining" stored
    const char* before; // "TimeBefore" text (empty: kT0 + 0)
    int lo, hi;
  };
  const Stored stored[] = {
      {"exactly three days away", 259200, 0, "", 3590, 3600},
      {"a second short of three days", 259199, 3600, "", 0, 0},
      {"more left than a full wait", 0, 99999, "", 3590, 3600},
      {"a stored moment that is no number", 0, 1000, "soon", 0, 0},
  };
  for (const Stored& c : stored) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    const std::string clock = c.away == 259200   ? "2026-12-26T10:00:00Z"
                              : c.away == 259199 ? "2026-12-26T09:59:59Z"
                                                 : "2026-12-23T10:00:00Z";
    json prefs = {{"TimeBefore", *c.before ? std::string(c.before) : std::to_string(kT0Ticks)},
                  {"TimeRemaining", c.stored}};
    GameRun r = Play(dir, Script(clock, json::array({Menu(), Snap("menu")}), prefs), kOffline);
    ASSERT_EQ(r.exit, 0) << Tail(r.output);
    const int left = Pref(r.report["snapshots"]["menu"], "TimeRemaining");
    EXPECT_GE(left, c.lo);
    EXPECT_LE(left, c.hi);
  }

  // Twenty minutes in the background while the free-coins screen is open count as well.
  Scratch dir;
  GameRun r = Play(dir,
                   Script("2026-12-23T10:00:00Z",
                          json::array({Menu(), Wait(1.5), Click("Claim"), WaitScreen("Free Coins"), Wait(1.5),
                                       Click("CollectCoins"), Wait(0.5), {{"app", "pause"}},
                                       {{"clock_advance", 1200}}, {{"app", "resume"}}, Wait(0.5), Snap("back")})),
                   kOffline);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const int left = Pref(r.report["snapshots"]["back"], "TimeRemaining");
  EXPECT_GE(left, 2390);
  EXPECT_LE(left, 2401);
}

// Five days in a row: day 1 pays the ladder's first coins and locks the pop-up until the next
// day; day 2 is collected from its tile; day 3 by video pays twice the day; a missed day starts
// the ladder again at day 1.
TEST(RewardsScenario, DailyLadderDayByDayVideoDoubleAndAMissedDay) {
  const std::vector<int> ladder = Ladder();
  ASSERT_EQ(ladder.size(), 5u);
  Scratch dir;
  auto open = [](json more) {
    json ev = json::array({Menu(), Wait(1.5), Snap("menu"), Click("DailyRewards"), WaitScreen("DailyRewards"),
                           Wait(1.5), Snap("open")});
    for (json& e : more) ev.push_back(std::move(e));
    return ev;
  };
  GameRun d1 = Play(dir,
                    Script("2026-12-23T10:00:00Z", open(json::array({Click("CollectCoins"), Wait(2), Snap("got")}))),
                    kOffline);
  ASSERT_EQ(d1.exit, 0) << Tail(d1.output);
  const json& s1 = d1.report["snapshots"];
  EXPECT_EQ(s1["open"]["screens"]["popup"], json::array({"DailyRewards"}));
  EXPECT_EQ(Coins(s1["got"]), Coins(s1["open"]) + ladder[0]);
  EXPECT_EQ(Pref(s1["got"], "Dayscompleted"), 1);
  EXPECT_EQ(Pref(s1["got"], "DailyBonusActivate"), 1);
  EXPECT_EQ(s1["got"]["screens"]["popup"], json::array());

  // Later the same day the tiles stay locked: a tap on one is refused and pays nothing.
  GameRun same = Play(dir, Script("2026-12-23T18:00:00Z", open(json::array({Click("DailyRewards_1")}))), kOffline);
  EXPECT_EQ(same.exit, 4) << Tail(same.output);
  EXPECT_EQ(same.report["prefs"]["Coins"], Coins(s1["got"]));
  EXPECT_EQ(same.report["prefs"]["Dayscompleted"], 1);

  GameRun d2 = Play(dir,
                    Script("2026-12-24T10:30:00Z", open(json::array({Click("DailyRewards_2"), Wait(2), Snap("got")}))),
                    kOffline);
  ASSERT_EQ(d2.exit, 0) << Tail(d2.output);
  const json& s2 = d2.report["snapshots"];
  EXPECT_EQ(Pref(s2["menu"], "DailyBonusActivate"), 0);
  EXPECT_EQ(Coins(s2["got"]), Coins(s2["open"]) + ladder[1]);
  EXPECT_EQ(Pref(s2["got"], "Dayscompleted"), 2);

  // Day 3: a closed video pays nothing and leaves the day open; a rewarded one pays double.
  GameRun d3 = Play(dir,
                    Script("2026-12-25T10:30:00Z",
                           open(json::array({Click("WatchVideo"), Wait(1), {{"ad", "close"}}, Wait(1), Snap("closed"),
                                             Click("DailyRewards"), WaitScreen("DailyRewards"), Wait(1.5),
                                             Click("WatchVideo"), Wait(1), {{"ad", "reward"}}, Wait(3),
                                             Snap("got")}))),
                    kOffline);
  ASSERT_EQ(d3.exit, 0) << Tail(d3.output);
  const json& s3 = d3.report["snapshots"];
  EXPECT_EQ(Coins(s3["closed"]), Coins(s3["open"]));
  EXPECT_EQ(Pref(s3["closed"], "Dayscompleted"), 2);
  EXPECT_EQ(Pref(s3["closed"], "DailyBonusActivate"), 0);
  EXPECT_EQ(Coins(s3["got"]), Coins(s3["open"]) + 2 * ladder[2]);
  EXPECT_EQ(Pref(s3["got"], "Dayscompleted"), 3);
  const json& ads = d3.report["ads"];
  ASSERT_EQ(ads.size(), 2u) << ads.dump();
  EXPECT_EQ(ads[0]["purpose"], "daily");
  EXPECT_EQ(ads[0]["outcome"], "close");
  EXPECT_EQ(ads[1]["purpose"], "daily");
  EXPECT_EQ(ads[1]["outcome"], "reward");
  EXPECT_EQ(Count(d3.report["bridge"], "Show_Video_Ads", ""), 1);

  // Two and a half days without a visit: the streak starts again at day 1, from now.
  GameRun missed = Play(dir, Script("2026-12-28T00:00:00Z", open(json::array({Click("CollectCoins"), Wait(2),
                                                                              Snap("got")}))),
                        kOffline);
  ASSERT_EQ(missed.exit, 0) << Tail(missed.output);
  const json& sm = missed.report["snapshots"];
  EXPECT_EQ(Pref(sm["menu"], "Dayscompleted"), 0);
  EXPECT_EQ(Pref(sm["menu"], "DailyBonusActivate"), 0);
  const std::int64_t restarted = std::stoll(sm["menu"]["prefs"]["TimeStored"].get<std::string>());
  EXPECT_GE(restarted, kT0Ticks + 4 * 86400LL * kTicksPerSecond + 14 * 3600LL * kTicksPerSecond);
  EXPECT_EQ(Coins(sm["got"]), Coins(sm["open"]) + ladder[0]);
  EXPECT_EQ(Pref(sm["got"], "Dayscompleted"), 1);
}

// Streak states found at a scene start, each then collected once from the pop-up.
TEST(RewardsScenario, DailyLadderStatesFoundAtStart) {
  const std::vector<int> ladder = Ladder();
  ASSERT_EQ(ladder.size(), 5u);
  const std::int64_t day = 86400LL * kTicksPerSecond;
  struct Case {
    const char* name;
    json stored;      // "TimeStored" (relative to now, in days) and counters
    int completed;    // "Dayscompleted" as the menu opens
    int paid;         // coins the collect pays
  };
  auto at = [&](double days) { return std::to_string(kT0Ticks + static_cast<std::int64_t>(days * day)); };
  const Case cases[] = {
      {"the fifth reward collected: day 1 again, even on the same day",
       {{"SetstoredTime", 1}, {"TimeStored", at(-4.5)}, {"Dayscompleted", 5}, {"DailyBonusActivate", 1}}, 0,
       ladder[0]},
      {"a new day began while the app was closed",
       {{"SetstoredTime", 1}, {"TimeStored", at(-1.5)}, {"Dayscompleted", 1}, {"DailyBonusActivate", 1}}, 1,
       ladder[1]},
      {"a count past the ladder", {{"SetstoredTime", 1}, {"TimeStored", at(-0.5)}, {"Dayscompleted", 99},
                                   {"DailyBonusActivate", 1}}, 0, ladder[0]},
      {"a streak start in the future",
       {{"SetstoredTime", 1}, {"TimeStored", at(2)}, {"Dayscompleted", 2}, {"DailyBonusActivate", 1}}, 0, ladder[0]},
      {"a streak start that is no number",
       {{"SetstoredTime", 1}, {"TimeStored", "abc"}, {"Dayscompleted", 2}, {"DailyBonusActivate", 1}}, 0, ladder[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    GameRun r = Play(dir,
                     Script("2026-12-23T10:00:00Z",
                            json::array({Menu(), Wait(1.5), Snap("menu"), Click("DailyRewards"),
                                         WaitScreen("DailyRewards"), Wait(1.5), Click("CollectCoins"), Wait(2),
                                         Snap("got")}),
                            c.stored),
                     kOffline);
    ASSERT_EQ(r.exit, 0) << Tail(r.output);
    const json& s = r.report["snapshots"];
    EXPECT_EQ(Pref(s["menu"], "Dayscompleted") < 0 ? 0 : Pref(s["menu"], "Dayscompleted"), c.completed);
    EXPECT_EQ(Pref(s["menu"], "DailyBonusActivate"), 0);
    EXPECT_EQ(Coins(s["got"]), Coins(s["menu"]) + c.paid);
    EXPECT_EQ(Pref(s["got"], "Dayscompleted"), c.completed + 1);
  }
}

// Every ball and shooter is owned from the first start; the ball shop marks ball 0 itself;
// choosing ball 3 and shooter 2 stores their keys; "Back" from a selection returns to the entry
// page and from there to the menu; the empty last shooter page has no choose button.
TEST(RewardsScenario, ShopOwnershipChoicesAndWayBack) {
  Scratch dir;
  json ev = json::array({Menu(), Wait(1.5), Snap("menu"), Click("Store"), WaitScreen("ShopPage"), Wait(1),
                         Click("Balls"), WaitScreen("BallsSelection"), Wait(1), Snap("balls")});
  for (int i = 0; i < 3; ++i) {
    ev.push_back(Click("Next"));
    ev.push_back(Wait(0.8));
  }
  for (const json& e : json::array({Click("Buy"), Wait(0.3), Snap("ball3"), Click("Back"), WaitScreen("ShopPage"),
                                    Wait(1), Snap("shop"), Click("Player"), WaitScreen("PlayerShop"), Wait(1),
                                    Click("Next"), Wait(0.8), Click("Next"), Wait(0.8), Click("Buy"), Wait(0.3),
                                    Snap("player2"), Click("Back"), WaitScreen("ShopPage"), Wait(1), Click("Back"),
                                    Menu(), Wait(1), Snap("home")}))
    ev.push_back(e);
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", ev), kOffline);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const int balls = s["menu"]["data"].value("_iBallsCount", 0);
  const int players = s["menu"]["data"].value("_iPlayercount", 0);
  ASSERT_GE(balls, 4);
  ASSERT_GE(players, 3);
  for (int n = 1; n < balls; ++n) EXPECT_EQ(Pref(s["menu"], ("Ball" + std::to_string(n)).c_str()), 1) << n;
  for (int n = 1; n < players; ++n) EXPECT_EQ(Pref(s["menu"], ("Player" + std::to_string(n)).c_str()), 1) << n;
  EXPECT_EQ(Pref(s["balls"], "Ball0"), 1);
  EXPECT_EQ(Pref(s["ball3"], "BallNumb"), 3);
  EXPECT_EQ(s["shop"]["screens"]["sub"], json::array({"ShopPage"}));
  EXPECT_EQ(Pref(s["player2"], "PlayerNumb"), 2);
  EXPECT_EQ(Pref(s["player2"], "PlayerNumber"), 2);
  EXPECT_EQ(Pref(s["player2"], "Player0"), 1);
  EXPECT_EQ(s["home"]["screens"]["main"], json::array({"MainMenu_Android"}));
  EXPECT_EQ(s["home"]["screens"]["sub"], json::array());
  EXPECT_GE(Count(r.report["bridge"], "Send_Achievement", "7"), 1) << r.report["bridge"].dump();

  // The page after the last shooter offers nothing: its choose button cannot be clicked.
  json last = json::array({Menu(), Wait(1.5), Click("Store"), WaitScreen("ShopPage"), Wait(1), Click("Player"),
                           WaitScreen("PlayerShop"), Wait(1)});
  for (int i = 0; i < players; ++i) {
    last.push_back(Click("Next"));
    last.push_back(Wait(0.8));
  }
  last.push_back(Click("Buy"));
  GameRun empty = Play(dir, Script("2026-12-23T11:00:00Z", last), kOffline);
  EXPECT_EQ(empty.exit, 4) << Tail(empty.output);
  EXPECT_EQ(empty.report["prefs"]["PlayerNumb"], 2);
}

// Two clicks on the shop's entry page in one frame open one screen; the back key walks back
// from the selection to the entry page and from there to the menu.
TEST(RewardsScenario, ShopEntryTakesOneClickPerFrameAndTheBackKeyWalksBack) {
  Scratch dir;
  GameRun r = Play(dir,
                   Script("2026-12-23T10:00:00Z",
                          json::array({Menu(), Wait(1.5), Click("Store"), WaitScreen("ShopPage"), Wait(1),
                                       Click("Balls"), Click("Player"), Wait(2), Snap("one"), {{"key", "back"}},
                                       Wait(2), Snap("entry"), {{"key", "back"}}, Wait(2), Snap("menu")})),
                   kOffline);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_EQ(s["one"]["screens"]["sub"], json::array({"BallsSelection"}));
  EXPECT_EQ(s["entry"]["screens"]["sub"], json::array({"ShopPage"}));
  EXPECT_EQ(s["menu"]["screens"]["main"], json::array({"MainMenu_Android"}));
  EXPECT_EQ(s["menu"]["screens"]["sub"], json::array());
}

// The fifth reward collected and the app left running into the next day: the last tile is
// offered again with its coins.
TEST(RewardsScenario, DailyLadderPastTheFifthDayWhileRunningOffersTheLastTile) {
  const std::vector<int> ladder = Ladder();
  ASSERT_EQ(ladder.size(), 5u);
  const std::int64_t day = 86400LL * kTicksPerSecond;
  json prefs = {{"SetstoredTime", 1}, {"TimeStored", std::to_string(kT0Ticks - day * 9 / 2)},
                {"Dayscompleted", 4}, {"DailyBonusActivate", 0}};
  json open = json::array({Click("DailyRewards"), WaitScreen("DailyRewards"), Wait(1.5), Click("CollectCoins"),
                           Wait(2)});
  json events = json::array({Menu(), Wait(1.5), Snap("menu")});
  for (const json& e : open) events.push_back(e);
  events.push_back(Snap("fifth"));
  events.push_back({{"clock_advance", 86400}});
  events.push_back(Wait(0.5));
  events.push_back(Snap("next"));
  for (const json& e : open) events.push_back(e);
  events.push_back(Snap("sixth"));
  Scratch dir;
  GameRun r = Play(dir, Script("2026-12-23T10:00:00Z", events, prefs), kOffline);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_EQ(Coins(s["fifth"]), Coins(s["menu"]) + ladder[4]);
  EXPECT_EQ(Pref(s["fifth"], "Dayscompleted"), 5);
  EXPECT_EQ(Pref(s["next"], "DailyBonusActivate"), 0);
  EXPECT_EQ(Coins(s["sixth"]), Coins(s["fifth"]) + ladder[4]);
  EXPECT_EQ(Pref(s["sixth"], "Dayscompleted"), 6);
}
